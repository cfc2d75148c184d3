// The camera basis, placement matrices and camera sampling.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "scene/camera.h"

namespace {

SceneCamera cameraAt(float px, float py, float pz, float tx, float ty, float tz, float fov)
{
    // Zeroing leaves the tracks without keys, so a camera made here suits computeCameraBasis,
    // while sampleCamera needs its tracks filled in first.
    SceneCamera camera = {};
    camera.position[0] = px;
    camera.position[1] = py;
    camera.position[2] = pz;
    camera.target[0] = tx;
    camera.target[1] = ty;
    camera.target[2] = tz;
    camera.fov = fov;
    return camera;
}

// World point to camera space through the basis, as the mesh pipeline uses it.
void toCamera(const SceneCamera& camera, const double p[3], double out[3])
{
    // The basis is the shared cameraBasis, not part of the camera argument, so computeCameraBasis
    // must have run last for this same camera.
    double e[3];
    for (int c = 0; c < 3; ++c) e[c] = p[c] - camera.position[c];
    const float* axes[3] = {cameraBasis.right, cameraBasis.down, cameraBasis.forward};
    // right and down carry the field-of-view scale, so out[0] / out[2] and out[1] / out[2] are
    // already projected ratios. forward has unit length, which makes out[2] the plain depth.
    for (int a = 0; a < 3; ++a) out[a] = e[0] * axes[a][0] + e[1] * axes[a][1] + e[2] * axes[a][2];
}

// Widening before the multiply keeps each product of two floats exact, so the tolerances in the
// tests measure the basis and not this sum.
double dot(const float a[3], const float b[3])
{
    return (double)a[0] * b[0] + (double)a[1] * b[1] + (double)a[2] * b[2];
}

}  // namespace

TEST(CameraBasis, QuarterTurnFieldOfViewLookingAlongY)
{
    const SceneCamera camera = cameraAt(0, 0, 0, 0, 10, 0, 0.7853982f);
    computeCameraBasis(&camera);
    // tan(float(pi/2) - 0.7853982) rounds to exactly 1; down is scaled by float(4/3).
    const float expected[3][3] = {{1, 0, 0}, {0, 0, -1.33333337306976318359375f}, {0, 1, 0}};
    const float* axes[3] = {cameraBasis.right, cameraBasis.down, cameraBasis.forward};
    // Exact comparison is intended here. Zeros of either sign compare equal, so a component of -0
    // still passes.
    for (int a = 0; a < 3; ++a)
        for (int c = 0; c < 3; ++c) EXPECT_EQ(axes[a][c], expected[a][c]) << "axis " << a << " component " << c;

    struct Point {
        double p[3];
        double xOverZ, yOverZ;
    };
    // The third point lies 3 below the view axis: -3 times the down component of -4/3 gives 4, and
    // 4 / 10 is 0.4. A positive ratio therefore means lower in the picture.
    const Point points[] = {{{0, 10, 0}, 0.0, 0.0}, {{5, 10, 0}, 0.5, 0.0}, {{0, 10, -3}, 0.0, 0.4}};
    for (const Point& point : points) {
        double c[3];
        toCamera(camera, point.p, c);
        EXPECT_DOUBLE_EQ(c[2], 10.0);
        EXPECT_NEAR(c[0] / c[2], point.xOverZ, 1e-6);
        EXPECT_NEAR(c[1] / c[2], point.yOverZ, 1e-6);
    }
}

TEST(CameraBasis, DistanceToTheTargetDoesNotChangeTheBasis)
{
    const SceneCamera nearTarget = cameraAt(0, 0, 0, 0, 10, 0, 0.7853982f);
    const SceneCamera farTarget = cameraAt(0, 0, 0, 0, 1000, 0, 0.7853982f);
    computeCameraBasis(&nearTarget);
    // This has to be a copy, because the next computeCameraBasis call overwrites the global.
    const CameraBasis nearBasis = cameraBasis;
    computeCameraBasis(&farTarget);
    // The view direction is normalized before use, so targets 10 and 1000 units away must give
    // bit-identical axes.
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(cameraBasis.right[c], nearBasis.right[c]);
        EXPECT_EQ(cameraBasis.down[c], nearBasis.down[c]);
        EXPECT_EQ(cameraBasis.forward[c], nearBasis.forward[c]);
    }
}

