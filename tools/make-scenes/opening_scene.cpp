// The opening: three glowing wire objects in the dark, seen by a slow camera. Drawn as vertex
// glows and edge lines twice per frame over the previous frame halved. Position 0 begins at
// 200 and every position adds 192 (30 units per second); credits stand at the right during
// positions 2 and 3 (584..968), and the part ends at position 6 (1352).
#include <algorithm>

#include "keyframes.h"
#include "mesh_builders.h"
#include "scenes.h"

namespace {

constexpr double start = 200, rate = 30;
double at(double position) { return partTime(start, rate, 0, position); }

const Vec3 sphereAt = {-130, 90, 15};
const Vec3 knotAt = {0, 0, 0};
const Vec3 crystalAt = {140, 110, -5};

Vec3 cameraPosition(double t)
{
    // An orbit around the group that tightens: far and high during the intro, a slow turn
    // through the credits, then a faster, lower sweep that ends close to the knot.
    double turn = 0.0009 * t + 0.0016 * std::max(0.0, t - at(4)) * smoothStep(at(4), at(5.5), t);
    double angle = -1.9 + turn;
    double radius = 560 - 230 * smoothStep(at(0), at(2), t) - 160 * smoothStep(at(4), at(6.2), t);
    double height = 170 - 100 * smoothStep(at(0), at(2.5), t) - 45 * smoothStep(at(4.5), at(6.2), t);
    Vec3 centre = lerp({0, 60, 0}, knotAt, smoothStep(at(4), at(6), t));
    return centre + Vec3{radius * cosine(angle), radius * sine(angle), height};
}

Vec3 cameraFocus(double t)
{
    Vec3 group = {0, 60, 0};
    Vec3 a = lerp(group, sphereAt, smoothStep(at(1.5), at(2.4), t));
    Vec3 b = lerp(a, knotAt, smoothStep(at(3.2), at(4.2), t));
    return b;
}

Vec3 cameraTarget(double t)
{
    // While the credits are up the focus is held left of centre.
    Vec3 p = cameraPosition(t), f = cameraFocus(t);
    Vec3 view = f - p;
    Vec3 right = normalised(Vec3{view.y, -view.x, 0});
    double aside = 0.2 * length(view) * (smoothStep(at(1.8), at(2.2), t) - smoothStep(at(3.8), at(4.2), t));
    return f + right * aside;
}

} // namespace

SceneDesign openingScene()
{
    SceneDesign scene;
    scene.name = "opening";
    scene.startTime = 200;
    scene.unitsPerSecond = rate;

    std::vector<int32_t> positionFrames = mergedFrames({0}, spacedFrames(200, 1500, 16));
    std::vector<int32_t> targetFrames = mergedFrames({0}, spacedFrames(200, 1500, 12));
    scene.camera.position = keysFromCurve(cameraPosition, positionFrames);
    scene.camera.target = keysFromCurve(cameraTarget, targetFrames);
    scene.camera.spare = {constantKey(0)};
    scene.camera.fov = {constantKey(0.41887906)};

    ObjectDesign sphere{"lattice sphere", latticeSphere(58, 11, 8, 0.28), 0, {stillKey(sphereAt)},
                        {stillRotation(placementTurning(axisAngle({1, 0.3, 0}, 0.35)))}, {}};
    Mesh knot = torusKnot(2, 3, 38, 17, 8.5, 36, 6, false, 0);
    appendMesh(knot, transformed(crownDome(7, 16, 22), {}, 1, {0, 0, -8}));
    ObjectDesign knotObject{"trefoil and crown", knot, 0, {stillKey(knotAt)},
                            {stillRotation(placementTurning(axisAngle({0, 1, 0}, 0.25)))}, {}};
    ObjectDesign crystal{"tetrahedral star", tetrahedralCrystal(52, 9), 0, {stillKey(crystalAt)},
                         {stillRotation(placementTurning(axisAngle({0.2, 0.5, 1}, 0.6)))}, {}};
    scene.objects = {sphere, knotObject, crystal};
    return scene;
}
