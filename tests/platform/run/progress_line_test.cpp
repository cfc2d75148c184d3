// The progress line of long stepped runs: the frames and pictures a run has to do, as --from,
// --frames, --every, --ticks-per-frame and a scripted Escape give them, and the time left.
#include "platform/run/progress_line.h"

#include <gtest/gtest.h>

#include <string>

namespace {
// The composed show: the last clock read at tick 10,522; --from 26 starts showing at frame 9,984
// (1 tick a frame) or 3,329 (3 ticks a frame), as a stepped run's frames.txt shows.
constexpr int64_t showEnd = 10522;

// Each row turns one set of options into a plan. A plan counts from firstFrame up to whichever
// comes first, the show's end or a scripted Escape, and pictures are counted only among those
// frames.
TEST(ProgressLine, PlansTheFramesAndPicturesOfThisRunOnly)
{
    // An escapeFrame of -1 means no Escape is scripted. Both from and to are inclusive, so 3000 to
    // 3099 is 100 pictures, and INT32_MAX leaves the range open.
    struct Case {
        const char* what;
        int32_t firstFrame, ticksPerFrame, escapeFrame;
        bool pictures;
        int32_t every, from, to;
        int32_t frames, picturesToDo;
    };
    // The Escape row, worked through: frames 3329 to 3399 are 71, as frame 3400 itself is not
    // shown. Steps of 7 count from picturesFrom, here 0, not from the first frame, so the pictures
    // are 3332, 3339, ..., 3395, which is 10. With 3 ticks a frame the whole show is 10,522 / 3
    // rounded up, 3508 frames, and 3508 - 3329 leaves 179.
    const Case cases[] = {
        {"the whole show", 0, 1, -1, true, 1, 0, INT32_MAX, 10522, 10522},
        {"--every 0 writes no pictures", 0, 1, -1, true, 0, 0, INT32_MAX, 10522, 0},
        {"no capture directory", 0, 1, -1, false, 1, 0, INT32_MAX, 10522, 0},
        {"--frames 3000-3099", 0, 1, -1, true, 1, 3000, 3099, 10522, 100},
        {"--frames 3000-3099 --every 7: 3000, 3007, ..., 3098", 0, 1, -1, true, 7, 3000, 3099, 10522, 15},
        {"--from 26: from its frame on", 9984, 1, -1, true, 1, 0, INT32_MAX, 538, 538},
        {"--from 26 past the pictures of --frames", 9984, 1, -1, true, 1, 3000, 3099, 538, 0},
        {"--from 26 inside --frames A-: the pictures on --every's steps from A", 9984, 1, -1, true, 10, 9980,
         INT32_MAX, 538, 54},
        {"--ticks-per-frame 3: a third of the frames, rounded up", 0, 3, -1, true, 1, 0, INT32_MAX, 3508, 3508},
        {"--ticks-per-frame 3 --from 26", 3329, 3, -1, true, 1, 0, INT32_MAX, 179, 179},
        {"--ticks-per-frame 60: one frame a second", 0, 60, -1, true, 1, 0, INT32_MAX, 176, 176},
        {"a scripted Escape before frame 3400 ends it there", 3329, 3, 3400, true, 7, 0, INT32_MAX, 71, 10},
        {"an Escape after the end changes nothing", 0, 1, 20000, true, 1, 0, INT32_MAX, 10522, 10522},
        {"an Escape before the start: nothing to do", 500, 1, 100, true, 1, 0, INT32_MAX, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProgressInputs in{};
        in.firstFrame = c.firstFrame;
        in.endTick = showEnd;
        in.ticksPerFrame = c.ticksPerFrame;
        in.escapeFrame = c.escapeFrame;
        in.pictures = c.pictures;
        in.every = c.every;
        in.picturesFrom = c.from;
        in.picturesTo = c.to;
        const ProgressPlan plan = planProgress(in);
        // The first frame is kept even when nothing is left to do: an Escape at 100 before a start
        // at 500 gives 0 frames, not -400.
        EXPECT_EQ(plan.firstFrame, c.firstFrame);
        EXPECT_EQ(plan.frameCount, c.frames);
        EXPECT_EQ(plan.pictureCount, c.picturesToDo);
    }
}

TEST(ProgressLine, EstimatesTheTimeLeftAtTheSpeedSoFar)
{
    // A left of -1 means the time is unknown, which is different from 0.0, nothing left. It is
    // expected when no frame is done or no time has passed, where there is no speed to divide by.
    struct Case {
        int32_t done, toDo;
        double seconds, speed, left;
    };
    const Case cases[] = {
        {1000, 10000, 2.0, 500, 18.0},  // 9,000 frames at 500 a second
        {10000, 10000, 20.0, 500, 0.0},
        {12000, 10000, 20.0, 600, 0.0},  // never a negative time left
        {0, 10000, 1.0, 0, -1},          // nothing to judge by yet
        {10, 100, 0.0, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.done) + " of " + std::to_string(c.toDo) + " in " + std::to_string(c.seconds));
        const ProgressEstimate estimate = estimateProgress(c.done, c.toDo, c.seconds);
        EXPECT_DOUBLE_EQ(estimate.framesPerSecond, c.speed);
        EXPECT_DOUBLE_EQ(estimate.secondsLeft, c.left);
    }
}

TEST(ProgressLine, TellsFramesPicturesTimesAndSpeed)
{
    char line[256];
    const ProgressPlan plan{0, 10522, 100};
    // 4,210 frames in 5.2 s is 809.6 a second, shown as 810. The 6,312 frames left take 7.8 s,
    // shown as 0:08, while the elapsed 5.2 s shows as 0:05.
    EXPECT_STREQ(formatProgress(line, sizeof line, "capture", 4210, plan, 30, 5.2),
                 "capture: 4,210 of 10,522 frames, 30 of 100 pictures, 0:05 elapsed, about 0:08 left, 810 frames/s");
    // A plan without pictures drops the pictures part of the line. The time left comes from the
    // unrounded speed: 9,996 frames at 8.62 a second is 19:19, where the 9 shown would give 18:31.
    const ProgressPlan long_video{0, 10522, 0};
    EXPECT_STREQ(formatProgress(line, sizeof line, "video", 526, long_video, 0, 61.0),
                 "video: 526 of 10,522 frames, 1:01 elapsed, about 19:19 left, 9 frames/s");
    // With no frame done the time left is unknown, so that part is left out.
    EXPECT_STREQ(formatProgress(line, sizeof line, "video", 0, long_video, 0, 0.1),
                 "video: 0 of 10,522 frames, 0:00 elapsed, 0 frames/s");

    char text[32];
    // Part seconds are cut off, not rounded: 3723.9 stays at 3 seconds.
    EXPECT_STREQ(formatDuration(text, sizeof text, 3723.9), "1:02:03");
    EXPECT_STREQ(formatCount(text, sizeof text, 1234567), "1,234,567");
    EXPECT_STREQ(formatCount(text, sizeof text, 999), "999");
    // Sizes use decimal units, 1 MB being 1,000,000 bytes.
    EXPECT_STREQ(formatFileSize(text, sizeof text, 195300000), "195.3 MB");
    EXPECT_STREQ(formatFileSize(text, sizeof text, 152345), "152 KB");
    EXPECT_STREQ(formatFileSize(text, sizeof text, 12), "12 bytes");
}
}  // namespace
