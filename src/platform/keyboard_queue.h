// The platform's side of the keyboard: what puts characters into the queue the show reads.
#pragma once
#include <cstdint>

constexpr int32_t keyboardQueueCapacity = 16;

// Keys the platform handles itself, never seen by the show; --key presses them by these codes,
// which no key of the window gives the show (it gives only codes below 128).
constexpr int screenshotKeyCode = 128;        // F12
constexpr int nextPositionKeyCode = 129;      // Right, Page Down
constexpr int previousPositionKeyCode = 130;  // Left, Page Up
constexpr int startKeyCode = 131;             // Home
constexpr int endKeyCode = 132;               // End
constexpr int positionLineKeyCode = 133;      // i, o
constexpr int muteKeyCode = 134;              // m
constexpr int louderKeyCode = 135;            // Up
constexpr int softerKeyCode = 136;            // Down
// Runs the action of one of those codes; false for any other code.
bool keyboardPlatformKey(int code);

// Adds one character; dropped when the queue is full, as the BIOS buffer drops keys.
void keyboardPush(int code);
// Stepped runs: the --key presses for the frame about to be drawn.
void keyboardPressScriptedKeys(int32_t frameIndex);
void keyboardClear();
