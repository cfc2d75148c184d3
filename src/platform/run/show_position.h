// Starting the show further on and jumping between song positions: the run's side of --from, the
// Right and Left keys and --loop.
//
// Going forward is a fast-forward from the show's current state: frames computed but neither
// shown nor written (one tick per frame, or --ticks-per-frame in a stepped run), each making its
// pixels only where they can reach the target, until the first clock read at or past it; the
// next frame drawn is the first one shown. Going back restores the show's latest snapshot at or
// before the target and brings the music to its tick without drawing anything (or, with no
// snapshot, starts the show again and fast-forwards). Either way a stepped run's frames from
// there on are those of a whole run, index for index, and so is its music. A real-time run keeps
// its audio device paused meanwhile and resumes it at the same tick of the music.
#pragma once
#include <cstdint>

#include "platform/music/kit_types.h"
#include "platform/run/show_steps.h"


// Fast-forward from the show's current state to song position and row.
void seekTo(int32_t position, int32_t row);
// Every clock read of rendered ticks passes here (from the run backends): it ends the
// fast-forward at the target.
void seekNoteClock(const KitPlayInfo& info);
// Refuses (exit code 2) a start point beyond the module's order list.
void seekCheckTarget(int32_t orderCount, const char* fileName);
// Right, Page Down: the next song position; Left, Page Up: the previous one.
void seekNextPosition();
void seekPreviousPosition(const ShowSteps& steps);
// The show starts again after its end (--loop).
void seekRestart(const ShowSteps& steps);
// Back to song position P, row 0: the latest snapshot before it, or the show from its start, then
// a fast-forward to it.
void seekBackTo(int32_t position, const ShowSteps& steps);
// To song position P, row 0 (Home, End, the control bar's position bar): ahead by a
// fast-forward, back (or to where the show is) like Left.
void seekJumpTo(int32_t position, const ShowSteps& steps);
// Where the show is: the song position and row of the last clock read (the target while a jump
// runs, the landing right after one back), and the part; any may be null.
void seekCurrent(int32_t* position, int32_t* row, const char** part);
// While frames are hidden: the song position the jump goes to.
int32_t seekTargetPosition();
// The part the show is in, for the line shown after a jump.
void seekNoteBeginPart(const char* name);
