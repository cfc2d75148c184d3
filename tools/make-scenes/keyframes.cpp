/*
 * Samples smooth curves into keys and evaluates such keys again. Slopes come from central
 * differences and are stored already multiplied by the length of the segment they serve, so the
 * evaluators need only the fraction s between two neighbouring keys. Segment lengths are divisors
 * there, so frames must ascend without duplicates, which mergedFrames ensures.
 */
#include "keyframes.h"

#include <algorithm>

static Vec3 velocity(const Vec3Curve& curve, double t)
{
    // The curve is read a quarter unit either side of t, so it must be defined slightly beyond the
    // first and last frames.
    const double h = 0.25;
    return (curve(t + h) - curve(t - h)) * (1.0 / (2 * h));
}

std::vector<Vec3KeyDesign> keysFromCurve(const Vec3Curve& curve, const std::vector<int32_t>& frames)
{
    std::vector<Vec3KeyDesign> keys;
    for (size_t i = 0; i < frames.size(); ++i) {
        double t = frames[i];
        Vec3 v = velocity(curve, t);
        // An end key lacks a segment on one side and borrows the length of the other; a lone key
        // uses 1. With frames 0, 100, 300 the middle key gets v * 100 in and v * 200 out.
        double before = i > 0 ? t - frames[i - 1] : (frames.size() > 1 ? frames[1] - t : 1.0);
        double after = i + 1 < frames.size() ? frames[i + 1] - t : before;
        keys.push_back({frames[i], curve(t), v * before, v * after});
    }
    return keys;
}

// The point reached from q by moving along the great circle with initial direction d (a 4D
// tangent at q) through the angle |d|.
static Quat moveAlong(Quat q, Quat d)
{
    // Dropping the part of d along q keeps the step on the unit sphere, provided q has unit
    // length.
    Quat tangent = d - q * dot(d, q);
    double angle = length(tangent);
    if (angle < 1e-12) return q;
    return q * cosine(angle) + tangent * (sine(angle) / angle);
}

std::vector<RotationKeyDesign> rotationKeysFromCurve(const QuatCurve& curve, const std::vector<int32_t>& frames)
{
    std::vector<RotationKeyDesign> keys;
    const double h = 0.25;
    for (size_t i = 0; i < frames.size(); ++i) {
        double t = frames[i];
        Quat q = curve(t);
        Quat rate = (curve(t + h) - curve(t - h)) * (1.0 / (2 * h));
        double before = i > 0 ? t - frames[i - 1] : 1.0;
        double after = i + 1 < frames.size() ? frames[i + 1] - t : 1.0;
        // A cubic's end slope is three times the step to its next control point, hence the thirds.
        // The curve must not jump between q and -q, or the difference becomes a huge rate.
        keys.push_back({frames[i], q, moveAlong(q, rate * (-before / 3)), moveAlong(q, rate * (after / 3))});
    }
    return keys;
}

Vec3KeyDesign stillKey(Vec3 value) { return {0, value, {}, {}}; }
RotationKeyDesign stillRotation(Quat value) { return {0, value, value, value}; }
ScalarKeyDesign constantKey(double value) { return {0, value, 0, 0}; }

std::vector<int32_t> spacedFrames(int32_t first, int32_t last, int count)
{
    std::vector<int32_t> frames;
    // count must be at least 2, as it divides by count - 1. From 0 to 10 in 5 gives 0, 3, 5, 8,
    // 10.
    for (int i = 0; i < count; ++i)
        frames.push_back(static_cast<int32_t>(std::lround(first + (double)(last - first) * i / (count - 1))));
    return frames;
}

std::vector<int32_t> mergedFrames(std::vector<int32_t> a, const std::vector<int32_t>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    std::sort(a.begin(), a.end());
    // unique drops only neighbouring equals, so the sort has to come first.
    a.erase(std::unique(a.begin(), a.end()), a.end());
    return a;
}

