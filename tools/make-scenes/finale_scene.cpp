// The finale: two large knots turning in counterpoint, a cube frame tumbling above them and a
// few small pieces, circled by a slow camera. Position 19 begins at 1300 and every position adds
// 320 (50 units per second): trails until 1940, edge lines from 1940 to row 31 of position 23
// (2735), texts from 3220, the fade from 3540 to about 3990.
#include "keyframes.h"
#include "mesh_builders.h"
#include "scenes.h"

namespace {

constexpr double start = 1300, rate = 50;
double at(double position, double row = 0) { return partTime(start, rate, 19, position, row); }

Vec3 cameraPosition(double t)
{
    double angle = 0.6 + 0.0011 * (t - start);
    double radius = 330 - 90 * smoothStep(at(19), at(22), t) + 200 * smoothStep(at(25), at(27.5), t);
    double height = 120 - 60 * smoothStep(at(19), at(23), t) + 110 * smoothStep(at(25), at(27.5), t);
    return {radius * cosine(angle), radius * sine(angle), height};
}

Vec3 cameraTarget(double t) { return Vec3{0, 0, 15} + Vec3{0, 0, -10} * smoothStep(at(20), at(23), t); }

// A steady turn about an axis that itself slowly swings round: the keys take it in steps of
// up to about 240 degrees, the longer ones through the long arc.
Quat tumbling(double t, Vec3 axis, Vec3 drift, double speed, double driftSpeed)
{
    double a = speed * (t - start);
    Quat spin = axisAngle(axis, a);
    Quat swing = axisAngle(drift, driftSpeed * (t - start));
    return multiply(swing, spin);
}

} // namespace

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

    auto frameTurn = [](double t) { return placementTurning(tumbling(t, {1, 1, 0}, {0, 0, 1}, 0.0075, 0.001)); };
    auto knotA = [](double t) { return placementTurning(tumbling(t, {0, 0, 1}, {1, 0, 0}, 0.006, 0.0009)); };
    auto knotB = [](double t) { return placementTurning(tumbling(t, {0, 0, -1}, {0, 1, 0}, 0.0055, 0.0011)); };

    Mesh pieces;
    for (int i = 0; i < 4; ++i)
        appendMesh(pieces, transformed(tetrahedron(9), axisAngle({1, 1, 1}, i * 1.3), 1,
                                       {22.0 * cosine(i * pi / 2), 22.0 * sine(i * pi / 2), 0}));
    Mesh crystals = spindleCrystal(8, 22);
    appendMesh(crystals, transformed(spindleCrystal(6, 16), axisAngle({0, 1, 0}, 0.6), 1, {20, 0, -6}));

    scene.objects = {
        {"spindle", twistedSpindle(12, 30, 6, 0.4), 0, {stillKey({-160, 90, 40})}, {stillRotation({})}, {0, 1300}},
        {"crystals", crystals, 0, {stillKey({60, -150, -75})}, {stillRotation({})}, {0, 1300}},
        {"cube frame", cubeFrame(40, 4), 0, {stillKey({0, 0, 110})},
         rotationKeysFromCurve(frameTurn, mergedFrames({0}, spacedFrames(1200, 4300, 7))), {0, 1300}},
        {"tetrahedra", pieces, 1, {stillKey({120, 130, -40})}, {stillRotation({})}, {0, 1940, 3220}},
        {"obelisk", tower(10, 5, 80, 5, 0.3), 0, {stillKey({-140, -120, -60})}, {stillRotation({})}, {0, 1940, 3220}},
        {"knot", torusKnot(2, 3, 52, 22, 10, 39, 6, true, 0), 1, {stillKey({-85, 0, 0})},
         rotationKeysFromCurve(knotA, mergedFrames({0}, spacedFrames(1200, 4300, 13))), {0, 1300, 4250}},
        {"knot", torusKnot(2, 5, 50, 18, 8, 39, 6, true, 0), 1, {stillKey({85, 0, 0})},
         rotationKeysFromCurve(knotB, mergedFrames({0}, spacedFrames(1200, 4300, 13))), {0, 1300, 4200, 4250, 4300}},
    };
    const Vec3 lightAt[7] = {{-520, 480, 200}, {560, 430, 150}, {-470, -520, 120}, {540, -470, 220},
                             {0, 30, 420}, {0, 600, -70}, {0, -600, 0}};
    for (int i = 0; i < 7; ++i) scene.lights.push_back({i < 4 ? 64 : 48, {stillKey(lightAt[i])}});
    return scene;
}
