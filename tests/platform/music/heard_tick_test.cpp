// Position and row of the tick being heard: the renderer runs a device's buffers ahead, and the
// show must still see each row when it reaches the speaker, paired as in a stepped run.
#include <gtest/gtest.h>

#include <vector>

#include "control/music_clock.h"
#include "support/music_test_support.h"
#include "platform/machine/heard_clock.h"
#include "platform/music/audio_stream.h"

namespace {
void noTick() {}
}  // namespace

TEST(HeardTick, PositionAndRowAreThoseOfTheTickHeardNotRendered)
{
    const ShowDirectory show;  // 64 rows at speed 6: a row every 6 ticks, a position every 384
    const std::string file = show.path() + "/sonora.xm";
    for (const int32_t buffer : {1024, 4096}) {
        ASSERT_TRUE(startSteppedKit(file, noTick));
        std::vector<int16_t> samples(static_cast<size_t>(buffer) * 2);
        HandoverCell cell;
        HeardClock clock;
        int64_t handed = 0;
        int64_t firstReadOfRow32 = -1;
        bool renderedAhead = false;
        for (int64_t read = 0; read < 900; ++read) {
            const int64_t heardAtRead = read * 735 + 367;
            // The device takes each buffer as the speaker starts on the one before it.
            while (handed - buffer <= heardAtRead) {
                audioStreamRender(samples.data(), buffer);
                handed += buffer;
                publishHandover(&cell, {handed, (handed - 2 * buffer) * 1000000000 / 44100});
            }
            const int64_t heard =
                heardFrameAt(&clock, readHandover(&cell), 2 * buffer, 0, heardAtRead * 1000000000 / 44100 + 1);
            ASSERT_NEAR(heard, heardAtRead, 1);
            const int64_t ticks = heard / 735;  // refreshCount
            if (ticks == 0) continue;
            AudioPlayState state{};
            ASSERT_TRUE(audioStreamTickState(static_cast<uint32_t>(ticks - 1), &state)) << buffer << " " << ticks;
            // What a stepped run shows at refreshCount ticks: the tick last completed.
            ASSERT_EQ(state.songPosition, (ticks - 1) / 384) << buffer << " " << ticks;
            ASSERT_EQ(state.row, (ticks - 1) / 6 % 64) << buffer << " " << ticks;
            renderedAhead = renderedAhead || audioStreamPlayState().row != state.row;
            if (state.row == 32 && firstReadOfRow32 < 0) firstReadOfRow32 = heard;
        }
        stopSteppedKit();
        EXPECT_TRUE(renderedAhead) << buffer;
        // Row 32 starts at tick 192; it shows once that tick has been heard in full.
        EXPECT_GE(firstReadOfRow32, 193 * 735) << buffer;
        EXPECT_LT(firstReadOfRow32, 194 * 735) << buffer;
    }
}

TEST(ElapsedFromHeardFrames, FractionsOfATickInRealTimeWholeTicksAgreeWithSteppedRuns)
{
    struct Case {
        int64_t frames;
        int32_t elapsed;
    };
    const Case cases[] = {
        {0, 0},         {367, 545},                        // half a tick: 545.4
        {735, 1092},    {44099, 65534},                    // 65534.5, truncated
        {44100, 65536}, {44100LL * 3600 * 9, 2123366400},  // nine hours
    };
    for (const Case& c : cases) EXPECT_EQ(elapsedFromHeardFrames(c.frames), c.elapsed) << c.frames;
    for (int32_t ticks = 0; ticks < 20000; ++ticks)
        ASSERT_EQ(elapsedFromHeardFrames(static_cast<int64_t>(ticks) * 735), elapsedFromRefreshes(ticks)) << ticks;
}
