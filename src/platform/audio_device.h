// Where the music stream goes in real time: the SDL audio device, or, when there is none, a
// steady 60 Hz timer thread that plays it silently. Either one is the source of refresh ticks.
#pragma once

// Opens the audio device, paused. False (after one line on stderr) when there is none; the
// timer takes its place then.
bool audioDeviceOpen();
// Starts pulling the stream: unpauses the device, or starts the timer thread. False when the
// timer thread cannot be created.
bool audioDeviceStart();
// Stops pulling the stream until audioDeviceStart, without closing anything (a fast-forward
// takes the stream meanwhile). No callback runs once this returns.
void audioDevicePause();
// Stops the device or the timer and closes everything; safe to call when nothing runs.
void audioDeviceClose();
// Held while the main thread changes what the stream plays.
void audioDeviceLock();
void audioDeviceUnlock();
