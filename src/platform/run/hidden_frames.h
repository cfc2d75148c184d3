// Whether the frames being computed are hidden: while a fast-forward runs to a jump's target (or
// to --from's start point) frames go neither to the window nor to any file. The jumps set it
// (show_position.cpp); what shows or writes a frame, or the music, reads it. Kept apart from the
// jumps so that the outputs below them can ask without calling up.
#pragma once

// True while frames are computed but not shown.
bool seekHidesFrames();
void setFramesHidden(bool hidden);
