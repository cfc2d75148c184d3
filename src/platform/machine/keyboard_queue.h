// The platform's side of the keyboard: what puts characters into the queue the show reads, and
// the queue of the keys the run acts on itself between frames.
#pragma once
#include <cstdint>

constexpr int32_t keyboardQueueCapacity = 16;

// Keys the run handles itself, never seen by the show; --key presses them by these codes,
// which no key of the window gives the show (it gives only codes below 128).
constexpr int screenshotKeyCode = 128;        // F12
constexpr int nextPositionKeyCode = 129;      // Right, Page Down
constexpr int previousPositionKeyCode = 130;  // Left, Page Up
constexpr int pauseKeyCode = 131;             // Space, P
constexpr int startKeyCode = 132;             // Home
constexpr int endKeyCode = 133;               // End
constexpr int positionLineKeyCode = 134;      // i, o
constexpr int muteKeyCode = 135;              // m
constexpr int louderKeyCode = 136;            // Up
constexpr int softerKeyCode = 137;            // Down
// 256 + P: a jump to song position P (the control bar's position bar; never a key of --key).
constexpr int jumpToPositionKeyCode = 256;
constexpr int firstPlatformKeyCode = screenshotKeyCode;
constexpr int escapeKeyCode = 27;  // the show's own key that ends it

// Adds one character; dropped when the queue is full, as the BIOS buffer drops keys. Codes from
// firstPlatformKeyCode on go to the run's queue instead.
void keyboardPush(int code);
// The next key for the run to act on, or 0 when none waits.
int keyboardNextPlatformKey();
// True when Escape waits in the show's queue (it stays there).
bool keyboardEscapeWaiting();
// Stepped runs: the --key presses for the frame about to be drawn.
void keyboardPressScriptedKeys(int32_t frameIndex);
void keyboardClear();
