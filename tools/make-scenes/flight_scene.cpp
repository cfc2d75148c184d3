// The flight: the camera circles a ring-shaped course through a place of big objects, one lap
// per four song positions (1920 units), so the music's phrases come round with the places: the
// avenue of towers, blocks, crystals and pillars in positions 6, 10 and 14 (the pillars stand at
// its end, where the gates begin), the three gates in 7 and 11, the arch, the spheres and the shard
// cluster in 8 and 12, the swarm and the two rings in 9 and 13. Position 6 begins at 500 and every
// position adds 480 (75 units per second; a beat is 30, a bar 120). Every object comes and goes on
// a beat, and those that come in ahead of the camera come in far off and small, so that the flight
// brings them up rather than their popping up large: the gates rise one beat after another in the
// last bar of 6 (860), the arch behind the last of them at 1310, the spheres a beat before it
// (1280) and the cluster at 1700, ahead before the camera has passed the last object, so that
// something is always in view; on the hit of position 9 (1940) the camera is heading into the
// shard swarm, which the first ring and the shard pairs join on the hit (the pairs then blink out
// and in again on alternate beats), the second ring three beats later; the swarm goes out in
// position 12 and is back at 13 (3860). Eight beacons stand outside the ring, one every two bars
// of the lap, each crossing the middle of the view as the camera turns; a bright guide light
// circles far out ahead and comes in over position 14 to stand behind the gates. From row 47 of position 14 (4692.5)
// the picture closes and the objects ahead go out on the beats from row 48, the gates last; the nearest gate stays in
// the closing strip, under the guide climbing ahead, until it has shut.
#include <algorithm>
#include <cmath>

#include "keyframes.h"
#include "mesh_builders.h"
#include "scenes.h"

