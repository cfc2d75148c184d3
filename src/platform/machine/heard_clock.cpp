// The heard position: a callback's frame count carried forward at the sample rate.
#include "platform/machine/heard_clock.h"

void publishHandover(HandoverCell* cell, Handover handover)
{
    const uint32_t sequence = cell->sequence.load(std::memory_order_relaxed);
    cell->sequence.store(sequence + 1, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
    cell->framesHanded.store(handover.framesHanded, std::memory_order_relaxed);
    cell->timeNs.store(handover.timeNs, std::memory_order_relaxed);
    cell->sequence.store(sequence + 2, std::memory_order_release);
}

Handover readHandover(const HandoverCell* cell)
{
    for (;;) {
        const uint32_t before = cell->sequence.load(std::memory_order_acquire);
        const Handover handover{cell->framesHanded.load(std::memory_order_relaxed),
                                cell->timeNs.load(std::memory_order_relaxed)};
        std::atomic_thread_fence(std::memory_order_acquire);
        if ((before & 1) == 0 && cell->sequence.load(std::memory_order_relaxed) == before) return handover;
    }
}

int64_t heardFrameAt(HeardClock* clock, Handover last, int64_t queuedFrames, int64_t latencyNs, int64_t nowNs)
{
    if (last.framesHanded == 0) return clock->lastHeard;
    // Nanoseconds to frames in two steps, so a long run stays far from overflow. A callback
    // stamped after nowNs (a race with the reader) counts back along the same line.
    auto framesIn = [](int64_t ns) {
        return ns / 1000000000 * heardFramesPerSecond + ns % 1000000000 * heardFramesPerSecond / 1000000000;
    };
    int64_t heard = last.framesHanded - queuedFrames - framesIn(latencyNs) + framesIn(nowNs - last.timeNs);
    if (heard > last.framesHanded) heard = last.framesHanded;  // the device is late: wait for it
    if (heard > clock->lastHeard) clock->lastHeard = heard;
    return clock->lastHeard;
}

int64_t playTimeNs(const PlayTimeline& timeline, int64_t nowNs)
{
    return (timeline.paused ? timeline.pausedAtNs : nowNs) - timeline.pausedTotalNs;
}

void pausePlayTimeline(PlayTimeline* timeline, int64_t nowNs)
{
    if (timeline->paused) return;
    timeline->paused = true;
    timeline->pausedAtNs = nowNs;
}

void resumePlayTimeline(PlayTimeline* timeline, int64_t nowNs)
{
    if (!timeline->paused) return;
    timeline->paused = false;
    timeline->pausedTotalNs += nowNs - timeline->pausedAtNs;
}
