// The display's refresh rate where only the times of its pictures tell it: a browser calls its
// animation frames at the display's rate and says nothing else about it. The latest intervals'
// median finds the refresh, so that a frame that came late (a busy page, a hidden tab) does not
// move it, and the mean of those near the median measures it through the frames' jitter.
#pragma once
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

// One animation frame at `nowMs` (any clock of milliseconds that only moves forward).
void noteAnimationFrame(RefreshEstimate* estimate, double nowMs);