template <class Key>
static size_t segmentOf(const std::vector<Key>& keys, double t)
{
    // Keys must not be empty. A time on a key picks the segment starting there; one before the
    // first key picks segment 0 with a negative s.
    size_t i = 0;
    while (i + 1 < keys.size() && keys[i + 1].frame <= t) ++i;
    return i;
}

static double hermite(double p0, double t0, double p1, double t1, double s)
{
    double s2 = s * s, s3 = s2 * s;
    return (2 * s3 - 3 * s2 + 1) * p0 + (s3 - 2 * s2 + s) * t0 + (3 * s2 - 2 * s3) * p1 + (s3 - s2) * t1;
}

Vec3 evaluateVec3(const std::vector<Vec3KeyDesign>& keys, double t)
{
    size_t i = segmentOf(keys, t);
    if (i + 1 >= keys.size()) return keys[i].value;
    const Vec3KeyDesign& a = keys[i];
    const Vec3KeyDesign& b = keys[i + 1];
    double s = (t - a.frame) / (b.frame - a.frame);
    return {hermite(a.value.x, a.outTangent.x, b.value.x, b.inTangent.x, s),
            hermite(a.value.y, a.outTangent.y, b.value.y, b.inTangent.y, s),
            hermite(a.value.z, a.outTangent.z, b.value.z, b.inTangent.z, s)};
}

Quat slerpUncorrected(Quat a, Quat b, double s)
{
    // The sign of b is left alone even when d is negative, so long arcs stay long.
    double d = std::clamp(dot(a, b), -1.0, 1.0);
    double theta = arcCosine(d);
    if (theta == 0) return a * (1 - s) + b * s;
    double k = 1 / sine(theta);
    return a * (sine((1 - s) * theta) * k) + b * (sine(s * theta) * k);
}

Quat evaluateRotation(const std::vector<RotationKeyDesign>& keys, double t)
{
    size_t i = segmentOf(keys, t);
    if (i + 1 >= keys.size()) return keys[i].value;
    const RotationKeyDesign& a = keys[i];
    const RotationKeyDesign& b = keys[i + 1];
    double s = (t - a.frame) / (b.frame - a.frame);
    Quat r1 = slerpUncorrected(a.value, a.outControl, s);
    Quat r2 = slerpUncorrected(a.outControl, b.inControl, s);
    Quat r3 = slerpUncorrected(b.inControl, b.value, s);
    // Repeated slerps reduce four quaternions to one. r1 can be overwritten first because the next
    // line needs only the old r2 and r3.
    r1 = slerpUncorrected(r1, r2, s);
    r2 = slerpUncorrected(r2, r3, s);
    return slerpUncorrected(r1, r2, s);
}

Vec3Curve throughWaypoints(std::vector<Waypoint> points)
{
    return [points](double t) {
        size_t n = points.size();
        if (t <= points[0].time) return points[0].point;
        if (t >= points[n - 1].time) return points[n - 1].point;
        size_t i = 0;
        while (points[i + 1].time < t) ++i;
        auto velocity = [&](size_t k) {
            // Zero velocity at both ends joins the held values without a kink.
            if (k == 0 || k + 1 == n) return Vec3{};
            return (points[k + 1].point - points[k - 1].point) * (1.0 / (points[k + 1].time - points[k - 1].time));
        };
        double span = points[i + 1].time - points[i].time;
        double s = (t - points[i].time) / span;
        Vec3 t0 = velocity(i) * span, t1 = velocity(i + 1) * span;
        double s2 = s * s, s3 = s2 * s;
        return points[i].point * (2 * s3 - 3 * s2 + 1) + t0 * (s3 - 2 * s2 + s) +
               points[i + 1].point * (3 * s2 - 2 * s3) + t1 * (s3 - s2);
    };
}

std::function<double(double)> throughValues(std::vector<std::pair<double, double>> values)
{
    std::vector<Waypoint> points;
    for (auto [t, v] : values) points.push_back({t, {v, 0, 0}});
    Vec3Curve curve = throughWaypoints(points);
    return [curve](double t) { return curve(t).x; };
}
