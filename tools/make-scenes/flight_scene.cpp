// The flight: the camera follows a course round a wide loop and back through its opening gates,
// among small objects that the music brings in, while a bright light moves across the far sky.
// Position 6 begins at 500 and every position adds 480 (75 units per second): the beat starts at
// 500 between two towers, then passes the blocks and the crystals; position 7 (980) raises the
// three gates one beat after another, position 8 (1460) the arch and the shard cluster, the
// hit of position 9 (1940) brings the swarm, the rings and the blinking shards, position 10
// (2420) the pillars; the way back passes the spheres and the towers, the
// course reaches the gates again in position 14, and from its row 47 (4692.5) the objects go out
// on the beat while the picture closes. The part ends at 4820.
#include "keyframes.h"
#include "mesh_builders.h"
#include "scenes.h"

namespace {

constexpr double start = 500, rate = 75;
double at(double position, double row = 0) { return partTime(start, rate, 6, position, row); }
int32_t frameAt(double position, double row = 0) { return static_cast<int32_t>(at(position, row)); }

// About two units of course per unit of time.
const Vec3Curve course = throughWaypoints({
    {0, {0, -1000, 40}},      {404, {0, -190, 40}},     {500, {0, 0, 40}},        {740, {30, 480, 60}},
    {980, {0, 960, 45}},      {1100, {50, 1200, 45}},   {1220, {0, 1440, 50}},    {1340, {-50, 1680, 45}},
    {1460, {-40, 1920, 50}},  {1580, {0, 2160, 40}},    {1700, {100, 2380, 110}}, {1820, {250, 2540, 170}},
    {1940, {450, 2620, 120}}, {2060, {650, 2600, 70}},  {2180, {820, 2480, 45}},  {2300, {920, 2280, 40}},
    {2420, {960, 2040, 45}},  {2540, {960, 1800, 45}},  {2660, {920, 1560, 90}},  {2780, {850, 1330, 60}},
    {2900, {760, 1100, 30}},  {3020, {650, 880, 45}},   {3140, {520, 680, 50}},   {3260, {380, 500, 90}},
    {3380, {240, 300, 120}},  {3500, {110, 120, 70}},   {3620, {-60, -40, 40}},   {3740, {-250, -60, 30}},
    {3860, {-380, 100, 60}},  {3980, {-380, 330, 90}},  {4100, {-280, 560, 60}},  {4220, {-150, 780, 40}},
    {4340, {-40, 960, 45}},   {4460, {50, 1200, 45}},   {4580, {0, 1440, 50}},    {4700, {-50, 1680, 45}},
    {4820, {-40, 1920, 90}},  {5000, {0, 2300, 300}},   {5300, {40, 2900, 600}},
});

Vec3 courseDirection(double t) { return normalised(course(t + 0.5) - course(t - 0.5)); }
Vec3 sideOf(double t)
{
    Vec3 d = courseDirection(t);
    return normalised(Vec3{d.y, -d.x, 0});
}

// The bright light crosses the far sky ahead of the course.
const Vec3Curve guide = throughWaypoints({
    {0, {0, 3500, 700}},       {500, {0, 3600, 650}},     {1000, {300, 3700, 600}}, {1500, {900, 3800, 600}},
    {2000, {2400, 2900, 550}}, {2500, {2600, 900, 500}},  {3000, {1500, -1200, 500}}, {3500, {-600, -1800, 500}},
    {4000, {-2400, 200, 600}}, {4500, {-900, 3300, 800}}, {5000, {-200, 3800, 1000}},
});

const Vec3 swarmCentre = {560, 2650, 75};

Vec3 cameraTarget(double t)
{
    Vec3 ahead = course(t + 60) + Vec3{0, 0, -5};
    // During the hit the view swings towards the swarm it passes through.
    double toSwarm = smoothStep(1900, 1960, t) - smoothStep(2040, 2120, t);
    Vec3 view = lerp(ahead, swarmCentre, 0.5 * toSwarm);
    // At the end it rises towards the light.
    double up = smoothStep(4700, 4850, t);
    return view + Vec3{0, 0, 60 * up};
}

// Objects are made at one scale and shown at this one, so they fill more of the wide view.
constexpr double objectScale = 1.8, besideScale = 1.5;

ObjectDesign placed(const char* name, Mesh mesh, int slot, double passTime, double aside, double above,
                    std::vector<int32_t> toggles)
{
    Vec3 where = course(passTime) + sideOf(passTime) * (aside * besideScale) + Vec3{0, 0, above * objectScale};
    Quat heading = headingTowards(courseDirection(passTime));
    return {name, transformed(mesh, {}, objectScale, {}), slot, {stillKey(where)},
            {stillRotation(placementTurning(heading))}, toggles};
}

Mesh pairOf(Mesh a, Mesh b, Vec3 offset, Quat turn)
{
    appendMesh(a, transformed(b, turn, 1, offset));
    return a;
}

Mesh swarm()
{
    Mesh m;
    for (int i = 0; i < 12; ++i) {
        double a = i * 2.39996, h = (i - 5.5) / 6.0;
        double r = 45 * std::sqrt(1 - h * h);
        Vec3 where = {r * cosine(a), r * sine(a), 35 * h};
        appendMesh(m, transformed(tetrahedron(7 + (i % 3) * 2), axisAngle({1, 2, 3}, i * 0.9), 1, where));
    }
    return m;
}

Mesh cluster()
{
    Mesh m;
    for (int i = 0; i < 8; ++i) {
        double a = i * 2.39996;
        Vec3 where = {12 * cosine(a), 12 * sine(a), 7.0 * i - 24};
        appendMesh(m, transformed(tetrahedron(9 - i % 3), axisAngle({2, 1, 3}, i * 1.1), 1, where));
    }
    return m;
}

} // namespace

