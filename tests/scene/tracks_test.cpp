// Keyframe tracks: the cursor rule, Hermite blending, quaternion slerp and toggles.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "scene/tracks.h"

namespace {

template <class Key>
Track<Key> trackOf(std::vector<Key>& keys)
{
    return Track<Key>{static_cast<int32_t>(keys.size()), 0, 0, keys.empty() ? nullptr : keys.data()};
}

ScalarKey key(int32_t frame, float value, float inTangent = 0, float outTangent = 0)
{
    return ScalarKey{inTangent, frame, value, outTangent};
}

}  // namespace

TEST(HermiteBlend, TangentsAreUsedAsStored)
{
    // 0.5 x 0 + 0.125 x 10 + 0.5 x 1 - 0.125 x 0
    EXPECT_EQ(hermiteBlend(0.0f, 10.0f, 1.0f, 0.0f, 0.5f), 1.75f);
    EXPECT_EQ(hermiteBlend(3.0f, 7.0f, -2.0f, 5.0f, 0.0f), 3.0f);
    EXPECT_EQ(hermiteBlend(3.0f, 7.0f, -2.0f, 5.0f, 1.0f), -2.0f);
    // Extrapolated backwards at s = -0.5: weights 0, -1.125, 1, -0.375.
    EXPECT_EQ(hermiteBlend(0.0f, 10.0f, 1.0f, 0.0f, -0.5f), -10.25f);
}

TEST(ScalarTrack, OneKeyHoldsItsValueAndCursor)
{
    std::vector<ScalarKey> keys = {key(100, 4.5f, 9, 9)};
    Track<ScalarKey> track = trackOf(keys);
    for (float time : {-1000.0f, 0.0f, 100.0f, 1e6f}) {
        EXPECT_EQ(sampleScalarTrack(&track, time), 4.5f);
        EXPECT_EQ(track.cursor, 0);
    }
}

TEST(ScalarTrack, InterpolatesTheSegmentWithOutAndInTangents)
{
    std::vector<ScalarKey> keys = {key(0, 0.0f, 99.0f, 10.0f), key(100, 1.0f, 0.0f, 99.0f)};
    Track<ScalarKey> track = trackOf(keys);
    EXPECT_EQ(sampleScalarTrack(&track, 50.0f), 1.75f);
    EXPECT_EQ(track.cursor, 0);
}

TEST(ScalarTrack, TimeBeforeTheFirstKeyExtrapolatesBackwards)
{
    std::vector<ScalarKey> keys = {key(0, 0.0f, 0.0f, 10.0f), key(100, 1.0f)};
    Track<ScalarKey> track = trackOf(keys);
    EXPECT_EQ(sampleScalarTrack(&track, -50.0f), -10.25f);
    EXPECT_EQ(track.cursor, 0);
}

TEST(ScalarTrack, CursorCatchesUpOneKeyPerCallAndNeverMovesBack)
{
    // Zero tangents: at s = 1.5 the basis weights are 1 for P0 and 0 for P1, so segment 1 gives
    // 20 (segment 0 at s = 2.5, with the cursor left behind, would give -115).
    std::vector<ScalarKey> keys = {key(0, 10.0f), key(100, 20.0f), key(200, 30.0f)};
    Track<ScalarKey> track = trackOf(keys);

    struct Call {
        float time;
        int32_t cursorAfter;
        float value;
    };
    const Call calls[] = {
        {250.0f, 1, 20.0f},  // segment 1 extrapolated at s = 1.5
        {250.0f, 2, 30.0f},  // last key reached
        {50.0f, 2, 30.0f},   // time went back; the cursor does not
        {-10.0f, 2, 30.0f},
    };
    for (const Call& call : calls) {
        EXPECT_EQ(sampleScalarTrack(&track, call.time), call.value) << "time " << call.time;
        EXPECT_EQ(track.cursor, call.cursorAfter) << "time " << call.time;
    }
}

TEST(ScalarTrack, KeyFrameReachedExactlyMovesTheCursor)
{
    std::vector<ScalarKey> keys = {key(0, 10.0f), key(100, 20.0f), key(200, 30.0f)};
    Track<ScalarKey> track = trackOf(keys);
    EXPECT_EQ(sampleScalarTrack(&track, 100.0f), 20.0f);  // segment 1 at s = 0
    EXPECT_EQ(track.cursor, 1);
    sampleScalarTrack(&track, 199.99f);
    EXPECT_EQ(track.cursor, 1);
}

