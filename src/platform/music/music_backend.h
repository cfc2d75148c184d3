// The music kit's side of the platform layer that the rest of the layer calls.
#pragma once
#include <cstdint>

#include "platform/music/kit_types.h"

// Where the kit's refresh ticks come from: the audio device or its silent timer in real time, the
// stepped clock in a stepped run. The run sets it once it has read the options, before the kit
// opens its device (run/backend_choice.cpp), so the kit never calls up into the run.
struct KitTickSource {
    // Opens it: a kit code (0 also when the silent timer stands in for a missing device).
    int (*open)();
    // Starts it; false when it cannot run. Returns in *heardCallback the callback the kit runs
    // itself once per tick heard (null when the stream runs perRefresh as it renders each tick).
    bool (*start)(KitCallback perRefresh, KitCallback* heardCallback);
    // Pauses or resumes the music; returns whether it is paused now.
    bool (*pause)(bool pause);
    // As the kit closes, after the audio device: nothing renders the stream any more.
    void (*stop)();
};
void musicSetTickSource(const KitTickSource& source);

// Order positions of the loaded module (0 before one is loaded).
int32_t musicOrderCount();
// Real time: pauses or resumes the music and the heard clock together; returns whether it is
// paused now (always false without a real-time source).
bool musicTogglePause();
// Real time: how long after a clock read its picture is seen; the clock reads the sound of then.
void musicSetPictureDelay(int64_t ns);
// Which clock the reads give: the ticks rendered so far (a stepped run, or the fast-forward of a
// real-time one), each read handed to watcher; or, with false, the tick being heard. Set by the
// run backends, from the timer synchronisation on.
void musicReadRenderedTicks(bool rendered, void (*watcher)(const KitPlayInfo& info));
// Real time above 60 Hz: each clock read gives the middle of the tick being heard rather than
// the sample frame itself, so the show's steps are whole ticks as at 60 Hz.
void musicAlignReadsToTicks(bool aligned);
// Real time: whether a tick has been heard in full since the last clock read (always true
// before the music plays).
bool musicNewTickHeard();
// The song position of the last clock read.
int32_t musicLastSongPosition();
// The pattern row of the last clock read.
int32_t musicLastPatternRow();
// How many clock reads the kit has answered.
int64_t musicClockReadCount();
// The module file the kit loaded (empty before).
const char* musicModuleFile();
// Real time: the refresh ticks counted and the heard frame of the last clock read.
void musicHeardClock(int64_t* refreshes, int64_t* heardFrame);
