/*
 * Declares the report call, which takes its text by pointer.
 */
#pragma once
void reportLine(const char* text);
