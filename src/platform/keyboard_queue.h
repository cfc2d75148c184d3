// The platform's side of the keyboard: what puts characters into the queue the show reads.
#pragma once
#include <cstdint>

constexpr int32_t keyboardQueueCapacity = 16;

// Adds one character; dropped when the queue is full, as the BIOS buffer drops keys.
void keyboardPush(int code);
// Stepped runs: the --key presses for the frame about to be drawn.
void keyboardPressScriptedKeys(int32_t frameIndex);
void keyboardClear();
// Stepped runs have no window to close: Ctrl+C (or SIGTERM) presses Escape instead, so the show
// ends at its next clock read with every capture output finished.
void keyboardEscapeOnInterrupt();
