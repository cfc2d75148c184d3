// The show driver: the four parts in the show's order, run one frame at a time.
#pragma once
#include <cstdint>

#include "platform/run/show_steps.h"


struct ShowPart {
    const char* name;
    bool (*begin)();  // set-up and first clock read; false when the part is already over
    bool (*frame)();  // one frame drawn and presented; false when the part has ended
};

// In the show's order, as the cue sheet names them.
extern const ShowPart showParts[4];

// One frame of the show: when the current part has ended, the next one begins first (named to
// platformBeginPart). Returns false when the show is over; then nothing was drawn. Escape, read
// at a clock read, ends the program here (shutDown) before anything more is drawn.
bool showDriverFrame();

// The steps the program hands to the platform's run: the driver's frame, the restart, and the
// jump back to a saved state (show_snapshots.h).
extern const ShowSteps showSteps;
