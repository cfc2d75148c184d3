// The finale: two large knots turning in counterpoint, a cube frame tumbling above them and a
// few small pieces, circled by the camera. Position 19 begins at 1300 and every position adds
// 320 (50 units per second): trails until 1940, while the knots and the frame spin fast and the
// camera swings round, so that they leave trails; edge lines from 1940 to row 31 of position 23
// (2735); texts from 3220, when the cube frame goes out and the camera has drawn back to hold the
// knots under the words; the fade from 3540 to about 3990.
#include "keyframes.h"
#include "mesh_builders.h"
#include "scenes.h"

namespace {

constexpr double start = 1300, rate = 50;
double at(double position, double row = 0) { return partTime(start, rate, 19, position, row); }

// Turned through fast while the trails are drawn (19 and 20), slowly after: the angle grows
// at fast per unit from 1200 and eases down to slow over 1880..2000.
double turnedAngle(double t, double fast, double slow)
{
    return fast * (smoothStepIntegral(1200, 1290, t) - smoothStepIntegral(1880, 2000, t)) +
           slow * smoothStepIntegral(1880, 2000, t);
}

// The camera swings round the group while the trails are drawn, then circles slowly; from the
// texts on (3220) it draws back a little and looks above the group, so the knots sit, still
// large, in the lower part of the picture, under the words.
double pullBack(double t) { return smoothStep(at(24.6), at(25.6), t); }

Vec3 cameraPosition(double t)
{
    double angle = 0.6 + 0.0011 * (t - start) + turnedAngle(t, 0.0045, 0) - 0.0045 * 55;
    double radius = 255 - 70 * smoothStep(at(19), at(22), t) + 70 * pullBack(t);
    double height = 120 - 60 * smoothStep(at(19), at(23), t) + 20 * pullBack(t);
    return {radius * cosine(angle), radius * sine(angle), height};
}

Vec3 cameraTarget(double t)
{
    return Vec3{0, 0, 15} + Vec3{0, 0, -10} * smoothStep(at(20), at(23), t) + Vec3{0, 0, 128} * pullBack(t);
}

// A turn about an axis that itself slowly swings round; keyed densely while it is fast, so that
// no segment turns through much more than 240 degrees.
Quat tumbling(double t, Vec3 axis, Vec3 drift, double fast, double slow, double driftSpeed)
{
    Quat spin = axisAngle(axis, turnedAngle(t, fast, slow));
    Quat swing = axisAngle(drift, driftSpeed * (t - start));
    return multiply(swing, spin);
}

}  // namespace

SceneDesign finaleScene()
{
    SceneDesign scene;
    scene.name = "finale";
    scene.startTime = 1300;
    scene.unitsPerSecond = rate;

    scene.camera.position = keysFromCurve(cameraPosition, mergedFrames({0}, spacedFrames(1200, 4300, 22)));
    scene.camera.target = keysFromCurve(cameraTarget, mergedFrames({0}, spacedFrames(1200, 4300, 17)));
    scene.camera.spare = {constantKey(0)};
    scene.camera.fov = {constantKey(0.66977018)};

    auto frameTurn = [](double t) { return placementTurning(tumbling(t, {1, 1, 0}, {0, 0, 1}, 0.018, 0.0028, 0.001)); };
    auto knotA = [](double t) { return placementTurning(tumbling(t, {0, 0, 1}, {1, 0, 0}, 0.03, 0.0045, 0.0009)); };
    auto knotB = [](double t) { return placementTurning(tumbling(t, {0, 0, -1}, {0, 1, 0}, 0.028, 0.0042, 0.0011)); };
    // Keys every 80 units through the trails, then far apart.
    const std::vector<int32_t> knotFrames = {0,    1200, 1300, 1380, 1460, 1540, 1620,
                                             1700, 1780, 1860, 1940, 2700, 3500, 4300};
    const std::vector<int32_t> frameFrames = {0, 1200, 1300, 1480, 1660, 1840, 3000, 4300};

    Mesh pieces;
    for (int i = 0; i < 4; ++i)
        appendMesh(pieces, transformed(tetrahedron(9), axisAngle({1, 1, 1}, i * 1.3), 1,
                                       {22.0 * cosine(i * pi / 2), 22.0 * sine(i * pi / 2), 0}));
    Mesh crystals = spindleCrystal(8, 22);
    appendMesh(crystals, transformed(spindleCrystal(6, 16), axisAngle({0, 1, 0}, 0.6), 1, {20, 0, -6}));

    scene.objects = {
        {"spindle", twistedSpindle(12, 30, 6, 0.4), 0, {stillKey({-160, 90, 40})}, {stillRotation({})}, {0, 1300}},
        {"crystals", crystals, 0, {stillKey({60, -150, -75})}, {stillRotation({})}, {0, 1300}},
        {"cube frame",
         cubeFrame(40, 4),
         0,
         {stillKey({0, 0, 110})},
         rotationKeysFromCurve(frameTurn, frameFrames),
         {0, 1300, 3220}},
        {"tetrahedra", pieces, 1, {stillKey({120, 130, -40})}, {stillRotation({})}, {0, 1940, 3220}},
        {"obelisk", tower(10, 5, 80, 5, 0.3), 0, {stillKey({-140, -120, -60})}, {stillRotation({})}, {0, 1940, 3220}},
        {"knot",
         torusKnot(2, 3, 52, 22, 10, 39, 6, true, 0),
         1,
         {stillKey({-85, 0, 0})},
         rotationKeysFromCurve(knotA, knotFrames),
         {0, 1300, 4250}},
        {"knot",
         torusKnot(2, 5, 50, 18, 8, 39, 6, true, 0),
         1,
         {stillKey({85, 0, 0})},
         rotationKeysFromCurve(knotB, knotFrames),
         {0, 1300, 4200, 4250}},
    };
    const Vec3 lightAt[7] = {{-520, 480, 200}, {560, 430, 150}, {-470, -520, 120}, {540, -470, 220},
                             {0, 30, 420},     {0, 600, -70},   {0, -600, 0}};
    for (int i = 0; i < 7; ++i) scene.lights.push_back({i < 4 ? 64 : 48, {stillKey(lightAt[i])}});
    return scene;
}
