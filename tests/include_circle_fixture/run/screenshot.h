/*
 * Declares the screenshot call that the keyboard makes on 128.
 */
#pragma once
void takeScreenshot();
