// The heard clock driven by a fake audio device: callbacks at chosen times with chosen buffer
// sizes, a speaker that plays the frames at 44,100 a second two buffers behind, and the frame
// limiter pacing the show's clock reads on it.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/run/frame_pacer.h"
#include "platform/machine/heard_clock.h"
#include "platform/music/tick_ring.h"

namespace {
constexpr int64_t second = 1000000000;
constexpr int64_t tickFrames = 735;

int64_t framesIn(int64_t ns) { return ns * heardFramesPerSecond / second; }

// A device double-buffered with buffers of bufferFrames: its k-th callback (from 0) runs when the
// speaker starts on buffer k - 1, so the speaker hears frame framesIn(t) - bufferFrames at time t.
struct FakeDevice {
    explicit FakeDevice(int64_t buffer) : bufferFrames(buffer) {}
    int64_t bufferFrames;
    int64_t callbacks = 0;
    HandoverCell cell;

    int64_t callbackTime(int64_t k) const
    {
        return (k * bufferFrames * second + heardFramesPerSecond - 1) / heardFramesPerSecond;
    }
    // Runs every callback due by time t.
    void runUntil(int64_t t)
    {
        while (callbackTime(callbacks) <= t) {
            ++callbacks;
            publishHandover(&cell, {callbacks * bufferFrames, callbackTime(callbacks - 1)});
        }
    }
    int64_t speakerFrame(int64_t t) const
    {
        const int64_t frame = framesIn(t) - bufferFrames;
        return frame > 0 ? frame : 0;
    }
};
}  // namespace

TEST(HeardClock, TicksComeOnePerSixtiethWhateverTheCallbackSize)
{
    for (const int64_t buffer : {1024, 2048, 4096}) {
        FakeDevice device(buffer);
        HeardClock clock;
        int64_t lastTick = -1;
        int64_t lastHeard = 0;
        // Clock reads in the middle of each 1/60 s, for a minute.
        for (int64_t frame = 30; frame < 3600; ++frame) {
            const int64_t t = (2 * frame + 1) * second / 120;
            device.runUntil(t);
            const int64_t heard = heardFrameAt(&clock, readHandover(&device.cell), 2 * buffer, 0, t);
            ASSERT_LE(heard, device.speakerFrame(t) + 1) << buffer << " frame " << frame;  // never ahead
            ASSERT_GE(heard, device.speakerFrame(t) - 1) << buffer << " frame " << frame;
            ASSERT_GE(heard, lastHeard);
            const int64_t tick = heard / tickFrames;
            if (lastTick >= 0) {
                ASSERT_EQ(tick, lastTick + 1) << buffer << " frame " << frame;
            }
            lastTick = tick;
            lastHeard = heard;
        }
    }
}

TEST(HeardClock, ALateDeviceHoldsTheClockAtTheFramesHandedOver)
{
    FakeDevice device(1024);
    HeardClock clock;
    device.runUntil(second);
    const Handover last = readHandover(&device.cell);
    // The next callback does not come: the clock goes on to the frames handed over, then waits.
    EXPECT_EQ(heardFrameAt(&clock, last, 2048, 0, 2 * second), last.framesHanded);
    // When it does come, with what the device really played, the clock does not go back.
    EXPECT_EQ(heardFrameAt(&clock, {last.framesHanded + 1024, 2 * second}, 2048, 0, 2 * second), last.framesHanded);
    EXPECT_GT(heardFrameAt(&clock, {last.framesHanded + 1024, 2 * second}, 2048, 0, 2 * second + second / 10),
              last.framesHanded);
}

TEST(HeardClock, LatencyAndNoCallbackYet)
{
    HeardClock clock;
    EXPECT_EQ(heardFrameAt(&clock, {0, 0}, 2048, 0, 5 * second), 0);  // nothing handed over yet
    const Handover handover{44100 + 2048, second};
    HeardClock plain, late;
    EXPECT_EQ(heardFrameAt(&plain, handover, 2048, 0, second), 44100);
    EXPECT_EQ(heardFrameAt(&late, handover, 2048, 100 * second / 1000, second), 44100 - 4410);
    // Long runs: nine hours of frames carried forward without overflow.
    HeardClock longRun;
    const int64_t nineHours = 9 * 3600 * second;
    EXPECT_EQ(heardFrameAt(&longRun, {framesIn(nineHours) + 44100, nineHours}, 44100, 0, nineHours + second / 2),
              framesIn(nineHours) + 22050);
}

