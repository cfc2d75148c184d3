// drawScene with the real renderer on a cleared frame: what is sampled, placed and drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "render/glow.h"
#include "render/screen_vertex.h"
#include "scene/camera.h"
#include "scene/scene_update.h"
#include "support/scene_arena.h"

namespace {

// A camera at the origin looking along +y, a double-sided square 40 units ahead facing it and
// one light; every record holds its own keys.
struct TestScene {
    // Key fields run: incoming tangent, frame, value, outgoing tangent. Every tangent in this
    // scene is zero, so where a track's two keys hold equal values the blend stays constant
    // between them.
    std::vector<Vec3Key> cameraPosition = {Vec3Key{{0, 0, 0}, 0, {0, 0, 0}, {0, 0, 0}}};
    std::vector<ScalarKey> cameraSpare = {ScalarKey{0, 0, 0, 0}};
    // This is a quarter of pi, whose cotangent is 1, so the field of view leaves projected sizes
    // unscaled.
    std::vector<ScalarKey> cameraFov = {ScalarKey{0, 0, 0.7853982f, 0}};
    std::vector<Vec3Key> cameraTarget = {Vec3Key{{0, 0, 0}, 0, {0, 10, 0}, {0, 0, 0}},
                                         Vec3Key{{0, 0, 0}, 3000, {0, 10, 0}, {0, 0, 0}}};
    // Corners as x, y, z triples in the plane y = 0; the object's position track moves them to y =
    // 40.
    std::vector<float> vertices = {-10, 0, -10, 10, 0, -10, 10, 0, 10, -10, 0, 10};
    std::vector<SceneFace> faces;
    std::vector<Vec3Key> objectPosition = {Vec3Key{{0, 0, 0}, 0, {0, 40, 0}, {0, 0, 0}},
                                           Vec3Key{{0, 0, 0}, 3000, {0, 40, 0}, {0, 0, 0}}};
    std::vector<RotationKey> objectRotation = {RotationKey{{1, 0, 0, 0}, 0, {1, 0, 0, 0}, {1, 0, 0, 0}}};
    // Each key passed flips the hidden state, which starts as shown: hidden from 0, shown from
    // 1344, hidden from 2076.
    std::vector<ToggleKey> objectHidden = {{0}, {1344}, {2076}};
    std::vector<Vec3Key> lightPosition = {Vec3Key{{0, 0, 0}, 0, {1, 30, 2}, {0, 0, 0}},
                                          Vec3Key{{0, 0, 0}, 3000, {1, 30, 2}, {0, 0, 0}}};
    std::vector<ToggleKey> lightHidden = {};

    SceneCamera camera = {};
    SceneObject object = {};
    SceneLight light = {};
    Scene scene = {};

    TestScene()
    {
        const int32_t quads[2][6] = {{0, 1, 2, 0, 2, 3}, {0, 2, 1, 0, 3, 2}};  // both windings
        for (const auto& quad : quads) {
            for (int f = 0; f < 2; ++f) {
                SceneFace face = {};
                // Face f takes entries f * 3 to f * 3 + 2, so the second face of the first row is
                // 0, 2, 3 and shares the diagonal 0-2 with the first.
                for (int c = 0; c < 3; ++c) face.corners[c].vertexIndex = quad[f * 3 + c];
                faces.push_back(face);
            }
        }
        camera.positionTrack = track(cameraPosition);
        camera.spareTrack = track(cameraSpare);
        camera.fovTrack = track(cameraFov);
        camera.targetTrack = track(cameraTarget);
        object.vertexCount = 4;
        object.faceCount = static_cast<int32_t>(faces.size());
        object.textureSlot = 0;
        object.vertices = vertices.data();
        object.faces = faces.data();
        object.positionTrack = track(objectPosition);
        object.rotationTrack = track(objectRotation);
        object.hiddenTrack = track(objectHidden);
        light.glowSize = 64;
        light.positionTrack = track(lightPosition);
        light.hiddenTrack = track(lightHidden);
        scene = Scene{&camera, &object, 1, &light, 1, nullptr, 0};
    }
    // A copy's tracks and mesh pointers would still point into the vectors of the scene it was
    // copied from.
    TestScene(const TestScene&) = delete;

    // The track stores the key count and a bare pointer, with cursor and hidden state at zero. The
    // vector must outlive it, and a change of the vector's size needs a new track; editing a key
    // in place does not.
    template <class Key>
    static Track<Key> track(std::vector<Key>& keys)
    {
        return Track<Key>{static_cast<int32_t>(keys.size()), 0, 0, keys.empty() ? nullptr : keys.data()};
    }
};

class DrawScene : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Runs before anything below is written, because it describes the screen and builds the
        // arena; later tests in the program reuse that arena.
        prepareArena();
        // All 65536 texels of slot 0 hold one colour, so a drawn pixel can be compared exactly
        // whatever texel it samples.
        std::fill(textureBank[0], textureBank[0] + 65536, 0x00406080u);
        clearFrame();
        renderSettings.renderMode = RenderMode::filled;
        // The light stands in the camera's view, and the tests that expect an empty frame count on
        // it adding no lit pixel.
        renderSettings.flareScale = 0;
    }
    static void clearFrame()
    {
        std::memset(backBuffer, 0, static_cast<size_t>(frameBytes));
        std::memset(depthBuffer, 0, static_cast<size_t>(frameBytes));
    }
    // Counts any nonzero pixel, which works because the cleared frame is 0 and the texture colour
    // is not.
    static int32_t litPixels()
    {
        return static_cast<int32_t>(
            std::count_if(backBuffer, backBuffer + pixelCount, [](uint32_t p) { return p != 0; }));
    }
};

}  // namespace