TEST(CameraBasis, ObliqueViewIsLevelOrthogonalAndScaledByTheFieldOfView)
{
    const float fov = 0.5f;
    const SceneCamera camera = cameraAt(1, 2, 3, 4, -2, 1, fov);
    computeCameraBasis(&camera);
    // The cotangent of 0.5 is about 1.83, the expected length of right. down is 4/3 of that, about
    // 2.44.
    const double t = 1.0 / std::tan(fov);
    EXPECT_EQ(cameraBasis.right[2], 0.0f);  // never rolls
    EXPECT_LE(cameraBasis.down[2], 0.0f);
    EXPECT_NEAR(dot(cameraBasis.forward, cameraBasis.forward), 1.0, 1e-6);
    EXPECT_NEAR(std::sqrt(dot(cameraBasis.right, cameraBasis.right)), t, 1e-5);
    EXPECT_NEAR(std::sqrt(dot(cameraBasis.down, cameraBasis.down)), t * 4 / 3, 1e-5);
    // The axes differ in length but must stay perpendicular, so each pairwise product is zero
    // whatever the scale.
    EXPECT_NEAR(dot(cameraBasis.right, cameraBasis.forward), 0.0, 1e-6);
    EXPECT_NEAR(dot(cameraBasis.down, cameraBasis.forward), 0.0, 1e-6);
    EXPECT_NEAR(dot(cameraBasis.right, cameraBasis.down), 0.0, 1e-6);
    // The target lies straight ahead.
    const double target[3] = {4, -2, 1};
    double c[3];
    toCamera(camera, target, c);
    EXPECT_NEAR(c[0], 0.0, 1e-5);
    EXPECT_NEAR(c[1], 0.0, 1e-5);
    // From (1, 2, 3) to (4, -2, 1) the offset is (3, -4, -2), so the depth is the square root of
    // 29.
    EXPECT_NEAR(c[2], std::sqrt(9.0 + 16.0 + 4.0), 1e-5);
}

TEST(Placement, IdentityRotationKeepsAxesAndTakesTheTranslation)
{
    const float position[3] = {1, 2, 3}, rotation[4] = {1, 0, 0, 0}, scale[3] = {1, 1, 1};
    PlacementMatrix matrix;
    buildPlacement(&matrix, position, rotation, scale);
    // The matrix is three rows of four, with the translation in the last column at entries 3, 7
    // and 11.
    const float expected[12] = {1, 0, 0, 1, 0, 1, 0, 2, 0, 0, 1, 3};
    for (int i = 0; i < 12; ++i) EXPECT_EQ(matrix.m[i], expected[i]) << i;
}

TEST(Placement, QuarterTurnAboutZIsTheConjugateRotation)
{
    // The quaternion stores w first, so this is cos 45 and sin 45 degrees about z. The usual
    // matrix would have -1 at entry 1 and 1 at entry 4; the expected one is its transpose.
    const float position[3] = {7, 8, 9}, rotation[4] = {0.7071068f, 0, 0, 0.7071068f}, scale[3] = {1, 1, 1};
    PlacementMatrix matrix;
    buildPlacement(&matrix, position, rotation, scale);
    const float expected[12] = {0, 1, 0, 7, -1, 0, 0, 8, 0, 0, 1, 9};
    for (int i = 0; i < 12; ++i) EXPECT_NEAR(matrix.m[i], expected[i], 1e-6) << i;
    // Object-space (1, 0, 0) lands on world (0, -1, 0) plus the translation.
    EXPECT_NEAR(matrix.m[0] + matrix.m[3], 7.0, 1e-6);
    // Row 1 gives -1 + 8 = 7. The usual rotation direction would give 9 here.
    EXPECT_NEAR(matrix.m[4] + matrix.m[7], 7.0, 1e-6);
    EXPECT_NEAR(matrix.m[8] + matrix.m[11], 9.0, 1e-6);
}