TEST(ScalarTrack, SegmentParameterIsRoundedToFloat)
{
    // s = 1/3 rounded to float; the weight of P1 is 3s^2 - 2s^3 at that float.
    std::vector<ScalarKey> keys = {key(0, 0.0f), key(3, 1.0f)};
    Track<ScalarKey> track = trackOf(keys);
    const double s = static_cast<float>(1.0 / 3.0);
    EXPECT_EQ(sampleScalarTrack(&track, 1.0f), static_cast<float>(3.0 * s * s - 2.0 * s * s * s));
}

TEST(ScalarTrack, FlatTangentsFollowTheSmoothstepWorkedOutByHand)
{
    // From 0 to 1 over frames 0 to 4 with flat tangents, the value is 3s^2 - 2s^3.
    struct Case {
        float time, value;
    };
    const Case cases[] = {
        {0.0f, 0.0f},      // the first key
        {1.0f, 0.15625f},  // s = 1/4: 3/16 - 2/64
        {2.0f, 0.5f},      // s = 1/2: 3/4 - 1/4
        {3.0f, 0.84375f},  // s = 3/4: 27/16 - 54/64
        {4.0f, 1.0f},      // the second key
    };
    for (const Case& c : cases) {
        std::vector<ScalarKey> keys = {key(0, 0.0f), key(4, 1.0f)};
        Track<ScalarKey> track = trackOf(keys);
        EXPECT_EQ(sampleScalarTrack(&track, c.time), c.value) << "at " << c.time;
    }
}

TEST(Vec3Track, EachComponentUsesItsOwnValueAndTangents)
{
    std::vector<Vec3Key> keys = {
        Vec3Key{{9, 9, 9}, 0, {0, 1, 2}, {10, 0, -4}},
        Vec3Key{{0, 0, 8}, 100, {1, 1, 2}, {9, 9, 9}},
    };
    Track<Vec3Key> track = trackOf(keys);
    float result[3];
    sampleVec3Track(&track, 50.0f, result);
    EXPECT_EQ(result[0], 1.75f);               // 1.25 + 0.5
    EXPECT_EQ(result[1], 1.0f);                // constant
    EXPECT_EQ(result[2], 2.0f - 0.5f - 1.0f);  // 2 - 0.125 x 4 - 0.125 x 8
}

TEST(QuatSlerp, QuarterTurnHalfway)
{
    const float q0[4] = {1, 0, 0, 0};
    const float q1[4] = {0, 1, 0, 0};
    float result[4];
    quatSlerp(q0, q1, 0.5f, result);
    EXPECT_EQ(result[0], 0x1.6a09e6p-1f);  // 0.7071068
    EXPECT_EQ(result[1], 0x1.6a09e6p-1f);
    EXPECT_EQ(result[2], 0.0f);
    EXPECT_EQ(result[3], 0.0f);
}

TEST(QuatSlerp, NegativeCosineTakesTheLongArc)
{
    // arccos(-0.6) exceeds 90 degrees and q1 is not negated: halfway lies between q0 and q1
    // themselves, (q0 + q1) / (2 cos(theta / 2)), not on the short arc towards -q1.
    const float q0[4] = {1, 0, 0, 0};
    const float q1[4] = {-0.6f, 0, 0.8f, 0};
    float result[4];
    quatSlerp(q0, q1, 0.5f, result);
    EXPECT_NEAR(result[0], 0.4f / std::sqrt(0.8f), 1e-6);
    EXPECT_EQ(result[1], 0.0f);
    EXPECT_NEAR(result[2], 0.8f / std::sqrt(0.8f), 1e-6);
    EXPECT_EQ(result[3], 0.0f);
}

TEST(QuatSlerp, ZeroAngleIsLinearForEveryParameter)
{
    const float q[4] = {1, 0, 0, 0};
    for (float s : {0.0f, 0.3f, 1.0f, 2.5f, -1.0f}) {
        float result[4];
        quatSlerp(q, q, s, result);
        EXPECT_EQ(result[0], 1.0f) << s;
        EXPECT_EQ(result[1], 0.0f) << s;
        EXPECT_EQ(result[2], 0.0f) << s;
        EXPECT_EQ(result[3], 0.0f) << s;
    }
}