TEST_F(DrawScene, HiddenObjectIsNeitherSampledNorDrawnAndKeepsItsPlacement)
{
    TestScene test;
    // A value no real placement here would hold, so an untouched matrix can be told from a
    // rewritten one.
    for (float& value : test.object.placement.m) value = 9.0f;
    cameraBasis = {};
    drawScene(&test.scene, 0.0f);  // the key at frame 0 hides the object
    EXPECT_TRUE(test.object.hiddenTrack.hidden);
    EXPECT_EQ(test.object.positionTrack.cursor, 0);
    for (float value : test.object.placement.m) EXPECT_EQ(value, 9.0f);
    EXPECT_EQ(litPixels(), 0);
    // The camera is sampled and the basis rewritten all the same.
    EXPECT_EQ(test.camera.fov, 0.7853982f);
    // The target (0, 10, 0) seen from the origin normalises to forward (0, 1, 0), with right along
    // +x.
    EXPECT_EQ(cameraBasis.forward[1], 1.0f);
    EXPECT_EQ(cameraBasis.right[0], 1.0f);
}

TEST_F(DrawScene, ObjectIsDrawnOnlyBetweenItsHiddenKeys)
{
    TestScene test;
    struct Frame {
        float time;
        bool drawn;
    };
    // Rising time from 0: hidden from the first call, shown from 1344, hidden again from 2076.
    const Frame frames[] = {{0, false}, {700, false}, {1344, true}, {2000, true}, {2076, false}, {2900, false}};
    // One scene serves all the frames, in rising order: a toggle track flips at most once per call
    // and never goes back, so each key needs a call of its own at or after its frame.
    for (const Frame& frame : frames) {
        clearFrame();
        drawScene(&test.scene, frame.time);
        EXPECT_EQ(litPixels() > 0, frame.drawn) << "time " << frame.time;
        // The next position key is at 3000, beyond the last time used, so the cursor stays on the
        // first.
        EXPECT_EQ(test.object.positionTrack.cursor, 0) << "time " << frame.time;
    }
    // Placed while shown: identity rotation, translation from the position track.
    const float expected[12] = {1, 0, 0, 0, 0, 1, 0, 40, 0, 0, 1, 0};
    // Three rows of four, with the translation at indices 3, 7 and 11. The last two calls hide the
    // object, so this is the placement left by the call at 2000.
    for (int i = 0; i < 12; ++i) EXPECT_EQ(test.object.placement.m[i], expected[i]) << i;
}

TEST_F(DrawScene, ShownObjectFillsWithItsTextureAndDepth)
{
    TestScene test;
    test.objectHidden.clear();
    // Rebuilt because the old track would still count three keys; with none, the object is never
    // hidden.
    test.object.hiddenTrack = TestScene::track(test.objectHidden);
    drawScene(&test.scene, 100.0f);
    // The square spans x and z from -10 to 10 at depth 40 with cot(fov) = 1: a quarter of the
    // half-width on each side of the centre.
    EXPECT_EQ(backBuffer[118 * screenWidth + 158], 0x00406080u);
    EXPECT_NE(depthBuffer[118 * screenWidth + 158], 0u);
    // A quarter of the half-width of 160 is 40 pixels, so column 20 lies well left of the square
    // and row 10, checked next, well above it.
    EXPECT_EQ(backBuffer[118 * screenWidth + 20], 0u);
    EXPECT_EQ(backBuffer[10 * screenWidth + 158], 0u);
}

TEST_F(DrawScene, LightTakesOnlyTheTranslationUnlessHidden)
{
    TestScene test;
    drawScene(&test.scene, 10.0f);
    const float expected[12] = {0, 0, 0, 1, 0, 0, 0, 30, 0, 0, 0, 2};
    // Only indices 3, 7 and 11 receive the position (1, 30, 2); the other entries keep the zeros
    // the light was initialised with.
    for (int i = 0; i < 12; ++i) EXPECT_EQ(test.light.placement.m[i], expected[i]) << i;
    EXPECT_EQ(test.light.positionTrack.cursor, 0);

    TestScene hiddenLight;
    hiddenLight.lightHidden = {{5}};
    hiddenLight.light.hiddenTrack = TestScene::track(hiddenLight.lightHidden);
    // Time 10 is past the single key at 5, so this one call hides the light, and its placement
    // must stay all zero.
    drawScene(&hiddenLight.scene, 10.0f);
    EXPECT_TRUE(hiddenLight.light.hiddenTrack.hidden);
    for (float value : hiddenLight.light.placement.m) EXPECT_EQ(value, 0.0f);
}

TEST_F(DrawScene, SceneWithoutLightsOrObjectsStillUpdatesTheCamera)
{
    TestScene test;
    test.scene.objectCount = 0;
    test.scene.lightCount = 0;
    // Edited in place, so the camera's track sees it without being rebuilt. At time 0 the first
    // key has full weight, and the second, still at (0, 10, 0), has none.
    test.cameraTarget[0].value[0] = 10;
    test.cameraTarget[0].value[1] = 0;
    cameraBasis = {};
    drawScene(&test.scene, 0.0f);
    EXPECT_EQ(test.camera.target[0], 10.0f);
    EXPECT_EQ(cameraBasis.forward[0], 1.0f);
    EXPECT_EQ(litPixels(), 0);
}