TEST(Placement, ScaleMultipliesColumns)
{
    const float position[3] = {0, 0, 0}, rotation[4] = {0.7071068f, 0, 0, 0.7071068f}, scale[3] = {2, 3, 4};
    PlacementMatrix matrix;
    buildPlacement(&matrix, position, rotation, scale);
    // Entry 1 is in the y column and takes the 3, and entry 4 is in the x column and takes the 2.
    // Scaling rows instead would give 2 and -3.
    EXPECT_NEAR(matrix.m[1], 3.0, 1e-6);
    EXPECT_NEAR(matrix.m[4], -2.0, 1e-6);
    EXPECT_NEAR(matrix.m[10], 4.0, 1e-6);
}

TEST(Placement, OnlyFourPartialProductsAreRoundedToFloat)
{
    // With this quaternion (not quite unit) some entry changes if any one of 2y^2, 2z^2, 2xy, 2xz
    // is kept in double, or any one of 2x^2, 2yz, 2wx, 2wy, 2wz is rounded to float.
    const float position[3] = {0, 0, 0}, rotation[4] = {0.37f, -0.34f, -0.65f, -0.66f}, scale[3] = {1, 1, 1};
    PlacementMatrix matrix;
    buildPlacement(&matrix, position, rotation, scale);
    // Hexadecimal literals spell each float exactly, so a result that is off by a single rounding
    // step fails.
    const float expected[9] = {-0x1.6eb1c4p-1f, -0x1.7c1be8p-5f, 0x1.dc0ec0p-1f, 0x1.dc5d64p-1f, -0x1.a36e46p-4f,
                               0x1.367a10p-1f,  -0x1.07c836p-5f, 0x1.1c0ec0p+0f, -0x1.381d66p-4f};
    // Skips entries 3, 7 and 11, which hold the translation.
    const int entry[9] = {0, 1, 2, 4, 5, 6, 8, 9, 10};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(matrix.m[entry[i]], expected[i]) << "entry " << entry[i];
}

TEST(Placement, TranslationAloneLeavesTheRestUntouched)
{
    PlacementMatrix matrix;
    // The filler 7 differs from all three translation values, so a stray write to another entry or
    // a skipped one shows up.
    for (float& value : matrix.m) value = 7.0f;
    const float position[3] = {-1, 2.5f, 3};
    setPlacementTranslation(&matrix, position);
    const float expected[12] = {7, 7, 7, -1, 7, 7, 7, 2.5f, 7, 7, 7, 3};
    for (int i = 0; i < 12; ++i) EXPECT_EQ(matrix.m[i], expected[i]) << i;
}

TEST(SampleCamera, FillsPositionSpareFovAndTargetAtOneTime)
{
    std::vector<Vec3Key> positions = {Vec3Key{{0, 0, 0}, 0, {0, 0, 0}, {0, 0, 0}},
                                      Vec3Key{{0, 0, 0}, 100, {10, 20, 30}, {0, 0, 0}}};
    std::vector<ScalarKey> spare = {ScalarKey{0, 0, 0, 0}};
    std::vector<ScalarKey> fov = {ScalarKey{0, 0, 0.25f, 0}, ScalarKey{0, 100, 0.75f, 0}};
    std::vector<Vec3Key> targets = {Vec3Key{{0, 0, 0}, 0, {1, 2, 3}, {0, 0, 0}}};
    SceneCamera camera = {};
    // A track only points at its keys, so the vectors must outlive the sampleCamera call.
    camera.positionTrack = {2, 0, 0, positions.data()};
    camera.spareTrack = {1, 0, 0, spare.data()};
    camera.fovTrack = {2, 0, 0, fov.data()};
    camera.targetTrack = {1, 0, 0, targets.data()};
    // Time 50 is halfway between frames 0 and 100. With the other key values zero the result is
    // the plain average, such as (0.25 + 0.75) / 2 = 0.5 for fov, while a track with one key gives
    // that key's value.
    sampleCamera(&camera, 50.0f);
    EXPECT_EQ(camera.position[0], 5.0f);
    EXPECT_EQ(camera.position[1], 10.0f);
    EXPECT_EQ(camera.position[2], 15.0f);
    EXPECT_EQ(camera.spare, 0.0f);
    EXPECT_EQ(camera.fov, 0.5f);
    EXPECT_EQ(camera.target[0], 1.0f);
    EXPECT_EQ(camera.target[2], 3.0f);
}
