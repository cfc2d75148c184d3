// The platform's side of the keyboard: what puts characters into the queue the show reads.
#pragma once
#include <cstdint>

constexpr int32_t keyboardQueueCapacity = 16;

// Adds one character; dropped when the queue is full, as the BIOS buffer drops keys.
void keyboardPush(int code);
// Stepped runs: the --key presses for the frame about to be drawn.
void keyboardPressScriptedKeys(int32_t frameIndex);
void keyboardClear();
