// The heard position: the output's report turned into the frame at the speaker.
#include "platform/heard_position.h"

#include <cmath>

// Projects the last report forward to now, then clamps: 48000 frames handed over, 4800 queued,
// 0.05 s latency, 0.01 s later at 48000 Hz give 48000 - 4800 - 2400 + 480 = 41280.
int64_t heardFrame(HeardPosition* position, const OutputReport& report, double now, int32_t rate)
{
    const double sinceReport = now > report.handedOverAt ? now - report.handedOverAt : 0.0;
    const double ahead = static_cast<double>(report.framesQueued) + report.latencySeconds * rate;
    const double estimate = static_cast<double>(report.framesHandedOver) - ahead + sinceReport * rate;
    int64_t frame = static_cast<int64_t>(std::floor(estimate));
    if (frame > report.framesHandedOver) frame = report.framesHandedOver;
    // Applied last, so an earlier answer outranks the upper bound.
    if (frame < position->heardFrames) frame = position->heardFrames;
    position->heardFrames = frame;
    return frame;
}
