// The display's refresh rate where only the times of its pictures tell it: a browser calls its
// animation frames at the display's rate and says nothing else about it. The latest intervals'
// median finds the refresh, so that a frame that came late (a busy page, a hidden tab) does not
// move it, and the mean of those near the median measures it through the frames' jitter.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr int32_t refreshIntervalsKept = 31;
// Fewer intervals than this say nothing yet.
constexpr int32_t refreshIntervalsNeeded = 9;

struct RefreshEstimate {
    double lastMs = -1.0;
    float intervalsMs[refreshIntervalsKept] = {};
    int32_t kept = 0;
    int32_t next = 0;
    int32_t rate = 0;  // whole refreshes a second; 0 while unknown
};

// The page's note on its speed, from the median time between its presented frames over a
// second of them: only when that misses the show's rate (one new frame each 1/60 s, or each
// refresh of a slower display) by more than a quarter, so a page that keeps up, with the usual
// jitter of animation frames, says nothing. On a finer grid it names a smaller one that would
// keep up; at 320 x 240, the smallest, it only says that frames are missed. False: no note.
bool pageSpeedNote(int32_t width, int32_t height, double medianIntervalMs, int32_t displayRate, char* text,
                   size_t size);

// One animation frame at `nowMs` (any clock of milliseconds that only moves forward).
void noteAnimationFrame(RefreshEstimate* estimate, double nowMs);
