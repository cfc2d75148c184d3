#include <vector>

#include "render/mesh_pipeline.h"
#include "render_fixture.h"
#include "scene/camera.h"

namespace {
uint32_t scramble(uint32_t i) { return (i * 2654435761u) ^ (i >> 7); }

void fillNoise(uint32_t* words, int32_t count, uint32_t seed, uint32_t mask)
{
    for (int32_t i = 0; i < count; ++i) words[i] = scramble(static_cast<uint32_t>(i) + seed) & mask;
}
}  // namespace

using StackedGlowTest = RenderTest;

// k identical sprites drawn at once must equal k sprites drawn one after another, whatever the
// frame beneath, the depth test and the window clipping.
TEST_F(StackedGlowTest, EqualsTheSpritesDrawnOneByOne)
{
    fillNoise(textureBank[4], 65536, 11, 0xFFFFFF);
    const int32_t times[] = {1, 2, 7, 63, 64, 65, 300};
    for (int32_t k : times) {
        fillNoise(backBuffer, pixelCount, 3, 0xFFFFFF);
        fillNoise(depthBuffer, pixelCount, 5, 0x7FFFFFF);  // some pixels nearer than the sprite
        std::vector<uint32_t> expected(backBuffer, backBuffer + pixelCount);
        std::vector<uint32_t> saved(expected);
        for (int32_t n = 0; n < k; ++n) drawGlowSprite(5, 100, 40, 30, 47, textureBank[4]);
        expected.assign(backBuffer, backBuffer + pixelCount);
        std::copy(saved.begin(), saved.end(), backBuffer);
        drawStackedGlowSprites(5, 100, 40, 30, 47, textureBank[4], k);
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), backBuffer)) << k << " sprites";
    }
}

// In RenderMode 1 a mesh vertex shared by several faces glows as strongly as one sprite per face.
TEST_F(StackedGlowTest, VertexGlowsOfASharedVertexAddUpPerFace)
{
    fillSlot(4, 0x101010);
    fillSlot(0, 0);
    static float vertices[4 * 3] = {0, 0, 0, -10, 0, 10, 10, 0, 10, 0, 0, 20};
    // Three faces around vertex 0 (a fan), each in both windings, so that three of them face
    // the camera whichever way round that is.
    static SceneFace faces[6] = {};
    const int32_t corners[6][3] = {{0, 1, 2}, {0, 2, 3}, {0, 3, 1}, {0, 2, 1}, {0, 3, 2}, {0, 1, 3}};
    for (int f = 0; f < 6; ++f)
        for (int c = 0; c < 3; ++c) faces[f].corners[c].vertexIndex = corners[f][c];
    SceneObject object{};
    object.vertexCount = 4;
    object.faceCount = 6;
    object.vertices = vertices;
    object.faces = faces;
    PlacementMatrix identity{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}};
    SceneCamera camera{};
    camera.position[1] = -100.0f;
    cameraBasis = CameraBasis{{1, 0, 0}, {0, 0, -1.3333334f}, {0, 1, 0}};
    renderSettings.renderMode = RenderMode::vertexGlowsAndEdges;
    drawObject(&object, &identity, &camera);

    // Reference: every record that near clipping emits gets its own sprite, in record order.
    std::vector<uint32_t> stacked(backBuffer, backBuffer + pixelCount);
    // Worked out by hand: the window's half-extents are 158 and 118, every vertex is 100 units
    // ahead, so vertex 0 lands on (158, 118), vertex 1 on (142, 102), vertex 2 on (173, 102) and
    // vertex 3 on (158, 86), each with radius trunc(6 x 320 / 100) = 19. The three faces that face
    // the camera hold vertex 0 three times and vertices 1 and 2 twice each; a texel of 16 adds
    // (63 x 16) >> 8 = 3 per sprite, shown as 4 times the 6-bit sum.
    struct Pixel {
        int32_t x, y, sprites;
    };
    for (const Pixel& p : {Pixel{158, 118, 3 + 2 + 2}, Pixel{139, 118, 3 + 2}, Pixel{158, 137, 3}, Pixel{158, 138, 0}})
        EXPECT_EQ(stacked[p.y * screenWidth + p.x], static_cast<uint32_t>(3 * p.sprites * 4) * 0x010101u)
            << p.x << ", " << p.y;
    std::fill(backBuffer, backBuffer + pixelCount, 0u);
    transformToWorld(vertices, worldPositions, &identity, 4);
    transformToCamera(worldPositions, cameraPositions, camera.position, 4);
    int32_t triangleCount = 0;
    const int32_t records =
        clipFacesToNearPlane(&object, cameraPositions, screenVertices, triangleList, &triangleCount);
    projectVertices(screenVertices, records);
    for (int32_t i = 0; i < records; ++i) {
        const ScreenVertex& v = screenVertices[i];
        drawGlowSprite(static_cast<int32_t>(v.x), static_cast<int32_t>(v.y), static_cast<int32_t>(v.z),
                       static_cast<int32_t>(6.0 * 320 / v.z), 63, textureBank[4]);
    }
    EXPECT_EQ(records, 9);
    EXPECT_TRUE(std::equal(stacked.begin(), stacked.end(), backBuffer));
}
