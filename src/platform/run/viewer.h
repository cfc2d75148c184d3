// The viewer's own controls over a running show, whatever starts them (a key, the control bar,
// a --key press): the volume and mute, the jumps to a song position, and the lines the window
// draws over the picture about where the show is.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/run/show_steps.h"


// A run in a window: the volume and mute of the last run from the settings file, unless
// --volume gives one; every change is kept there again. Nothing for a stepped run.
void viewerLoadSettings();
// Volume up or down by tenths of the full volume (0% to 100%); mute keeps the volume for when it
// ends.
void viewerChangeVolume(int32_t tenths);
void viewerToggleMute();
// Jumps to song position P (row 0): ahead by a fast-forward, back by starting again.
void viewerJumpTo(int32_t position, const ShowSteps& steps);
// The start, and the last position the show plays (the finale's last).
void viewerJumpToStart(const ShowSteps& steps);
void viewerJumpToEnd(const ShowSteps& steps);
// The line with the part, the song position and row, and the time, for two seconds (kept up to
// date while it shows).
void viewerShowPosition();
void viewerPositionText(char* text, size_t size);
// The last song position the show plays with this module (for the position bar and End).
int32_t viewerLastPosition();
// "m:ss / m:ss": the time heard so far and the show's length (only the first while unknown).
void viewerTimeText(char* text, size_t size);
// The song position the show is at (the last clock read).
int32_t viewerPosition();
// Tells the window (or the page) where the show is, for the overlay of the next picture.
void viewerNoteStatus();
