// The scene generator's geometry against the show's own code: meshes wound so that the faces
// towards the camera are the ones the pipeline draws, and keys whose per-segment tangents and
// control quaternions make the show's samplers follow the curves they were taken from.
#include <gtest/gtest.h>

#include <vector>

#include "keyframes.h"
#include "mesh_builders.h"
#include "scene/camera.h"
#include "scene/tracks.h"

namespace {

// The screen cross product of the mesh pipeline's face test, for a face seen from eye.
double screenCross(const Mesh& mesh, const MeshFace& face, Vec3 eye, Vec3 look)
{
    SceneCamera camera{};
    camera.position[0] = static_cast<float>(eye.x);
    camera.position[1] = static_cast<float>(eye.y);
    camera.position[2] = static_cast<float>(eye.z);
    camera.target[0] = static_cast<float>(look.x);
    camera.target[1] = static_cast<float>(look.y);
    camera.target[2] = static_cast<float>(look.z);
    camera.fov = 0.8f;
    computeCameraBasis(&camera);
    const double hw = 158, hh = 118;
    double sx[3], sy[3];
    for (int i = 0; i < 3; ++i) {
        Vec3 d = mesh.vertices[face.corners[i].vertex] - eye;
        const float* r = cameraBasis.right;
        const float* u = cameraBasis.down;
        const float* f = cameraBasis.forward;
        double x = d.x * r[0] + d.y * r[1] + d.z * r[2];
        double y = d.x * u[0] + d.y * u[1] + d.z * u[2];
        double z = d.x * f[0] + d.y * f[1] + d.z * f[2];
        sx[i] = hw + x * hw / z;
        sy[i] = hh + y * hh / z;
    }
    return (sx[0] - sx[2]) * (sy[1] - sy[2]) - (sx[1] - sx[2]) * (sy[0] - sy[2]);
}

struct NamedMesh {
    const char* name;
    Mesh mesh;
};

TEST(SceneMeshes, FacesTowardsTheCameraAreTheOnesDrawn)
{
    // Convex pieces, so "towards the camera" is simply the outward normal pointing at the eye.
    const NamedMesh meshes[] = {{"box", box({10, 6, 4})},
                                {"tetrahedron", tetrahedron(10)},
                                {"icosahedron", icosahedron(10)},
                                {"spindle crystal", spindleCrystal(6, 15)},
                                {"capped prism", cappedPrism(8, 12, 8)}};
    const Vec3 eyes[] = {{0, -200, 30}, {150, 90, -60}, {-120, 40, 170}, {30, 250, 5}};
    for (const NamedMesh& m : meshes) {
        for (Vec3 eye : eyes) {
            int drawn = 0;
            for (const MeshFace& face : m.mesh.faces) {
                Vec3 a = m.mesh.vertices[face.corners[0].vertex], b = m.mesh.vertices[face.corners[1].vertex];
                Vec3 c = m.mesh.vertices[face.corners[2].vertex];
                // Outwards, whatever the winding: away from the centre of the convex piece.
                Vec3 n = cross(b - a, c - a);
                if (dot(n, a + b + c) < 0) n = -n;
                double facing = dot(n, eye - a);
                if (std::abs(facing) < 1e-6) continue;
                double crossOnScreen = screenCross(m.mesh, face, eye, {0, 0, 0});
                EXPECT_EQ(facing > 0, crossOnScreen < 0) << m.name;
                drawn += crossOnScreen < 0;
            }
            EXPECT_GT(drawn, 0) << m.name;
            EXPECT_LT(drawn, static_cast<int>(m.mesh.faces.size())) << m.name;
        }
    }
}

TEST(SceneMeshes, ClosedSurfacesAreWoundOutwards)
{
    // Faces wound outwards enclose a positive volume; inward winding gives a negative one.
    const NamedMesh meshes[] = {{"torus", torus(30, 6, 6, 4)},
                                {"knot", torusKnot(2, 3, 40, 18, 9, 39, 6, true, 0)},
                                {"tetrahedral crystal", tetrahedralCrystal(50, 9)},
                                {"cube frame", cubeFrame(40, 4)},
                                {"spindle", spindleCrystal(6, 15)}};
    for (const NamedMesh& m : meshes) {
        double volume = 0;
        for (const MeshFace& face : m.mesh.faces) {
            Vec3 a = m.mesh.vertices[face.corners[0].vertex], b = m.mesh.vertices[face.corners[1].vertex];
            Vec3 c = m.mesh.vertices[face.corners[2].vertex];
            volume += dot(a, cross(b, c)) / 6;
        }
        EXPECT_GT(volume, 0) << m.name;
    }
    // The cube frame: eight corner cubes and twelve bars of a 3 x 3 x 3 block with thin bars.
    const double h = 40, bar = 0.3 * h, middle = 2 * h - 2 * bar;
    double frame = 0;
    const Mesh m = cubeFrame(h, 0);
    for (const MeshFace& face : m.faces) {
        Vec3 a = m.vertices[face.corners[0].vertex], b = m.vertices[face.corners[1].vertex];
        Vec3 c = m.vertices[face.corners[2].vertex];
        frame += dot(a, cross(b, c)) / 6;
    }
    EXPECT_NEAR(frame, 8 * bar * bar * bar + 12 * bar * bar * middle, 1e-6 * frame);
}

Track<Vec3Key> engineTrack(const std::vector<Vec3KeyDesign>& design, std::vector<Vec3Key>& storage)
{
    storage.clear();
    for (const Vec3KeyDesign& k : design) {
        Vec3Key key{};
        const Vec3 in = k.inTangent, value = k.value, out = k.outTangent;
        const double in3[3] = {in.x, in.y, in.z}, v3[3] = {value.x, value.y, value.z}, o3[3] = {out.x, out.y, out.z};
        for (int i = 0; i < 3; ++i) {
            key.inTangent[i] = static_cast<float>(in3[i]);
            key.value[i] = static_cast<float>(v3[i]);
            key.outTangent[i] = static_cast<float>(o3[i]);
        }
        key.frame = k.frame;
        storage.push_back(key);
    }
    return {static_cast<int32_t>(storage.size()), 0, 0, storage.data()};
}

TEST(SceneKeys, PerSegmentTangentsFollowTheCurveThroughUnevenSegments)
{
    // A circle of radius 300 travelled at a changing speed, keyed at uneven intervals.
    Vec3Curve circle = [](double t) {
        double a = 0.004 * t + 0.000001 * t * t;
        return Vec3{300 * cosine(a), 300 * sine(a), 20 + 0.01 * t};
    };
    std::vector<int32_t> frames = {0, 40, 150, 210, 400, 470, 600};
    std::vector<Vec3Key> storage;
    Track<Vec3Key> track = engineTrack(keysFromCurve(circle, frames), storage);
    double worst = 0;
    for (float t = 0; t <= 600; t += 1) {
        float p[3];
        sampleVec3Track(&track, t, p);
        Vec3 want = circle(t);
        worst = std::max(worst, length(Vec3{p[0] - want.x, p[1] - want.y, p[2] - want.z}));
    }
    EXPECT_LT(worst, 1.5);
}

TEST(SceneKeys, RotationControlsFollowTurnsBeyondAHalfTurnPerSegment)
{
    // 250 degrees between keys: consecutive key quaternions have a negative dot product, and the
    // show's slerps, which never correct the sign, must still take the intended long way round.
    QuatCurve spin = [](double t) {
        return multiply(axisAngle({0, 0, 1}, 0.0004 * t), axisAngle({1, 0.2, 0}, 0.0436 * t));
    };
    std::vector<int32_t> frames = {0, 100, 200, 300};
    std::vector<RotationKeyDesign> design = rotationKeysFromCurve(spin, frames);
    EXPECT_LT(dot(design[0].value, design[1].value), 0);
    std::vector<RotationKey> keys;
    for (const RotationKeyDesign& k : design) {
        RotationKey key{};
        const Quat qs[3] = {k.inControl, k.value, k.outControl};
        float* out[3] = {key.inControl, key.value, key.outControl};
        for (int i = 0; i < 3; ++i) {
            out[i][0] = static_cast<float>(qs[i].w);
            out[i][1] = static_cast<float>(qs[i].x);
            out[i][2] = static_cast<float>(qs[i].y);
            out[i][3] = static_cast<float>(qs[i].z);
        }
        key.frame = k.frame;
        keys.push_back(key);
    }
    Track<RotationKey> track{static_cast<int32_t>(keys.size()), 0, 0, keys.data()};
    double worst = 0;
    for (float t = 0; t <= 300; t += 2) {
        float q[4];
        sampleRotationTrack(&track, t, q);
        Quat want = spin(t);
        worst = std::max(worst, length(Quat{q[0] - want.w, q[1] - want.x, q[2] - want.y, q[3] - want.z}));
    }
    EXPECT_LT(worst, 0.02);
}

}  // namespace
