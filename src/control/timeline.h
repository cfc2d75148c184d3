// The four parts of the show's timeline. Each runs as a begin step (its set-up and first clock
// read; false when the part is already over) and a frame step (one frame drawn and presented,
// the clock read, the part's record moved on; false when the part has ended). The part functions
// run the two to the part's end, the show driver one frame at a time.
#pragma once
#include <cstdint>

#include "control/cue_sheet.h"

void openingPart();
void flightPart();
void interferencePart();
void finalePart();

bool openingBegin();
bool openingFrame();
bool flightBegin();
bool flightFrame();
bool interferenceBegin();
bool interferenceFrame();
bool finaleBegin();
bool finaleFrame();

// The time step shared by the parts: (E - previous E) x factor x 2^-16, never negative.
float timeStep(int32_t elapsed, int32_t previousElapsed, double factor);
// Whether a frame of the part must make its pixels: always when it is shown; when it is hidden
// in a fast-forward, only if they can still reach the target (see PartCue::pixelsCarryUntil).
// Every random draw and state update is made either way.
bool framePixelsWanted(int32_t partCue);
