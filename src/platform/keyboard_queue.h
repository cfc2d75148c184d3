// The platform's side of the keyboard: what puts characters into the queue the show reads.
#pragma once
#include <cstdint>

constexpr int32_t keyboardQueueCapacity = 16;

// Keys the platform handles itself, never seen by the show; --key presses them by these codes,
// which no key of the window gives the show (it gives only codes below 128).
constexpr int screenshotKeyCode = 128;        // F12
constexpr int nextPositionKeyCode = 129;      // Right, Page Down
constexpr int previousPositionKeyCode = 130;  // Left, Page Up
// 131 is the pause (Space, P) of the frame-driven run.
constexpr int startKeyCode = 132;             // Home
constexpr int endKeyCode = 133;               // End
constexpr int positionLineKeyCode = 134;      // i, o
constexpr int muteKeyCode = 135;              // m
constexpr int louderKeyCode = 136;            // Up
constexpr int softerKeyCode = 137;            // Down
// Runs the action of one of those codes; false for any other code.
bool keyboardPlatformKey(int code);

// Adds one character; dropped when the queue is full, as the BIOS buffer drops keys.
void keyboardPush(int code);
// Stepped runs: the --key presses for the frame about to be drawn.
void keyboardPressScriptedKeys(int32_t frameIndex);
void keyboardClear();