namespace {

constexpr double start = 500, rate = 75;
double at(double position, double row = 0) { return partTime(start, rate, 6, position, row); }
int32_t frameAt(double position, double row = 0) { return static_cast<int32_t>(at(position, row)); }

constexpr double lap = 1920, ringRadius = 340, cruiseHeight = 40;
constexpr double breakTime = 4692.5;

// Angle round the ring, counter-clockwise; 0 at the avenue's entrance (east of the centre,
// heading north) at 500.
double lapAngle(double t) { return 2 * pi * (t - start) / lap; }

// The line of the ring itself: a gentle swell over each lap, low through the gates and the swarm.
Vec3 ringLine(double t)
{
    double a = lapAngle(t);
    double height = cruiseHeight + 12 * sine(3 * a + 0.6);
    double rise = 20 * smoothStep(breakTime - 20, 4900, t);
    return {ringRadius * cosine(a), ringRadius * sine(a), height + rise};
}

// The second lap leaves the ring's line, as (aside, above, 0) by the lap's phase: it weaves across
// the avenue, low outside the blocks, high inside the crystals and higher past the pillars, then
// dives to thread the gates below their middle, climbs over the top of the arch and dives under
// the smaller sphere, and is back on the line for the shard pairs and the swarm; it threads the
// two rings off their middle, the first low on the outside, the second high on the inside.
constexpr double lapTwo = start + lap;
const Vec3Curve lapTwoOffset = throughWaypoints({
    {lapTwo + 60, {0, 0, 0}},      {lapTwo + 170, {40, -14, 0}},  {lapTwo + 320, {-34, 40, 0}},
    {lapTwo + 420, {-26, 60, 0}},  {lapTwo + 530, {0, 10, 0}},    {lapTwo + 600, {0, -30, 0}},
    {lapTwo + 720, {0, -30, 0}},   {lapTwo + 840, {0, -30, 0}},   {lapTwo + 960, {0, 40, 0}},
    {lapTwo + 1080, {0, 90, 0}},   {lapTwo + 1170, {0, 22, 0}},   {lapTwo + 1250, {-8, 8, 0}},
    {lapTwo + 1300, {-15, 4, 0}},  {lapTwo + 1400, {-5, 0, 0}},   {lapTwo + 1480, {0, 0, 0}},
    {lapTwo + 1600, {0, 0, 0}},    {lapTwo + 1660, {22, -10, 0}}, {lapTwo + 1725, {0, 0, 0}},
    {lapTwo + 1790, {-20, 14, 0}}, {lapTwo + 1870, {0, 0, 0}},
});

Vec3 courseOffset(double t)
{
    Vec3 o = lapTwoOffset(t);
    double a = lapAngle(t);
    return Vec3{cosine(a), sine(a), 0} * o.x + Vec3{0, 0, o.y};
}

Vec3 course(double t) { return ringLine(t) + courseOffset(t); }

Vec3 courseDirection(double t) { return normalised(course(t + 0.5) - course(t - 0.5)); }
// Towards the outside of the ring, level.
Vec3 outward(double t)
{
    double a = lapAngle(t);
    return {cosine(a), sine(a), 0};
}

// Where an object stands that the camera passes at passTime, aside (> 0 outside the ring) and
// above the ring's cruise height.
Vec3 placeOnCourse(double passTime, double aside, double above)
{
    double a = lapAngle(passTime);
    return Vec3{ringRadius * cosine(a), ringRadius * sine(a), cruiseHeight} + outward(passTime) * aside +
           Vec3{0, 0, above};
}

// The guide light: far outside the ring, a little ahead of the view, drifting to and fro
// across it; over position 14 it comes in to stand behind the first gate, seen through all
// three from the course while the gates go out, the farthest first, and then climbs while the
// letterbox closes. The show draws the meshes in the closing strip with the strip's half-height
// as their scale, about that half-height rather than the strip's middle, so the strip shows a
// band ever further below the view's axis (the lights keep the frame's scale and stay in the
// middle); the view follows the guide up by about as much as the band sinks, which keeps the
// band on the lower rim of the nearest gate until the strip has shut.
constexpr double climbStart = 4700, climbEnd = 4790;
constexpr double endView = (climbStart + climbEnd) / 2;
constexpr double climb = 62 * pi / 180;

Vec3 guideAtEnd(double t)
{
    Vec3 eye = course(endView);
    Vec3 towardsGate = normalised(placeOnCourse(start + 600, 0, 0) - eye);
    double level = std::sqrt(towardsGate.x * towardsGate.x + towardsGate.y * towardsGate.y);
    double elevation = angleOf(level, towardsGate.z) + climb * smoothStep(climbStart, climbEnd, t);
    Vec3 across = Vec3{towardsGate.x, towardsGate.y, 0} * (1 / level);
    return eye + (across * cosine(elevation) + Vec3{0, 0, sine(elevation)}) * 640;
}

Vec3 guide(double t)
{
    double a = lapAngle(t) + 1.25 + 0.35 * sine(2 * pi * (t - start) / 960);
    Vec3 far = {1600 * cosine(a), 1600 * sine(a), 260};
    return lerp(far, guideAtEnd(t), smoothStep(at(14), climbStart, t));
}

// Looks a little ahead along the ring, so the turn reads; lifts towards the guide at the end.
Vec3 cameraTarget(double t)
{
    // Off the ring's line the view turns back towards it, so the second lap looks across and
    // down at the places the first one flew through.
    Vec3 ahead = ringLine(t + 75) + courseOffset(t + 75) * 0.35 + Vec3{0, 0, -6};
    double turn = smoothStep(4560, 4720, t);
    // Once the picture has closed the view keeps its last direction.
    Vec3 towardsGuide = normalised(guide(t) - course(std::min(t, climbEnd)));
    return lerp(ahead, course(t) + towardsGuide * 120, turn);
}

// An object standing where the camera passes it at passTime: aside > 0 is outside the ring,
// above is the height of its origin over the course; its +y axis points along the course.
ObjectDesign placed(const char* name, Mesh mesh, int slot, double scale, double passTime, double aside, double above,
                    std::vector<int32_t> toggles, Quat tilt = {})
{
    Quat heading = headingTowards(courseDirection(passTime));
    return {name,
            transformed(mesh, tilt, scale, {}),
            slot,
            {stillKey(placeOnCourse(passTime, aside, above))},
            {stillRotation(placementTurning(heading))},
            toggles};
}

Mesh pairOf(Mesh a, Mesh b, Vec3 offset, Quat turn)
{
    appendMesh(a, transformed(b, turn, 1, offset));
    return a;
}

// Twelve shards round a tube along y that the camera flies through.
Mesh swarm()
{
    Mesh m;
    for (int i = 0; i < 12; ++i) {
        double a = i * 2.39996, y = (i - 5.5) * 16;
        double r = 46 + 10 * (i % 3);
        Vec3 where = {r * cosine(a), y, r * sine(a)};
        appendMesh(m, transformed(tetrahedron(16 + (i % 3) * 5), axisAngle({1, 2, 3}, i * 0.9), 1, where));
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

}  // namespace

SceneDesign flightScene()
{
    SceneDesign scene;
    scene.name = "flight";
    scene.startTime = 500;
    scene.unitsPerSecond = rate;

    // The keys crowd into the second lap, whose line bends more; the first keeps to the ring.
    auto keyFrames = [](std::vector<int32_t> extra, int32_t first, int lapOne, int lapTwoKeys,
                        std::vector<int32_t> rest) {
        extra = mergedFrames(extra, spacedFrames(first, int32_t(lapTwo), lapOne));
        extra = mergedFrames(extra, spacedFrames(int32_t(lapTwo), int32_t(lapTwo + lap), lapTwoKeys));
        return mergedFrames(extra, rest);
    };
    const int32_t lapThree = int32_t(lapTwo + lap);
    scene.camera.position = keysFromCurve(course, keyFrames({0, 250}, 404, 13, 31, spacedFrames(lapThree, 5000, 8)));
    // The view's climb after the guide is keyed at its start, middle and end.
    const std::vector<int32_t> climbFrames = {int32_t(climbStart), int32_t(endView), int32_t(climbEnd), 5000};
    scene.camera.target = keysFromCurve(
        cameraTarget,
        keyFrames({0}, 440, 11, 27, mergedFrames(spacedFrames(lapThree, int32_t(climbStart), 5), climbFrames)));
    scene.camera.spare = {constantKey(0)};
    scene.camera.fov = {constantKey(0.83775812)};

    // Lap k passes a place of phase p at 500 + 1920 k + p.
    auto lap1 = [](double phase) { return start + phase; };
    auto lap2 = [](double phase) { return static_cast<int32_t>(start + lap + phase); };
    auto beat = [](double t, int n) { return static_cast<int32_t>(t + 30 * n); };
    // Out on the beat once the break has begun: rows 48, 52 and 56 of position 14.
    auto out = [](int n) { return static_cast<int32_t>(at(14, 48) + 30 * n); };

    // The avenue's objects stand all through the flight: drawn large, and set out nearly as far
    // again as they grow, so the course keeps its clearance. Those that come in on a beat are
    // sized to come in small all the same (at most 6% of the picture).
    constexpr double standing = 2.8, standingOut = 2.4;
    const Mesh gate = washer(34, 24, 4, 8);
    const Mesh ring = torus(30, 6, 6, 4);
    const int32_t hit = frameAt(9);
    scene.objects = {
        placed("tower", tower(10, 6, 75, 3, 0.08), 0, 2.6 * standing, lap1(40), -48 * standingOut, -70 * standing,
               {out(0)}),
        placed("arch", squareArch(72, 10, 7), 0, 3.0, lap1(1080), 0, -60, {0, frameAt(7, 44)}),
        // The nearest gate goes out only once the letterbox has shut, on the beat after (row 60).
        placed("gate", gate, 1, 2.5, lap1(600), 0, 0, {0, frameAt(6, 48), frameAt(14, 60)}),
        placed("gate", gate, 1, 2.5, lap1(720), 0, 0, {0, beat(frameAt(6, 48), 1), out(2)}),
        placed("gate", gate, 1, 2.5, lap1(840), 0, 0, {0, beat(frameAt(6, 48), 2), out(1)}),
        placed("blocks", pairOf(box({9, 9, 9}), box({6, 6, 14}), {-16, 8, 4}, axisAngle({0, 0, 1}, 0.4)), 0,
               3.0 * standing, lap1(170), -62 * standingOut, -12, {out(1)}),
        placed("shard cluster", cluster(), 2, 4.2, lap1(1400), 76, 10, {0, frameAt(8, 32)}),
        placed("crystals", pairOf(spindleCrystal(7, 18), spindleCrystal(5, 13), {16, 4, 0}, axisAngle({1, 0, 0}, 0.5)),
               2, 3.0 * standing, lap1(320), 52 * standingOut, 5, {out(2)}),
        placed("spheres", pairOf(icosahedron(11), icosahedron(7), {20, 8, 10}, {}), 0, 6.4, lap1(1200), -80, 20,
               {0, frameAt(7, 40)}),
        placed("shard swarm", swarm(), 2, 1.0, lap1(1540), 0, 0, {0, hit, lap2(1380), lap2(1440)}),
        placed("ring", ring, 2, 2.2, lap1(1660), 0, 0, {0, hit}),
        placed("ring", ring, 2, 2.2, lap1(1790), 0, 0, {0, beat(hit, 3)}),
        placed("pillars", pairOf(cappedPrism(8, 30, 8), cappedPrism(6, 20, 8), {30, 0, -10}, {}), 0, 3.0 * standing,
               lap1(500), 40 * standingOut, 0, {out(0)}),
        placed("tower", tower(10, 6, 75, 3, -0.08), 0, 2.6 * standing, lap1(40), 48 * standingOut, -70 * standing,
               {out(1)}),
        placed("shard pair", pairOf(tetrahedron(8), tetrahedron(5), {12, 0, 6}, axisAngle({0, 1, 0}, 1)), 2, 3.5,
               lap1(1500), 34, 8, {0, hit, beat(hit, 2), beat(hit, 4)}),
        placed("shard pair", pairOf(tetrahedron(8), tetrahedron(5), {12, 0, -6}, axisAngle({0, 1, 0}, 2)), 2, 3.5,
               lap1(1530), -34, -8, {0, hit, beat(hit, 3), beat(hit, 5)}),
    };

    // Keyed at the start of every position from the flight's first frame, so that it comes in over
    // position 14, then at the start and end of its climb.
    std::vector<int32_t> guideFrames;
    for (int p = 6; p <= 14; ++p) guideFrames.push_back(frameAt(p));
    guideFrames.push_back(int32_t(climbStart));
    guideFrames.push_back(int32_t(climbEnd));
    scene.lights.push_back({255, keysFromCurve(guide, guideFrames)});
    // Beacons outside the ring: the camera's view crosses beacon k on the bar 2k + 1 of each lap,
    // where the line ahead of it meets the beacon's circle.
    const double beaconRadius = 760;
    const double lead = angleOf(ringRadius, std::sqrt(beaconRadius * beaconRadius - ringRadius * ringRadius));
    for (int k = 0; k < 8; ++k) {
        double a = lapAngle(lap1(240.0 * k + 120)) + lead;
        scene.lights.push_back(
            {128, {stillKey({beaconRadius * cosine(a), beaconRadius * sine(a), 95.0 + 25 * (k % 3)})}});
    }
    // A high light over the middle of the ring, and two low ones inside it.
    scene.lights.push_back({128, {stillKey({0, 0, 520})}});
    scene.lights.push_back({64, {stillKey({-90, 60, 30})}});
    scene.lights.push_back({64, {stillKey({80, -70, 60})}});
    return scene;
}
