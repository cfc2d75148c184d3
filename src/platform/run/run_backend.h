// The two ways a run meets time and the outside world: in a window in real time (the audio device
// or the silent timer, the window's presentation and pacing: window_run.cpp), or stepped frame by
// frame (the stepped clock, the capture files, statistics, video: stepped_run.cpp). Only
// backend_choice.cpp chooses, from the options read at start-up; the rest of the platform layer
// asks runBackend() what to do.
#pragma once
#include <cstdint>

#include "platform/music/kit_types.h"

struct RunBackend {
    // Once the options are read: opens what the run writes. False (the reason printed, *exitCode
    // set) when the run cannot begin.
    bool (*start)(int* exitCode);
    void (*beginPart)(const char* name);
    // A one-line message that ends nothing (a screenshot saved or not).
    void (*tell)(const char* text);
    // The line on stderr of a run that a signal ends.
    void (*reportSignal)(const char* signalName);
    // Finishes the run's outputs as the process ends; false when one could not be finished.
    bool (*finish)(int exitCode);
    // After every presentation (displayFrameDone): shows or records the frame and moves the
    // clock on by the frame's ticks.
    void (*frameDone)(const uint32_t* frame, uint32_t frameBytes);
    // Before a presentation: room for a copy of the frame that the present makes as it converts
    // it, for an output that would otherwise copy it afterwards (null, or no function: none).
    uint32_t* (*frameRoom)();

    // ---- Between frames (show_run.cpp) ----------------------------------------------------
    // Gathers the input that came since the last frame into the keyboard queues.
    void (*pollInput)();
    // True when the show's next frame is due: a new tick has been heard (real time above 60 Hz)
    // or always (stepped, and at 60 Hz).
    bool (*frameDue)();
    // A pass without a show frame (paused, or no new tick): the last picture stays up for it.
    void (*holdPicture)(bool paused);
    // A jump back skipped the frames a replay of the show would have presented.
    void (*framesSkipped)(int32_t count);

    // ---- The music (each backend also gives the kit its KitTickSource) -----------------------
    // A clock read of rendered ticks, as a jump back stands it for the read a replay would have
    // made (the backend's watcher of the kit's rendered reads).
    void (*noteRenderedClock)(const KitPlayInfo& info);
    // After the stepped clock has rendered a frame's music.
    void (*musicStepped)();
    // A fast-forward begins: true when real time was held for it (the device stops pulling the
    // stream and the stepped clock plays it); resumeRealTime undoes that when it ends.
    bool (*holdRealTime)();
    void (*resumeRealTime)();
};

// The backend chosen for this run (chooseRunBackend); set before anything asks.
const RunBackend& runBackend();
void setRunBackend(const RunBackend& backend);
