// The heard sample frame from the output's reports: queue and latency taken off, time since the
// report added, never past what was handed over, never backwards.
#include <gtest/gtest.h>

#include "platform/heard_position.h"

namespace {
constexpr int32_t rate = 44100;

TEST(HeardPosition, OneReport)
{
    struct Case {
        const char* what;
        OutputReport report;
        double now;
        int64_t heard;
    };
    const Case cases[] = {
        {"nothing handed over", {0, 1.0, 0, 0.0}, 1.0, 0},
        {"all heard", {44100, 1.0, 0, 0.0}, 1.0, 44100},
        {"queue taken off", {44100, 1.0, 11025, 0.0}, 1.0, 33075},
        {"latency taken off", {44100, 1.0, 0, 0.1}, 1.0, 39690},
        {"queue and latency", {44100, 1.0, 4410, 0.05}, 1.0, 37485},
        {"time since the report added", {44100, 1.0, 11025, 0.0}, 1.125, 38587},
        {"never past the frames handed over", {44100, 1.0, 11025, 0.0}, 3.0, 44100},
        {"a clock read before the report counts as the report's time", {44100, 2.0, 441, 0.0}, 1.0, 43659},
        {"more queued than handed over", {100, 1.0, 4410, 0.0}, 1.0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HeardPosition position;
        EXPECT_EQ(heardFrame(&position, c.report, c.now, rate), c.heard);
        EXPECT_EQ(position.heardFrames, c.heard);
    }
}

TEST(HeardPosition, NeverGoesBack)
{
    HeardPosition position;
    // The output took a new buffer and reports a longer queue with a larger latency: the estimate
    // falls behind the earlier answer, which stands until the music catches up.
    EXPECT_EQ(heardFrame(&position, {44100, 1.0, 0, 0.0}, 1.0, rate), 44100);
    EXPECT_EQ(heardFrame(&position, {48510, 1.01, 8820, 0.05}, 1.01, rate), 44100);
    EXPECT_EQ(heardFrame(&position, {48510, 1.01, 8820, 0.05}, 1.11, rate), 44100);   // estimate 41895
    EXPECT_EQ(heardFrame(&position, {48510, 1.01, 8820, 0.05}, 1.21, rate), 46305);   // 48510 - 8820 - 2205 + 8820
}

TEST(HeardPosition, TicksFollowTheSpeakerNotTheRenderer)
{
    // A quarter of a second rendered ahead: the 735-frame ticks counted from the heard frame lag
    // the rendered ones by those 15 ticks until the queue is played out.
    HeardPosition position;
    const OutputReport report{735 * 60, 0.0, 735 * 15, 0.0};
    EXPECT_EQ(heardFrame(&position, report, 0.0, rate) / 735, 45);
    EXPECT_EQ(heardFrame(&position, report, 0.125, rate) / 735, 52);
    EXPECT_EQ(heardFrame(&position, report, 1.0, rate) / 735, 60);
}
}  // namespace
