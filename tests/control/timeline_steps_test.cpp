/*
 * Checks the arithmetic that turns clock readings into movement and fades, one function at a time.
 * timeStep makes a step from two 16.16 readings and a rate, and the phase, flash and fade
 * functions take such a step along with their own previous value, so the caller holds the state
 * between frames. Most float results are compared exactly, which makes the rounding part of what
 * is tested. The credit lines depend on the global screenHeight, which must be set before the
 * call.
 */
#include <gtest/gtest.h>

#include "control/timeline.h"
#include "control/timeline_steps.h"
#include "video/display.h"

TEST(TimeStep, ScalesTheElapsedDifferenceAndDropsNegativeSteps)
{
    struct Case {
        int32_t elapsed, previous;
        double factor;
        float expected;
    };
    // The step is the difference x factor / 65536, with the difference wrapped to 32 bits: from
    // INT32_MAX - 5 to INT32_MIN + 5 is 11 ticks forward, while INT32_MIN to INT32_MAX wraps to -1
    // and is dropped. Rows that appear twice give the result once as a literal and once as a
    // double product rounded to float; both must match exactly.
    const Case cases[] = {
        {65536, 65536, 30.0, 0.0f},                                 // a clock that did not advance
        {1000, 2000, 75.0, 0.0f},                                   // backwards
        {INT32_MIN + 5, INT32_MAX - 5, 15.0, 0.0025177001953125f},  // wraps forward: 11 x 15 / 65536
        {INT32_MIN + 5, INT32_MAX - 5, 15.0, static_cast<float>(11 * 15.0 / 65536.0)},
        {INT32_MAX, INT32_MIN, 15.0, 0.0f},  // wraps backward
        {1092, 0, 30.0, 0.4998779296875f},   // 32760 / 65536
        {1092, 0, 30.0, static_cast<float>(1092 * 30.0 / 65536.0)},
        {66628, 65536, 50.0, 0.8331298828125f},  // 54600 / 65536
        {66628, 65536, 50.0, static_cast<float>(1092 * 50.0 / 65536.0)},
        {65536, 0, 75.0, 75.0f},
    };
    for (const Case& c : cases)
        EXPECT_EQ(timeStep(c.elapsed, c.previous, c.factor), c.expected) << c.elapsed << " - " << c.previous;
}

TEST(TimelineSteps, HalvingFadesABrightPixelAwayInEightFrames)
{
    uint32_t frame[2] = {0xFFFFFF, 0x010203};
    // Each channel loses its lowest bit per call, so a full 8-bit channel needs eight calls to
    // reach zero.
    const uint32_t expected[] = {0x7F7F7F, 0x3F3F3F, 0x1F1F1F, 0x0F0F0F, 0x070707, 0x030303, 0x010101, 0};
    for (uint32_t value : expected) {
        halveFrame(frame, 2);
        EXPECT_EQ(frame[0], value);
    }
    // The dim pixel is gone after two calls, 0x010203 to 0x000101 to 0, and must stay at zero
    // through the other six.
    EXPECT_EQ(frame[1], 0u);
}

TEST(TimelineSteps, HalvingReachesEveryPixelOfTheCountAndNoOther)
{
    // Pixels are halved two at a time: an odd count leaves one on its own, and each pixel's low
    // bits must not reach its neighbour.
    for (int32_t count : {1, 2, 3, 5}) {
        SCOPED_TRACE(count);
        uint32_t frame[6] = {0xFFFFFF, 0x010101, 0x808080, 0xFEFEFE, 0x030201, 0xFFFFFF};
        // A plain shift of the whole word would turn 0x030201 into 0x018100, the red channel's low
        // bit landing on top of green. With the low bits cleared first it is 0x010100.
        const uint32_t halved[6] = {0x7F7F7F, 0x000000, 0x404040, 0x7F7F7F, 0x010100, 0x7F7F7F};
        const uint32_t before[6] = {0xFFFFFF, 0x010101, 0x808080, 0xFEFEFE, 0x030201, 0xFFFFFF};
        halveFrame(frame, count);
        // The largest count is 5, so at least one pixel past the end is there to show a write
        // beyond the count.
        for (int32_t i = 0; i < 6; ++i) EXPECT_EQ(frame[i], i < count ? halved[i] : before[i]) << i;
    }
}

