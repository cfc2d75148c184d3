// Frame pacing on the heard clock, in units of frames x fps so that every stretch is a whole
// number: one stretch is 44,100 units whatever the rate.
#include "platform/run/frame_pacer.h"

#include "platform/machine/heard_clock.h"

int64_t framePacerDelayNs(FramePacer* pacer, int64_t heardFrame, int32_t fps)
{
    constexpr int64_t stretch = heardFramesPerSecond;
    const int64_t now = heardFrame * fps;
    const int64_t slotNow = now / stretch;
    int64_t target = now % stretch < stretch / 2 ? slotNow : slotNow + 1;
    if (target <= pacer->lastSlot) target = pacer->lastSlot + 1;
    int64_t waitUnits = target * stretch + stretch / 2 - now;
    if (waitUnits > stretch * 3 / 2) {
        // The clock has not moved since the last frame: wait one frame and aim afresh.
        waitUnits = stretch;
        target = slotNow;
    }
    pacer->lastSlot = target;
    return waitUnits * 1000000000 / (stretch * fps);
}
