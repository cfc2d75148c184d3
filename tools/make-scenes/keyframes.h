// Keys from smooth functions of time, and the show's own way of evaluating them, for checks
// and previews.
#pragma once
#include <functional>
#include <vector>

#include "scene_description.h"

using Vec3Curve = std::function<Vec3(double)>;
using QuatCurve = std::function<Quat(double)>;

// Keys at the given frames. Tangents are per segment (the spline's s runs 0..1 over a
// segment), so each is the curve's velocity times the length of the segment it serves.
std::vector<Vec3KeyDesign> keysFromCurve(const Vec3Curve& curve, const std::vector<int32_t>& frames);

// Rotation keys whose control quaternions lie a third of the way along the curve's own
// direction: the slerp construction then follows the curve, long arcs included.
std::vector<RotationKeyDesign> rotationKeysFromCurve(const QuatCurve& curve, const std::vector<int32_t>& frames);

Vec3KeyDesign stillKey(Vec3 value);
RotationKeyDesign stillRotation(Quat value);
ScalarKeyDesign constantKey(double value);

// count frames from first to last, evenly spaced and rounded, plus the extra frames, sorted.
std::vector<int32_t> spacedFrames(int32_t first, int32_t last, int count);
std::vector<int32_t> mergedFrames(std::vector<int32_t> a, const std::vector<int32_t>& b);

// Evaluation as the show does it (cursor-free: the segment holding t), in double precision.
Vec3 evaluateVec3(const std::vector<Vec3KeyDesign>& keys, double t);
Quat evaluateRotation(const std::vector<RotationKeyDesign>& keys, double t);
Quat slerpUncorrected(Quat a, Quat b, double s);

// A smooth curve through the given (time, point) pairs, sorted by time: a cubic Hermite spline
// whose velocity at each inner point is the secant of its neighbours; held before the first and
// after the last point.
struct Waypoint {
    double time;
    Vec3 point;
};
Vec3Curve throughWaypoints(std::vector<Waypoint> points);
// The same for one value.
std::function<double(double)> throughValues(std::vector<std::pair<double, double>> values);
