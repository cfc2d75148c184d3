// The opening: three glowing wire objects in the dark, seen by a slow camera. Drawn as vertex
// glows and edge lines twice per frame over the previous frame halved. Position 0 begins at
// 200 and every position adds 192 (30 units per second); credits stand at the right during
// positions 2 and 3 (584..968), and the part ends at position 6 (1352).
#include "keyframes.h"
#include "mesh_builders.h"
#include "scenes.h"

namespace {

constexpr double rate = 30;

const Vec3 sphereAt = {-170, 0, 0};
const Vec3 crystalAt = {170, 0, 0};
const Vec3 knotAt = {0, 260, 0};

// The camera comes in from the south, near enough from the first seconds for the group to fill
// the picture, rounds the sphere while the credits stand on the right
// (the sphere held on the left, the other two out of view behind it), crosses to the crystal
// in position 4, then sweeps round the knot through position 5, far enough back that the knot
// stands alone rather than crowding the picture.
const Vec3Curve cameraPosition = throughWaypoints({
    {0, {-150, -900, 320}},
    {200, {-70, -400, 170}},
    {300, {-80, -330, 150}},
    {400, {-170, -250, 130}},
    {500, {-370, -60, 105}},
    {584, {-369, 115, 70}},
    {680, {-326, 156, 65}},
    {776, {-275, 182, 60}},
    {872, {-230, 196, 55}},
    {968, {-187, 199, 50}},
    {1064, {30, 170, 50}},
    {1160, {260, 160, 50}},
    {1224, {200, 400, 45}},
    {1288, {0, 540, 60}},
    {1352, {-200, 420, 45}},
    {1420, {-80, 200, 20}},
    {1500, {50, 150, 20}},
});

// Where the camera looks: the whole group, the sphere (pushed to the left of the picture by
// looking past it on the right), the crystal, the knot.
Vec3 heldLeft(Vec3 focus, double t)
{
    Vec3 view = focus - cameraPosition(t);
    Vec3 right = normalised(Vec3{view.y, -view.x, 0});
    return focus + right * (0.25 * length(view));
}

Vec3Curve cameraTarget()
{
    const Vec3 group = {0, 87, 0};
    std::vector<Waypoint> points = {{0, group}, {200, group}, {400, lerp(group, sphereAt, 0.5)}};
    for (double t : {584.0, 680.0, 776.0, 872.0, 940.0}) points.push_back({t, heldLeft(sphereAt, t)});
    points.push_back({1030, crystalAt});
    points.push_back({1130, lerp(crystalAt, knotAt, 0.2)});
    points.push_back({1230, knotAt});
    points.push_back({1352, knotAt});
    points.push_back({1500, knotAt});
    return throughWaypoints(points);
}

}  // namespace

SceneDesign openingScene()
{
    SceneDesign scene;
    scene.name = "opening";
    scene.startTime = 200;
    scene.unitsPerSecond = rate;

    scene.camera.position = keysFromCurve(
        cameraPosition, {0, 200, 300, 400, 500, 584, 680, 776, 872, 968, 1064, 1160, 1224, 1288, 1352, 1420, 1500});
    scene.camera.target =
        keysFromCurve(cameraTarget(), {0, 200, 400, 584, 680, 776, 872, 940, 1030, 1130, 1230, 1352, 1500});
    scene.camera.spare = {constantKey(0)};
    scene.camera.fov = {constantKey(0.41887906)};

    ObjectDesign sphere{"lattice sphere",
                        latticeSphere(62, 11, 8, 0.28),
                        0,
                        {stillKey(sphereAt)},
                        {stillRotation(placementTurning(axisAngle({1, 0.3, 0}, 0.35)))},
                        {}};
    Mesh knot = torusKnot(2, 3, 56, 24, 7, 36, 6, false, 0);
    appendMesh(knot, transformed(crownDome(7, 18, 26), {}, 1, {0, 0, -10}));
    ObjectDesign knotObject{"trefoil and crown",
                            knot,
                            0,
                            {stillKey(knotAt)},
                            {stillRotation(placementTurning(axisAngle({0, 1, 0}, 0.25)))},
                            {}};
    ObjectDesign crystal{"tetrahedral star",
                         tetrahedralCrystal(60, 9),
                         0,
                         {stillKey(crystalAt)},
                         {stillRotation(placementTurning(axisAngle({0.2, 0.5, 1}, 0.6)))},
                         {}};
    scene.objects = {sphere, knotObject, crystal};
    return scene;
}
