// The frame limiter of real-time runs without a working vertical blank: frames are spread evenly
// over the heard music, one in the middle of each 1/fps of heard time, so that at 60 fps every
// frame shows the next tick and never two. Free of SDL.
#pragma once
#include <cstdint>

struct FramePacer {
    int64_t lastSlot = -1;  // the 1/fps stretch of heard time that the last frame was paced into
};

// How long to wait (nanoseconds) before the next clock read, given the frame being heard now and
// fps > 0. While the heard clock stands still (paused) it waits about one frame of real time.
int64_t framePacerDelayNs(FramePacer* pacer, int64_t heardFrame, int32_t fps);