TEST(QuatSlerp, CosineAboveOneIsClampedToTheLinearForm)
{
    // Non-unit inputs: d = 2 would make arccos undefined without the clamp.
    const float q0[4] = {2, 0, 0, 0};
    const float q1[4] = {1, 0, 0, 0};
    float result[4];
    quatSlerp(q0, q1, 0.25f, result);
    EXPECT_EQ(result[0], 1.75f);
    EXPECT_EQ(result[1], 0.0f);
}

TEST(RotationTrack, BlendsValueOutControlNextInControlAndNextValue)
{
    // Control points evenly spaced on one great circle make the curve turn uniformly: at s the
    // result is the rotation by s times the whole angle. The unused controls (the first key's
    // inControl, the last key's outControl) are set far off so a mix-up shows.
    const double angle = 1.2;
    auto along = [&](double fraction) {
        return std::vector<float>{static_cast<float>(std::cos(angle * fraction)),
                                  static_cast<float>(std::sin(angle * fraction)), 0.0f, 0.0f};
    };
    std::vector<RotationKey> keys(2);
    const std::vector<float> q0 = along(0), q1 = along(1.0 / 3), q2 = along(2.0 / 3), q3 = along(1);
    const float far[4] = {0, 0, 0, 1};
    for (int c = 0; c < 4; ++c) {
        keys[0].inControl[c] = far[c];
        keys[0].value[c] = q0[c];
        keys[0].outControl[c] = q1[c];
        keys[1].inControl[c] = q2[c];
        keys[1].value[c] = q3[c];
        keys[1].outControl[c] = far[c];
    }
    keys[0].frame = 0;
    keys[1].frame = 100;
    Track<RotationKey> track = trackOf(keys);

    float result[4];
    sampleRotationTrack(&track, 25.0f, result);
    EXPECT_NEAR(result[0], std::cos(angle * 0.25), 1e-6);
    EXPECT_NEAR(result[1], std::sin(angle * 0.25), 1e-6);
    EXPECT_NEAR(result[2], 0.0, 1e-7);
    EXPECT_NEAR(result[3], 0.0, 1e-7);

    sampleRotationTrack(&track, 100.0f, result);  // last key: its value exactly
    EXPECT_EQ(track.cursor, 1);
    for (int c = 0; c < 4; ++c) EXPECT_EQ(result[c], q3[c]);
}

TEST(ToggleTrack, FlipsOnceForEveryKeyPassed)
{
    std::vector<ToggleKey> keys = {{0}, {10}};
    Track<ToggleKey> track = trackOf(keys);
    stepToggleTrack(&track, 20.0f);
    EXPECT_EQ(track.cursor, 1);
    EXPECT_TRUE(track.hidden);
    stepToggleTrack(&track, 20.0f);
    EXPECT_EQ(track.cursor, 2);
    EXPECT_FALSE(track.hidden);
    stepToggleTrack(&track, 20.0f);
    stepToggleTrack(&track, 1e6f);
    EXPECT_EQ(track.cursor, 2);
    EXPECT_FALSE(track.hidden);
}

TEST(ToggleTrack, RisingTimeHidesShowsAndHidesAgain)
{
    std::vector<ToggleKey> keys = {{0}, {1344}, {2076}};
    Track<ToggleKey> track = trackOf(keys);
    struct Step {
        float time;
        bool hidden;
    };
    const Step steps[] = {{0, true}, {1343.9f, true}, {1344, false}, {2000, false}, {2076, true}, {3000, true}};
    for (const Step& step : steps) {
        stepToggleTrack(&track, step.time);
        EXPECT_EQ(track.hidden != 0, step.hidden) << "time " << step.time;
    }
}

TEST(ToggleTrack, EmptyTrackNeverFlips)
{
    Track<ToggleKey> track = {0, 0, 0, nullptr};
    stepToggleTrack(&track, 1e9f);
    EXPECT_EQ(track.cursor, 0);
    EXPECT_FALSE(track.hidden);
}
