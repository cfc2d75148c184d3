// What a viewer of the flight sees, measured on the design: the camera passes close by the
// objects without cutting into them at the near plane, no light's glow floods the picture, and
// the music's events find something in view.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "keyframes.h"
#include "scenes.h"

namespace {

constexpr double flightStart = 500, flightEnd = 4820, hit = 1940, breakTime = 4692.5;

struct View {
    Vec3 eye, forward, right, down;  // right and down scaled as the show scales them
};

View viewAt(const SceneDesign& scene, double t)
{
    View v;
    v.eye = evaluateVec3(scene.camera.position, t);
    v.forward = normalised(evaluateVec3(scene.camera.target, t) - v.eye);
    Vec3 r = normalised(Vec3{v.forward.y, -v.forward.x, 0});
    double cot = 1 / std::tan(scene.camera.fov[0].value);
    v.right = r * cot;
    v.down = normalised(cross(v.forward, r)) * (cot * 4 / 3);
    return v;
}

bool shownAt(const ObjectDesign& o, double t)
{
    long flips = std::count_if(o.hiddenToggles.begin(), o.hiddenToggles.end(), [t](int32_t f) { return f <= t; });
    return flips % 2 == 0;
}

Vec3 worldVertex(const ObjectDesign& o, int i)
{
    return rotateByPlacement(o.rotation[0].value, o.mesh.vertices[i]) + o.position[0].value;
}

// Smallest distance from p to the triangle, by sampling it (fine enough for a few units).
double distanceToFace(Vec3 p, Vec3 a, Vec3 b, Vec3 c)
{
    double best = 1e30;
    const int n = 12;
    for (int i = 0; i <= n; ++i)
        for (int j = 0; i + j <= n; ++j) {
            Vec3 q = a + (b - a) * (double(i) / n) + (c - a) * (double(j) / n);
            best = std::min(best, length(q - p));
        }
    return best;
}

// Fraction of the 316 x 236 picture that the object's bounding box covers on screen.
double screenShare(const ObjectDesign& o, const View& v)
{
    double x0 = 1e9, x1 = -1e9, y0 = 1e9, y1 = -1e9;
    for (size_t i = 0; i < o.mesh.vertices.size(); ++i) {
        Vec3 e = worldVertex(o, static_cast<int>(i)) - v.eye;
        double z = dot(e, v.forward);
        if (z < 5) return 0;
        x0 = std::min(x0, 158 + dot(e, v.right) * 158 / z);
        x1 = std::max(x1, 158 + dot(e, v.right) * 158 / z);
        y0 = std::min(y0, 118 + dot(e, v.down) * 118 / z);
        y1 = std::max(y1, 118 + dot(e, v.down) * 118 / z);
    }
    double w = std::clamp(x1, 2.0, 318.0) - std::clamp(x0, 2.0, 318.0);
    double h = std::clamp(y1, 2.0, 238.0) - std::clamp(y0, 2.0, 238.0);
    return w * h / (316.0 * 236.0);
}

// The part of the picture the show draws the meshes into, and projects them with: the whole frame,
// or the strip a closing letterbox leaves open.
struct Window {
    double left, top, right, bottom;
    double area() const { return (right - left) * (bottom - top); }
};

// The letterbox starts closing at the break: every unit of SceneTime takes 2/3 x 240/128 pixels
// off the top and the bottom of the window inset by 2. The show starts on the first frame of the
// row, up to a frame later, so the strip drawn is never narrower than this one.
Window openWindowAt(double t)
{
    if (t < breakTime) return {0, 0, 320, 240};
    double inset = 240.0 / 128 * (t - breakTime) * 2 / 3;
    return {2, 2 + inset, 318, 238 - inset};
}

// Area of the convex polygon (x, y pairs) inside the window, by clipping it to each edge in turn.
double areaInWindow(std::vector<Vec3> polygon, const Window& window)
{
    struct Edge {
        int axis;
        double limit, side;  // keeps points with side * (coordinate - limit) >= 0
    };
    const Edge edges[4] = {{0, window.left, 1}, {0, window.right, -1}, {1, window.top, 1}, {1, window.bottom, -1}};
    for (const Edge& edge : edges) {
        std::vector<Vec3> kept;
        for (size_t i = 0; i < polygon.size(); ++i) {
            Vec3 a = polygon[i], b = polygon[(i + 1) % polygon.size()];
            double da = edge.side * ((edge.axis == 0 ? a.x : a.y) - edge.limit);
            double db = edge.side * ((edge.axis == 0 ? b.x : b.y) - edge.limit);
            if (da >= 0) kept.push_back(a);
            if ((da >= 0) != (db >= 0)) kept.push_back(a + (b - a) * (da / (da - db)));
        }
        polygon = kept;
        if (polygon.empty()) return 0;
    }
    double twice = 0;
    for (size_t i = 0; i < polygon.size(); ++i) {
        Vec3 a = polygon[i], b = polygon[(i + 1) % polygon.size()];
        twice += a.x * b.y - b.x * a.y;
    }
    return std::fabs(twice) / 2;
}

// Fraction of the window that the object's faces turned towards the camera cover (the faces of a
// bent object may overlap, so it can count a little twice): each face cut at the near plane (z 5),
// projected as the show projects meshes, with the window's half-sizes about the point at those
// half-sizes (not the window's middle: as the letterbox closes, the strip sees ever further below
// the view's axis), and kept when it winds as the show draws it.
double faceShare(const ObjectDesign& o, const View& v, const Window& window, double sideMargin = 0)
{
    // A wider picture: the window runs sideMargin further at each side, projected with the 4:3
    // window's half-sizes about the point sideMargin further right.
    const double hw = (window.right - window.left) / 2 - sideMargin, hh = (window.bottom - window.top) / 2;
    const double nearZ = 5;
    double area = 0;
    for (const MeshFace& f : o.mesh.faces) {
        Vec3 camera[3];
        for (int k = 0; k < 3; ++k) {
            Vec3 e = worldVertex(o, f.corners[k].vertex) - v.eye;
            camera[k] = {dot(e, v.right), dot(e, v.down), dot(e, v.forward)};
        }
        std::vector<Vec3> inFront;
        for (int k = 0; k < 3; ++k) {
            Vec3 a = camera[k], b = camera[(k + 1) % 3];
            if (a.z >= nearZ) inFront.push_back(a);
            if ((a.z >= nearZ) != (b.z >= nearZ)) inFront.push_back(a + (b - a) * ((nearZ - a.z) / (b.z - a.z)));
        }
        if (inFront.size() < 3) continue;
        std::vector<Vec3> projected;
        for (Vec3 c : inFront) projected.push_back({hw + c.x * hw / c.z + sideMargin, hh + c.y * hh / c.z, 0});
        Vec3 p0 = projected[0], p1 = projected[1], p2 = projected[2];
        double winding = (p0.x - p2.x) * (p1.y - p2.y) - (p1.x - p2.x) * (p0.y - p2.y);
        if (winding >= 0) continue;  // facing away or edge-on
        area += areaInWindow(projected, window);
    }
    return area / window.area();
}

TEST(FlightView, TheCameraPassesCloseWithoutCuttingIntoAnything)
{
    const SceneDesign scene = flightScene();
    std::vector<double> nearest(scene.objects.size(), 1e30);
    for (double t = flightStart; t <= flightEnd; t += 2) {
        Vec3 eye = evaluateVec3(scene.camera.position, t);
        for (size_t k = 0; k < scene.objects.size(); ++k) {
            const ObjectDesign& o = scene.objects[k];
            if (!shownAt(o, t)) continue;
            for (const MeshFace& f : o.mesh.faces) {
                Vec3 a = worldVertex(o, f.corners[0].vertex), b = worldVertex(o, f.corners[1].vertex);
                Vec3 c = worldVertex(o, f.corners[2].vertex);
                if (length((a + b + c) * (1.0 / 3) - eye) > 300) continue;
                nearest[k] = std::min(nearest[k], distanceToFace(eye, a, b, c));
            }
        }
    }
    int passedClose = 0;
    for (size_t k = 0; k < scene.objects.size(); ++k) {
        EXPECT_GT(nearest[k], 10) << scene.objects[k].name << " (object " << k + 1 << ")";
        passedClose += nearest[k] < 60;
    }
    EXPECT_GE(passedClose, 12) << "most objects should sweep past within 60 units";
}

TEST(FlightView, GlowsStaySmallerThanThePicture)
{
    // The show projects lights with the frame's half-size and gives a glow the radius
    // glowSize x 160 / z, which grows without bound as a light comes near.
    const SceneDesign scene = flightScene();
    double worst = 0, worstTime = 0;
    for (double t = flightStart; t <= flightEnd; t += 1) {
        View v = viewAt(scene, t);
        for (const LightDesign& light : scene.lights) {
            Vec3 e = evaluateVec3(light.position, t) - v.eye;
            double z = dot(e, v.forward);
            if (z < 5) continue;
            double r = light.glowSize * 160.0 / z;
            double sx = 160 + dot(e, v.right) * 160 / z, sy = 120 + dot(e, v.down) * 120 / z;
            if (sx + r < 0 || sx - r > 320 || sy + r < 0 || sy - r > 240) continue;
            if (r > worst) {
                worst = r;
                worstTime = t;
            }
        }
    }
    EXPECT_LT(worst, 120) << "at SceneTime " << worstTime;
}

TEST(FlightView, SomethingBigIsInViewThroughoutAndAtTheHit)
{
    const SceneDesign scene = flightScene();
    auto largestShare = [&](double t) {
        View v = viewAt(scene, t);
        double best = 0;
        for (const ObjectDesign& o : scene.objects)
            if (shownAt(o, t)) best = std::max(best, screenShare(o, v));
        return best;
    };
    // Just after the hit, while the window opens, an object covers a tenth of the picture.
    double atHit = 0;
    for (double t = hit; t <= hit + 30; t += 1) atHit = std::max(atHit, largestShare(t));
    EXPECT_GT(atHit, 0.1);
    // Over every two bars before the letterbox closes, some object covers a twentieth of it.
    for (double from = flightStart; from + 240 <= 4692; from += 240) {
        double best = 0;
        for (double t = from; t < from + 240; t += 4) best = std::max(best, largestShare(t));
        EXPECT_GT(best, 0.05) << "between " << from << " and " << from + 240;
    }
}

// Every tenth of a second some object covers a hundredth of the picture with its faces, and once
// the letterbox closes a hundredth of the strip it leaves open, until the strip has shut: the
// camera never flies a stretch with only glows on black.
TEST(FlightView, SurfacesAreInViewEveryTenthOfASecond)
{
    const SceneDesign scene = flightScene();
    const double step = 7.5;  // a tenth of a second at 75 units per second
    int empty = 0;
    for (double t = flightStart; t < flightEnd && openWindowAt(t).area() > 0; t += step) {
        View v = viewAt(scene, t);
        Window window = openWindowAt(t);
        double best = 0;
        for (const ObjectDesign& o : scene.objects)
            if (shownAt(o, t)) best = std::max(best, faceShare(o, v, window));
        if (best < 0.01) {
            double rows = (t - flightStart) / step;
            ADD_FAILURE() << "at SceneTime " << t << " (position " << 6 + int(rows / 64) << " row " << int(rows) % 64
                          << ") the largest object covers " << best * 100 << "% of the window, rows " << window.top
                          << " to " << window.bottom;
            if (++empty == 40) return;
        }
    }
}

// The frames at which objects come and go, as the stepped show draws them: the flight's first
// frame is the first of position 6 (frame 2304, 60 frames a second, a row every 6 frames) and
// draws scene time 500, and every frame adds 75/60; a change keyed at k is first drawn on the
// first frame whose scene time has reached k. Every change falls within one frame of a beat (a
// row that is a multiple of 4); those on the hit (position 9, row 0) fall on its very frame.
TEST(FlightView, ObjectsComeAndGoOnTheBeat)
{
    constexpr int firstFrame = 2304, framesPerBeat = 24;
    constexpr double unitsPerFrame = 75.0 / 60.0;
    const int hitFrame = firstFrame + static_cast<int>(std::lround((hit - flightStart) / unitsPerFrame));
    const SceneDesign scene = flightScene();
    int changes = 0;
    for (const ObjectDesign& o : scene.objects) {
        for (int32_t key : o.hiddenToggles) {
            if (key <= flightStart || key >= flightEnd) continue;  // before or after the flight is drawn
            ++changes;
            int frame = firstFrame + static_cast<int>(std::ceil((key - flightStart) / unitsPerFrame - 1e-9));
            int beats = static_cast<int>(std::lround(double(frame - firstFrame) / framesPerBeat));
            int beatFrame = firstFrame + beats * framesPerBeat;
            EXPECT_LE(std::abs(frame - beatFrame), 1)
                << o.name << " changes at key " << key << ", frame " << frame << ", row "
                << (frame - firstFrame) / 6 % 64 << " of position " << 6 + (frame - firstFrame) / 384;
            if (beatFrame == hitFrame) {
                EXPECT_EQ(frame, hitFrame) << o.name << " misses the hit at key " << key;
            }
        }
    }
    EXPECT_GT(changes, 20);
}

// An object that comes in while the camera looks its way comes in far off, covering at most 6%
// of the picture, and the flight brings it up; only on the first row of a position (a phrase the
// music starts with a crash: the hit, the swarm's return) may it appear larger.
TEST(FlightView, ObjectsComeInFarOffUnlessAPhraseStarts)
{
    const SceneDesign scene = flightScene();
    for (const ObjectDesign& o : scene.objects) {
        for (size_t i = 1; i < o.hiddenToggles.size(); i += 2) {  // every second change shows it
            const int32_t key = o.hiddenToggles[i];
            if (key <= flightStart || key >= flightEnd) continue;
            const bool phraseStarts = std::fmod(key - flightStart, 480.0) == 0;
            const double share = faceShare(o, viewAt(scene, key), {0, 0, 320, 240});
            if (!phraseStarts) {
                EXPECT_LE(share, 0.06) << o.name << " pops up at " << key;
            }
        }
    }
}

// The same at 16:9 (424 x 240 at the grid of 1, 52 columns more at each side, projected at the
// 4:3 scale): what comes in, also where only the wider picture shows it, comes in far off,
// covering at most 6% of the (wider) picture, unless a phrase starts.
TEST(FlightView, ObjectsComeInFarOffInTheWiderPictureToo)
{
    constexpr double margin = 52;
    const Window wide{0, 0, 320 + 2 * margin, 240};
    const SceneDesign scene = flightScene();
    for (const ObjectDesign& o : scene.objects) {
        for (size_t i = 1; i < o.hiddenToggles.size(); i += 2) {
            const int32_t key = o.hiddenToggles[i];
            if (key <= flightStart || key >= flightEnd) continue;
            const bool phraseStarts = std::fmod(key - flightStart, 480.0) == 0;
            const double share = faceShare(o, viewAt(scene, key), wide, margin);
            if (!phraseStarts) {
                EXPECT_LE(share, 0.06) << o.name << " pops up at " << key;
            }
        }
    }
}

}  // namespace
