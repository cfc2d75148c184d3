// Keyframe track evaluation: forward-only cursors, Hermite splines, quaternion Bezier curves
// and toggles. All arithmetic is done in double and rounded to float only where a value is kept.
#include "scene/tracks.h"

#include <cmath>

float hermiteBlend(float p0, float t0, float p1, float t1, float s)
{
    const double two = 2.0f;
    const double three = 3.0f;
    const double minusTwo = -2.0f;
    const double s1 = s;
    const double s2 = s1 * s1;
    const double s3 = s2 * s1;
    const double h00 = two * s3 - three * s2 + 1.0;
    const double h10 = s3 - two * s2 + s1;
    const double h01 = three * s2 + minusTwo * s3;
    const double h11 = s3 - s2;
    return static_cast<float>(h00 * p0 + h10 * t0 + h01 * p1 + h11 * t1);
}

void quatSlerp(const float q0[4], const float q1[4], float s, float result[4])
{
    const double d = (double)q0[0] * q1[0] + (double)q0[1] * q1[1] + (double)q0[2] * q1[2] + (double)q0[3] * q1[3];
    // The clamped cosine is kept as a float, so a d within half a float step of 1 becomes exactly
    // 1 and takes the linear branch below.
    const float g = d > 1.0 ? 1.0f : (d < -1.0 ? -1.0f : static_cast<float>(d));
    // No sign correction: a negative g gives an angle above 90 degrees and the long arc.
    const float theta = static_cast<float>(std::acos((double)g));
    if (theta == 0.0f) {
        const double w0 = 1.0 - (double)s;
        const double w1 = s;
        for (int c = 0; c < 4; ++c) result[c] = static_cast<float>(w0 * q0[c] + w1 * q1[c]);
        return;
    }
    // The two weights stay in double; only the blended components are stored.
    const double sinTheta = std::sin((double)theta);
    const double w0 = std::sin((1.0 - (double)s) * theta) / sinTheta;
    const double w1 = std::sin((double)s * theta) / sinTheta;
    for (int c = 0; c < 4; ++c) result[c] = static_cast<float>(q0[c] * w0 + q1[c] * w1);
}

namespace {

// Where a sample falls: on key `key` itself, or inside the segment from `key` to `key + 1`
// at parameter s.
struct Segment {
    int32_t key;
    bool between;
    float s;
};

// The cursor rule shared by every sampled track; moves the cursor forward by at most one key.
template <class Key>
Segment locateSegment(Track<Key>* track, float time)
{
    const int32_t n = track->keyCount;
    int32_t i = track->cursor;
    if (n == 1 || i == n - 1) return {i, false, 0.0f};
    if ((double)track->keys[i + 1].frame <= (double)time) track->cursor = ++i;
    if (i == n - 1) return {i, false, 0.0f};
    const Key& a = track->keys[i];
    const Key& b = track->keys[i + 1];
    // Not clamped: negative before keys[i], above 1 beyond keys[i + 1] while the cursor lags.
    const float s = static_cast<float>(((double)time - a.frame) / ((double)b.frame - a.frame));
    return {i, true, s};
}

}  // namespace

// A track without keys has nothing to sample; well-formed scenes have none (the loader's check
// refuses them), so these return a neutral value instead of reading out of bounds.

float sampleScalarTrack(Track<ScalarKey>* track, float time)
{
    if (track->keyCount <= 0) return 0.0f;
    const Segment at = locateSegment(track, time);
    const ScalarKey& a = track->keys[at.key];
    if (!at.between) return a.value;
    const ScalarKey& b = track->keys[at.key + 1];
    return hermiteBlend(a.value, a.outTangent, b.value, b.inTangent, at.s);
}

void sampleVec3Track(Track<Vec3Key>* track, float time, float result[3])
{
    if (track->keyCount <= 0) {
        for (int c = 0; c < 3; ++c) result[c] = 0.0f;
        return;
    }
    const Segment at = locateSegment(track, time);
    const Vec3Key& a = track->keys[at.key];
    if (!at.between) {
        for (int c = 0; c < 3; ++c) result[c] = a.value[c];
        return;
    }
    const Vec3Key& b = track->keys[at.key + 1];
    for (int c = 0; c < 3; ++c) result[c] = hermiteBlend(a.value[c], a.outTangent[c], b.value[c], b.inTangent[c], at.s);
}

void sampleRotationTrack(Track<RotationKey>* track, float time, float result[4])
{
    if (track->keyCount <= 0) {
        result[0] = 1.0f;
        result[1] = result[2] = result[3] = 0.0f;
        return;
    }
    const Segment at = locateSegment(track, time);
    const RotationKey& a = track->keys[at.key];
    if (!at.between) {
        for (int c = 0; c < 4; ++c) result[c] = a.value[c];
        return;
    }
    const RotationKey& b = track->keys[at.key + 1];
    const float s = at.s;
    // De Casteljau on the control polygon value, outControl, next inControl, next value; every
    // level is stored as float quaternions and nothing is normalised.
    float r1[4], r2[4], r3[4];
    quatSlerp(a.value, a.outControl, s, r1);
    quatSlerp(a.outControl, b.inControl, s, r2);
    quatSlerp(b.inControl, b.value, s, r3);
    float u1[4], u2[4];
    quatSlerp(r1, r2, s, u1);
    quatSlerp(r2, r3, s, u2);
    quatSlerp(u1, u2, s, result);
}

void stepToggleTrack(Track<ToggleKey>* track, float time)
{
    const int32_t i = track->cursor;
    if (i < track->keyCount && (double)track->keys[i].frame <= (double)time) {
        track->cursor = i + 1;
        track->hidden = !track->hidden;
    }
}
