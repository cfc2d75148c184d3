// Where the music stream goes in real time: the SDL audio device, or, when there is none (or it
// stalls or goes away), a steady 60 Hz timer thread that plays it silently. Either one is the
// source of refresh ticks.
#pragma once
#include <cstddef>
#include <cstdint>

// What the device and the timer play: the music stream, handed over by the music kit's tick
// source when it opens the device.
struct AudioFeed {
    // Fills frameCount stereo frames (audio_format.h) and runs the stream's ticks as they complete.
    void (*render)(int16_t* out, int32_t frameCount);
    // Ticks completed so far: where the heard clock starts.
    uint32_t (*ticksRendered)();
};

// Calls each with the name of every sound output SDL knows (the names --audio-device takes);
// false, with problem set, when SDL's audio cannot start or cannot list them.
bool audioDeviceNames(void (*each)(const char* name, void* context), void* context, char* problem, size_t size);
// Starts opening the audio device (--audio-device, else the default) to play feed, on a thread of
// its own, and returns at once: the timer plays feed from audioDeviceStart on, and the device takes
// it over at the heard position once it pulls steadily. False when no open could even start. That
// no device plays is said on stderr once the show plays: at once when there is none, else when none
// plays after a grace of a few seconds.
bool audioDeviceOpen(const AudioFeed& feed);
// Starts pulling the stream: unpauses the device, or starts the timer thread. False when the
// timer thread cannot be created. A pause made while it was suspended holds: the clock starts
// paused and the device silent, until audioDevicePause(false).
bool audioDeviceStart();
// Pauses (true) or resumes the device or the timer, and the heard clock with it; returns whether
// it is now paused.
bool audioDevicePause(bool pause);
// Stops pulling the stream until audioDeviceStart, without closing anything (a fast-forward
// takes the stream meanwhile). No callback runs once this returns; the heard clock starts again
// at the stream's position when audioDeviceStart resumes.
void audioDeviceSuspend();
// The sample frame of the stream heard aheadNs from now (44,100 per second since the start), at
// most the frames handed over; never less than the last answer. The show's thread only. Also
// where an open that has returned puts its device on trial, where a playing device that has not
// pulled for 250 ms (the grace in its first second), or that SDL reported removed, is left for
// the timer (one line on stderr), and where the default device is tried again every 3 s.
int64_t audioDeviceHeardFrame(int64_t aheadNs);
// Stops the device or the timer and closes everything; safe to call when nothing runs. Waits at
// most 500 ms for the devices to close: a device thread blocked for good is left behind.
void audioDeviceClose();
// The listener's volume in percent (0-100) of what the stream gives, applied to the device's
// samples only; the silent timer has nothing to scale.
void audioDeviceSetGain(int32_t percent);
// True once a close has left a device thread behind: SDL's audio must not be shut down then
// (SDL_Quit would wait for that thread).
bool audioDeviceHeld();
// SDL reported the output device deviceId removed (its SDL_AUDIODEVICEREMOVED event); handled
// at the next clock read. The window's event loop passes these on.
void audioDeviceNoteRemoved(uint32_t deviceId);
// The SDL id of the device that plays the stream, 0 when the timer does (or nothing).
uint32_t audioDevicePlayingId();
// Held while the main thread changes what the stream plays.
void audioDeviceLock();
void audioDeviceUnlock();
