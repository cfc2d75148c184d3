// The flight: the camera follows a guiding light round a figure-of-eight course, twice, among
// small objects that the music brings in and takes away. Position 6 begins at 500 and every
// position adds 480 (75 units per second): the beat starts at 500, the hit of position 9 falls
// at 1940, the break of position 14 begins at row 47 (4692.5) and the part ends at 4820.
#include "keyframes.h"
#include "mesh_builders.h"
#include "scenes.h"

namespace {

constexpr double start = 500, rate = 75;
double at(double position, double row = 0) { return partTime(start, rate, 6, position, row); }

constexpr double lapLength = 2400;

// The course: a figure of eight, crossing itself at the origin, gently rising and falling.
Vec3 course(double t)
{
    double phi = 2 * pi * (t - start) / lapLength;
    double climb = 260 * smoothStep(at(14, 40), at(15.4), t);
    return {900 * sine(phi), 520 * sine(2 * phi), 45 + 28 * sine(3 * phi) + climb};
}

Vec3 courseDirection(double t) { return normalised(course(t + 0.5) - course(t - 0.5)); }
Vec3 sideOf(double t)
{
    Vec3 d = courseDirection(t);
    return normalised(Vec3{d.y, -d.x, 0});
}

Vec3 cameraPosition(double t) { return course(t); }
Vec3 cameraTarget(double t) { return course(t + 45) + Vec3{0, 0, -6}; }
Vec3 guideLight(double t) { return course(t + 130) + Vec3{0, 0, 12}; }

// Visible while the course is near: shown at `from` (hidden before unless from <= 0) and
// hidden again at `until` (never, if 0).
std::vector<int32_t> shownBetween(int32_t from, int32_t until)
{
    std::vector<int32_t> keys;
    if (from > 0) keys = {0, from};
    if (until > 0) keys.push_back(until);
    return keys;
}

ObjectDesign placed(const char* name, Mesh mesh, int slot, double passTime, double aside, double above,
                    Quat turn, std::vector<int32_t> toggles)
{
    Vec3 where = course(passTime) + sideOf(passTime) * aside + Vec3{0, 0, above};
    Quat heading = headingTowards(courseDirection(passTime));
    return {name, mesh, slot, {stillKey(where)}, {stillRotation(placementTurning(multiply(heading, turn)))},
            toggles};
}

} // namespace

SceneDesign flightScene()
{
    SceneDesign scene;
    scene.name = "flight";
    scene.startTime = 500;
    scene.unitsPerSecond = rate;

    scene.camera.position = keysFromCurve(cameraPosition, mergedFrames({0, 250}, spacedFrames(404, 5000, 50)));
    scene.camera.target = keysFromCurve(cameraTarget, mergedFrames({0}, spacedFrames(440, 5000, 44)));
    scene.camera.spare = {constantKey(0)};
    scene.camera.fov = {constantKey(0.83775812)};

    const Quat none{};
    const Quat upright = axisAngle({1, 0, 0}, 0);
    const int32_t breakTime = static_cast<int32_t>(at(14, 47));
    scene.objects = {
        placed("tower", tower(9, 6, 70, 3, 0.1), 0, 620, -55, -40, upright, {breakTime + 20}),
        placed("arch", squareArch(70, 10, 7), 0, 1460, 0, -40, none, shownBetween(1000, 0)),
        placed("gate", washer(34, 24, 4, 8), 1, 760, 0, 0, none, {breakTime + 40}),
        placed("gate", washer(34, 24, 4, 8), 1, 1000, 0, 0, none, shownBetween(700, 0)),
        placed("gate", washer(34, 24, 4, 8), 1, 1300, 0, 0, none, shownBetween(980, breakTime + 60)),
        placed("blocks", [] { Mesh m = box({8, 8, 8}); appendMesh(m, transformed(box({5, 5, 12}), {}, 1, {14, 6, 4})); return m; }(),
               0, 880, 45, 10, none, {breakTime + 30}),
        placed("shard cluster", [] { Mesh m; for (int i = 0; i < 8; ++i) appendMesh(m, transformed(tetrahedron(7), axisAngle({1, 2, 3}, i), 1, {14.0 * sine(i * 2.4), 14.0 * cosine(i * 2.4), 6.0 * i - 21})); return m; }(),
               2, 2600, 40, 20, none, shownBetween(2420, 0)),
        placed("crystals", [] { Mesh m = spindleCrystal(7, 18); appendMesh(m, transformed(spindleCrystal(5, 13), axisAngle({1, 0, 0}, 0.5), 1, {16, 4, 0})); return m; }(),
               2, 1620, -40, 5, none, shownBetween(1460, 0)),
        placed("spheres", [] { Mesh m = icosahedron(10); appendMesh(m, transformed(icosahedron(6), {}, 1, {18, 8, 10})); return m; }(),
               0, 1150, 40, 25, none, shownBetween(980, 0)),
        placed("shard swarm", [] { Mesh m; for (int i = 0; i < 12; ++i) appendMesh(m, transformed(tetrahedron(6), axisAngle({3, 1, 2}, i * 0.7), 1, {40.0 * sine(i * 1.9), 30.0 * cosine(i * 1.3), 25.0 * sine(i * 0.8)})); return m; }(),
               2, 2000, 0, 40, none, shownBetween(1940, 0)),
        placed("ring", torus(30, 6, 6, 4), 2, 2140, 0, 0, none, shownBetween(1940, 0)),
        placed("ring", torus(30, 6, 6, 4), 2, 2320, 0, 0, none, shownBetween(1940, 0)),
        placed("pillars", [] { Mesh m = cappedPrism(8, 30, 8); appendMesh(m, transformed(cappedPrism(6, 20, 8), {}, 1, {30, 0, -10})); return m; }(),
               0, 2460, -45, -10, none, shownBetween(2420, 0)),
        placed("tower", tower(9, 6, 70, 3, -0.1), 0, 1780, 55, -40, upright, shownBetween(1460, 0)),
        placed("shard pair", [] { Mesh m = tetrahedron(8); appendMesh(m, transformed(tetrahedron(5), axisAngle({0, 1, 0}, 1), 1, {12, 0, 6})); return m; }(),
               2, 2780, 30, -20, none, {0, 1940, 2000, 2030, 2090}),
        placed("shard pair", [] { Mesh m = tetrahedron(8); appendMesh(m, transformed(tetrahedron(5), axisAngle({0, 1, 0}, 1), 1, {12, 0, 6})); return m; }(),
               2, 3000, -30, 20, none, {0, 1970, 2030, 2060, 2120}),
    };

    // The guide light leads the way; the others stand by the course.
    LightDesign guide{255, keysFromCurve(guideLight, spacedFrames(0, 5000, 11))};
    scene.lights.push_back(guide);
    const double standing[11] = {760, 1000, 1300, 1460, 1700, 1940, 2140, 2320, 2600, 2900, 3200};
    for (int i = 0; i < 11; ++i) {
        Vec3 where = course(standing[i]) + sideOf(standing[i]) * (i % 2 ? 60.0 : -60.0) + Vec3{0, 0, 30};
        scene.lights.push_back({i < 9 ? 128 : 64, {stillKey(where)}});
    }
    return scene;
}