TEST(TimelineSteps, CreditLinesFollowTheScreenHeight)
{
    const int32_t at240[5] = {10, 50, 90, 130, 170};
    // The 240-row positions scaled by 200 / 240 and truncated: 50 gives 41.67, so 41.
    const int32_t at200[5] = {8, 41, 75, 108, 141};
    for (uint32_t i = 0; i < 5; ++i) {
        screenHeight = 240;
        EXPECT_EQ(creditBaseY(i), at240[i]);
        screenHeight = 200;
        EXPECT_EQ(creditBaseY(i), at200[i]);
    }
}

TEST(TimelineSteps, PhasesDropTheFractionOfEveryAdvance)
{
    struct Case {
        float step;
        int32_t a, b, c, d;  // movement per frame of phases A, B, C and D
    };
    // Each phase moves by its rate x step, cut to a whole number every frame: at 0.25, rate 7
    // gives 1.75 and moves 1, while rate 3 gives 0.75 and never moves. Carrying the fraction over
    // would move the latter 3 in four frames.
    const Case cases[] = {{0.25f, 0, 1, 1, 0}, {0.75f, 2, 5, 3, 2}};
    for (const Case& c : cases) {
        int32_t a = 0, b = 10, cc = 90, d = 190;
        for (int frame = 1; frame <= 4; ++frame) {
            a = advancePhase(a, 3.0f, c.step);
            b = advancePhase(b, 7.0f, c.step);
            cc = advancePhase(cc, 5.0f, c.step);
            d = advancePhase(d, 3.0f, c.step);
            EXPECT_EQ(a, c.a * frame);
            EXPECT_EQ(b, 10 + c.b * frame);
            EXPECT_EQ(cc, 90 + c.c * frame);
            EXPECT_EQ(d, 190 + c.d * frame);
        }
    }
    // -3 + 0.75 is -2.25; rounding down would give -3 and leave the phase stuck.
    EXPECT_EQ(advancePhase(-3, 3.0f, 0.25f), -2);  // truncation toward zero
}

TEST(TimelineSteps, FlashesOnlyShowAtPositionsSeventeenAndEighteen)
{
    struct Case {
        float level, step;
        int32_t position;
        float expected;
    };
    // Outside the two positions the level is set to 0 whatever it was, not held. Inside them it
    // loses twice the step, so 0.3 - 0.5 is clamped to 0.
    const Case cases[] = {
        {64.0f, 0.25f, 16, 0.0f},   // before the flashes
        {64.0f, 0.25f, 19, 0.0f},   // after them
        {64.0f, 0.25f, 17, 63.5f},  // blendFrames then runs at level 63
        {64.0f, 0.0f, 18, 64.0f},   // only a zero step leaves 64
        {0.3f, 0.25f, 17, 0.0f},    // never negative
        {10.0f, 1.5f, 18, 7.0f},    // two units of level per unit of time
    };
    for (const Case& c : cases)
        EXPECT_EQ(fallenFlashLevel(c.level, c.step, c.position), c.expected)
            << c.level << " at position " << c.position << " after " << c.step;
}

TEST(TimelineSteps, TheFadeFallsBySeventhsFromPositionTwentySix)
{
    // Before position 26 the level passes through unchanged, however large the step.
    EXPECT_EQ(fallenFadeLevel(64.0f, 0.8f, 25), 64.0f);
    EXPECT_EQ(fallenFadeLevel(64.0f, 0.7f, 26), 63.9f);  // 64 - 0.7 / 7
    EXPECT_EQ(fallenFadeLevel(64.0f, 0.7f, 26), static_cast<float>(64.0f - 0.7f * 0.14285714285714285));
    EXPECT_EQ(fallenFadeLevel(7.0f, 3.5f, 27), 6.5f);  // 7 - 3.5 / 7
    EXPECT_EQ(fallenFadeLevel(0.05f, 0.8f, 27), 0.0f);
    // About 9 s of 60 frames of 50/60 units each bring 64 to 0.
    float level = 64.0f;
    int frames = 0;
    // The step of one 60 Hz refresh at rate 50 is 0.833, so a frame takes off 0.119 and 64 lasts
    // about 538 frames.
    const float step = static_cast<float>(1092 * 50.0 / 65536.0);
    while (level > 0.0f) {
        level = fallenFadeLevel(level, step, 26);
        ++frames;
    }
    EXPECT_NEAR(frames / 60.0, 8.96, 0.05);
}