TEST(HeardClock, PauseStopsTheClockAndResumeGoesOnWithoutAJump)
{
    FakeDevice device(1024);
    HeardClock clock;
    PlayTimeline timeline;
    auto heardAt = [&](int64_t now) {
        const int64_t playTime = playTimeNs(timeline, now);
        device.runUntil(playTime);  // the device runs on play time; paused, it has no callbacks
        return heardFrameAt(&clock, readHandover(&device.cell), 2048, 0, playTime);
    };
    const int64_t before = heardAt(10 * second);
    pausePlayTimeline(&timeline, 10 * second);
    for (int64_t t = 10 * second; t <= 13 * second; t += second / 60) ASSERT_EQ(heardAt(t), before) << t;
    resumePlayTimeline(&timeline, 13 * second);
    EXPECT_EQ(heardAt(13 * second), before);
    EXPECT_EQ(heardAt(13 * second + second / 60), before + tickFrames);
    // Pausing twice or resuming twice changes nothing.
    pausePlayTimeline(&timeline, 14 * second);
    pausePlayTimeline(&timeline, 15 * second);
    resumePlayTimeline(&timeline, 16 * second);
    resumePlayTimeline(&timeline, 17 * second);
    EXPECT_EQ(playTimeNs(timeline, 17 * second), 17 * second - 3 * second - 2 * second);
}

TEST(TickRing, FindsRecentTicksOnlyAndNeverAnotherTicksState)
{
    static TickRing ring;
    tickRingClear(&ring);
    TickState state{};
    for (uint32_t tick : {0u, 1u, 255u}) EXPECT_FALSE(tickRingFind(&ring, tick, &state)) << tick;
    for (uint32_t tick = 0; tick < 1000; ++tick)
        tickRingRecord(&ring, tick,
                       {static_cast<int32_t>(tick / 384), static_cast<int32_t>(tick / 384 % 2),
                        static_cast<int32_t>(tick / 6 % 64)});
    for (uint32_t tick = 1000 - tickRingSize; tick < 1000; ++tick) {
        ASSERT_TRUE(tickRingFind(&ring, tick, &state)) << tick;
        EXPECT_EQ(state.songPosition, static_cast<int32_t>(tick / 384));
        EXPECT_EQ(state.pattern, static_cast<int32_t>(tick / 384 % 2));
        EXPECT_EQ(state.row, static_cast<int32_t>(tick / 6 % 64));
    }
    EXPECT_FALSE(tickRingFind(&ring, 1000 - tickRingSize - 1, &state));  // overwritten
    EXPECT_FALSE(tickRingFind(&ring, 1000, &state));                     // not rendered yet
    // The largest values an XM module has survive the packing.
    tickRingRecord(&ring, 70000, {255, 255, 255});
    ASSERT_TRUE(tickRingFind(&ring, 70000, &state));
    EXPECT_EQ(state.songPosition, 255);
    EXPECT_EQ(state.pattern, 255);
    EXPECT_EQ(state.row, 255);
}

TEST(FramePacer, ReadsTheClockOncePerStretchOfHeardTime)
{
    struct Case {
        int32_t fps;
        int64_t workNs;  // drawing and presenting one frame
    };
    for (const Case c : {Case{60, 2000000}, Case{60, 15000000}, Case{144, 1000000}, Case{30, 5000000}}) {
        FramePacer pacer;
        int64_t t = 123456789;  // heard clock running at real time, from any phase
        int64_t lastStretch = -1;
        for (int frame = 0; frame < 2000; ++frame) {
            t += framePacerDelayNs(&pacer, framesIn(t), c.fps);
            const int64_t stretch = framesIn(t) * c.fps / heardFramesPerSecond;
            if (frame > 0) {
                ASSERT_EQ(stretch, lastStretch + 1) << c.fps << " frame " << frame;
            }
            // In the middle of its stretch, give or take the rounding.
            const int64_t into = framesIn(t) * c.fps % heardFramesPerSecond;
            ASSERT_NEAR(static_cast<double>(into), heardFramesPerSecond / 2.0, 2.0 * c.fps) << c.fps;
            lastStretch = stretch;
            t += c.workNs;
        }
    }
}

TEST(FramePacer, AStoppedClockGivesAboutOneFrameOfRealTime)
{
    FramePacer pacer;
    for (int frame = 0; frame < 50; ++frame) {
        const int64_t delay = framePacerDelayNs(&pacer, 44100 * 7 + 100, 60);
        ASSERT_GT(delay, 0);
        ASSERT_LE(delay, second / 60 * 3 / 2) << frame;
    }
}
