// Where the music stream goes in real time: the SDL audio device, or, when there is none, a
// steady 60 Hz timer thread that plays it silently. Either one is the source of refresh ticks.
#pragma once

#include "platform/audio_stream.h"

// Opens the audio device, paused. False (after one line on stderr) when there is none; the
// timer takes its place then.
bool audioDeviceOpen();
// Starts pulling the stream: unpauses the device, or starts the timer thread. False when the
// timer thread cannot be created.
bool audioDeviceStart();
// Stops the device or the timer and closes everything; safe to call when nothing runs.
void audioDeviceClose();
// Held while the main thread changes what the stream plays.
void audioDeviceLock();
void audioDeviceUnlock();
// Position and row of the music as the show's clock should see them now.
AudioPlayState audioDevicePlayState();
