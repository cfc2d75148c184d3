// The sample frame being heard now, worked out from what the audio callback handed over and when.
// Free of SDL: the audio device, the silent timer and a test's fake device all drive it the same
// way. Times are monotonic nanoseconds on the play timeline, which stands still while paused.
#pragma once
#include <atomic>
#include <cstdint>

constexpr int64_t heardFramesPerSecond = 44100;

// What one callback left behind: all the frames handed over so far, and when it ran.
struct Handover {
    int64_t framesHanded;
    int64_t timeNs;
};

// One writer (the audio thread) and any reader: a sequence lock, so a reader never pairs the
// frame count of one callback with the time of another.
struct HandoverCell {
    std::atomic<uint32_t> sequence{0};  // odd while a write is under way
    std::atomic<int64_t> framesHanded{0};
    std::atomic<int64_t> timeNs{0};
};

void publishHandover(HandoverCell* cell, Handover handover);
Handover readHandover(const HandoverCell* cell);

// The reader's memory: the last frame reported, so the clock never goes back.
struct HeardClock {
    int64_t lastHeard = 0;
};

// The frame being heard at nowNs: frames handed over, less those still queued before the speaker
// (queuedFrames) and the user's extra latency, plus the time since that callback; never beyond
// the frames handed over, never before the last answer. 0 until the first callback.
int64_t heardFrameAt(HeardClock* clock, Handover last, int64_t queuedFrames, int64_t latencyNs, int64_t nowNs);

// Time that stops while the show is paused: the audio thread stamps its callbacks with it and the
// reader asks the heard clock with it, so the heard position stays put during a pause and goes on
// from the same place afterwards. Changed by the show's thread only, under the audio lock.
struct PlayTimeline {
    bool paused = false;
    int64_t pausedAtNs = 0;
    int64_t pausedTotalNs = 0;
};

int64_t playTimeNs(const PlayTimeline& timeline, int64_t nowNs);
void pausePlayTimeline(PlayTimeline* timeline, int64_t nowNs);
void resumePlayTimeline(PlayTimeline* timeline, int64_t nowNs);
