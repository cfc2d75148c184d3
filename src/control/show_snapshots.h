// Jumps without replaying the show: as the show runs, the first frame whose clock read reaches
// each order position saves a snapshot of the whole show state, of the buffers that carry over
// between frames (back, depth, trail) and of the scenes' records (their track cursors and
// placements); a jump back restores the latest snapshot at or before its target. A stepped run
// computes every frame exactly as a whole run does, hidden or not, so what a snapshot restores is
// what a whole run has at that point.
//
// Hidden frames of a fast-forward skip their pixels where none can reach the target (the cue
// sheet's pixelsCarryUntil), making every random draw and state update all the same; a snapshot
// is saved only where every pixel it holds that a later frame can read was drawn.
#pragma once
#include <cstdint>

#include "platform/run/show_steps.h"


// Obtains the snapshot store, once at start-up: nothing is allocated while frames are drawn.
// sceneRecords to sceneRecordsEnd: the arena bytes the scenes' records were carved into.
void prepareShowSnapshots(uint8_t* sceneRecords, uint8_t* sceneRecordsEnd);
// After every frame of the driver.
void noteShowFrame();
// A restart of the show: the snapshots stay (the show from its start is the same show).
void noteShowRestart();
// The jump back to position:row: restores the latest snapshot at or before it and starts the
// music again from its first position (the run brings it to at->tick). False when there is none.
bool rewindShow(int32_t position, int32_t row, ShowRewindPoint* at);
// The first frame after a jump back whose snapshot was saved after a frame presented after its
// clock read: that frame is presented again (it is the first one a replay shows). False when
// there is nothing to present.
bool presentRestoredFrame();
