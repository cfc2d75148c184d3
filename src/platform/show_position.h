// Starting the show further on, jumping between song positions, and starting it again: the
// platform's side of --from, --loop and the Right and Left keys.
//
// The show's state at any frame depends on every frame before it, so a later start point is
// reached by running the show there: a fast-forward on the stepped clock (one tick per frame, or
// --ticks-per-frame in a stepped run) whose frames are computed but neither shown nor written.
// The first frame drawn after a clock read at or past the target is the first one shown; from
// there on a stepped run's frames are those of a whole run, index for index. A real-time run keeps
// its audio device paused during the fast-forward and resumes it at the same tick of the music.
// Going back means starting again: the show is wound up (every part ends at its next clock read)
// and the program entry restarts it from a clean state, then fast-forwards to the target.
#pragma once
#include <cstdint>

#include "platform/platform.h"

// Fast-forward from the show's current state to song position and row.
void seekTo(int32_t position, int32_t row);
// Wind the show up, start it again from a clean state, then fast-forward to position and row.
void seekRestartTo(int32_t position, int32_t row);
// True while frames are computed but not shown: they go neither to the window nor to any file.
bool seekHidesFrames();
// Every clock query passes here: it ends the fast-forward at the target, and while the show is
// wound up it reports a song position beyond the show's end.
void seekNoteClock(KitPlayInfo* info);
// Refuses (exit code 2) a start point beyond the module's order list.
void seekCheckTarget(int32_t orderCount, const char* fileName);
// Right, Page Down: the next song position; Left, Page Up: the previous one.
void seekNextPosition();
void seekPreviousPosition();
// To song position P, row 0: ahead by a fast-forward, back (or to where the show is) by starting
// again (Home, End, the control bar's position bar).
void seekJumpTo(int32_t position);
// Where the show is: the song position and row of the last clock read, and the part (any may be
// null).
void seekCurrent(int32_t* position, int32_t* row, const char** part);
// While frames are hidden: the song position the jump goes to.
int32_t seekTargetPosition();
// The part the show is in, for the line shown after a jump.
void seekNoteBeginPart(const char* name);
