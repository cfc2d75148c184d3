// The run: the platform asks, the show answers. The program hands its steps to the run, which
// calls them between its own work (input, the platform's keys, pacing, the outputs).
#pragma once
#include <cstdint>

// Where a jump back landed: the music tick and the frames presented since the show's start at
// the saved clock read, and its position and row.
struct ShowRewindPoint {
    int32_t tick;
    int32_t framesPresented;
    int32_t songPosition;
    int32_t patternRow;
};
// What the program hands to the run.
struct ShowSteps {
    // One frame drawn and presented (the next part begun first when one has ended); false when
    // the show is over, with nothing drawn.
    bool (*frame)();
    // The show from its start again, the music at its first position (--loop).
    void (*restart)();
    // Restores the latest saved state at or before position:row and starts the music from its
    // first position again; the run brings the music to at->tick. False when nothing fits.
    bool (*rewind)(int32_t position, int32_t row, ShowRewindPoint* at);
    // Ends the show and the program (text mode back, music stopped, platformExit(0)): for a run
    // that does not return into the program entry (the page), and for Escape while paused.
    void (*end)();  // does not return
};
// Runs the show until it is over and not to start again: a loop over platformRunStep (the page
// calls platformRunStep once per animation frame instead).
void platformRunShow(const ShowSteps& steps);
// One pass of the run: polls the input, acts on the platform's keys (screenshot, jumps, pause),
// then calls steps.frame once unless the show is paused or (in real time) no new tick has been
// heard since the last frame, when the last picture stays on the display. False when the show
// is over and no --loop restart follows.
bool platformRunStep(const ShowSteps& steps);
// True while frames are computed but not shown (a fast-forward to order position *target).
bool platformFramesHidden(int32_t* target);

// Called before a frame is presented into display memory: returns once whatever still reads the
// display memory of the last frame (the digest, beside the show) is done with it, with room for a
// copy of the frame (pixelCount words) that the present is to make as it converts the frame, or
// null when none is wanted.
uint32_t* displayFrameBegin();
// Called once after every presentation: the window shows the display memory, a capture records
// it (frame is the presented 0x00RRGGBB buffer of frameBytes bytes, hashed for the logs), and a
// stepped clock advances by its ticks per frame.
void displayFrameDone(const uint32_t* frame, uint32_t frameBytes);
