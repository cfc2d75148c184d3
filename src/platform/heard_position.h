// Which sample frame of the music the listener hears now, from what the audio output was given:
// the picture's clock follows this, so it shows what is heard, not what was rendered ahead.
#pragma once
#include <cstdint>

struct HeardPosition {
    int64_t heardFrames = 0;   // the last answer; answers never go back
};

struct OutputReport {
    int64_t framesHandedOver;   // every frame given to the output so far
    double handedOverAt;        // when the output was last asked (seconds on the output's clock)
    int64_t framesQueued;       // of those, the frames still waiting in the output's queue then
    double latencySeconds;      // from the queue's head to the speaker
};

// The sample frame heard at time now (seconds on the same clock): the frames handed over, less
// the queue and the latency, plus the time since they were reported. Never beyond the frames handed
// over, never below 0, and never before an earlier answer.
int64_t heardFrame(HeardPosition* position, const OutputReport& report, double now, int32_t rate);