SceneDesign flightScene()
{
    SceneDesign scene;
    scene.name = "flight";
    scene.startTime = 500;
    scene.unitsPerSecond = rate;

    scene.camera.position = keysFromCurve(course, mergedFrames({0, 250}, spacedFrames(404, 5000, 50)));
    scene.camera.target = keysFromCurve(cameraTarget, mergedFrames({0}, spacedFrames(440, 5000, 44)));
    scene.camera.spare = {constantKey(0)};
    scene.camera.fov = {constantKey(0.83775812)};

    // Out on the beat once the break has begun.
    auto out = [](int beat) { return frameAt(14, 47 + 4 * beat); };
    const Mesh gate = washer(34, 24, 4, 8);
    const Mesh ring = torus(30, 6, 6, 4);
    scene.objects = {
        placed("tower", tower(10, 6, 75, 3, 0.08), 0, 545, -50, -45, {out(0)}),
        placed("arch", squareArch(72, 10, 7), 0, 1580, 0, -18, {0, frameAt(8), out(1)}),
        placed("gate", gate, 1, 1100, 0, 0, {0, frameAt(7), out(2)}),
        placed("gate", gate, 1, 1220, 0, 0, {0, frameAt(7, 4), out(3)}),
        placed("gate", gate, 1, 1340, 0, 0, {0, frameAt(7, 8), out(4)}),
        placed("blocks", pairOf(box({9, 9, 9}), box({6, 6, 14}), {16, 8, 4}, axisAngle({0, 0, 1}, 0.4)), 0, 700,
               -45, 5, {out(4)}),
        placed("shard cluster", cluster(), 2, 1790, 40, 10, {0, frameAt(8, 16)}),
        placed("crystals", pairOf(spindleCrystal(7, 18), spindleCrystal(5, 13), {16, 4, 0}, axisAngle({1, 0, 0}, 0.5)),
               2, 860, 40, 10, {out(3)}),
        placed("spheres", pairOf(icosahedron(11), icosahedron(7), {20, 8, 10}, {}), 0, 4000, -40, 25,
               {out(2)}),
        {"shard swarm", transformed(swarm(), {}, 1.5, {}), 2, {stillKey(swarmCentre)}, {stillRotation({})},
         {0, frameAt(9), out(0)}},
        placed("ring", ring, 2, 2300, 0, 0, {0, frameAt(9)}),
        placed("ring", ring, 2, 2540, 0, 0, {0, frameAt(9)}),
        placed("pillars", pairOf(cappedPrism(8, 30, 8), cappedPrism(6, 20, 8), {30, 0, -10}, {}), 0, 2900, -45, 0,
               {0, frameAt(10)}),
        placed("tower", tower(10, 6, 75, 3, -0.08), 0, 545, 50, -45, {out(1)}),
        placed("shard pair", pairOf(tetrahedron(8), tetrahedron(5), {12, 0, 6}, axisAngle({0, 1, 0}, 1)), 2, 2080,
               35, 5, {0, frameAt(9), frameAt(9, 4), frameAt(9, 8)}),
        placed("shard pair", pairOf(tetrahedron(8), tetrahedron(5), {12, 0, -6}, axisAngle({0, 1, 0}, 2)), 2, 2110,
               -35, -5, {0, frameAt(9, 2), frameAt(9, 6), frameAt(9, 10)}),
    };

    scene.lights.push_back({255, keysFromCurve(guide, spacedFrames(0, 5000, 11))});
    // Beacons far round the loop, high enough to stand clear of the objects.
    const Vec3 beacons[11] = {{-1400, 1300, 350}, {1900, 1400, 300}, {500, 4200, 450},  {-900, 3400, 250},
                              {2300, 3300, 400},  {1800, -900, 350}, {-1500, -800, 300}, {400, -1900, 450},
                              {-2000, 2200, 500}, {3000, 500, 600},  {-300, 5200, 700}};
    const Vec3 loopCentre = {450, 1300, 0};
    for (int i = 0; i < 11; ++i) {
        Vec3 where = loopCentre + (beacons[i] - loopCentre) * 0.6;
        where.z = beacons[i].z * 0.5;
        scene.lights.push_back({i < 9 ? 128 : 64, {stillKey(where)}});
    }
    return scene;
}
