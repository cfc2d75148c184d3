// What the music kit's calls pass: the player's answer to a clock read, and the callbacks.
#pragma once
#include <cstdint>

struct KitPlayInfo {
    int32_t songPosition;
    int32_t pattern;
    int32_t row;
    // In real time, the sample frame being heard (44,100 per second); then the query has also run
    // the refresh callback once for every tick heard in full, and position and row belong to the
    // last of them. -1 in stepped runs, whose ticks run as they render.
    int64_t heardFrame;
};
typedef void (*KitCallback)();
