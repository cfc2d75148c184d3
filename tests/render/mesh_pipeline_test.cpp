#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "render/mesh_pipeline.h"
#include "render_fixture.h"
#include "scene/camera.h"

namespace {

// A mesh seen through an identity camera: camera space equals object space.
struct TestMesh {
    std::vector<float> positions;
    std::vector<SceneFace> faces;
    SceneObject object{};
    PlacementMatrix placement{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}};
    SceneCamera camera{};

    TestMesh(std::vector<std::array<float, 3>> vertices, std::vector<std::array<int, 3>> corners,
             int32_t textureSlot = 0)
    {
        for (const auto& p : vertices) positions.insert(positions.end(), p.begin(), p.end());
        for (const auto& c : corners) {
            SceneFace face{};
            for (int k = 0; k < 3; ++k) {
                face.corners[k].vertexIndex = c[k];
                face.corners[k].u = static_cast<float>(10 * c[k]);
                face.corners[k].v = static_cast<float>(20 + c[k]);
            }
            faces.push_back(face);
        }
        object.vertexCount = static_cast<int32_t>(vertices.size());
        object.faceCount = static_cast<int32_t>(faces.size());
        object.textureSlot = textureSlot;
        object.vertices = positions.data();
        object.faces = faces.data();
    }

    int32_t clip(int32_t* triangles)
    {
        return clipFacesToNearPlane(&object, positions.data(), screenVertices, triangleList, triangles);
    }
    void draw() { drawObject(&object, &placement, &camera); }
};

class PipelineTest : public RenderTest {
protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        cameraBasis = CameraBasis{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    }
};

struct NearPlaneCase {
    const char* name;
    std::vector<std::array<float, 3>> vertices;
    int32_t records, triangles;
};

TEST_F(PipelineTest, NearPlaneAndEarlyFaceTest)
{
    // Front faces run counter-clockwise on the screen (y grows downward).
    const NearPlaneCase cases[] = {
        {"in front", {{0, 0, 50}, {0, 20, 50}, {20, 0, 50}}, 3, 1},
        {"corner exactly on the plane", {{0, 0, 5}, {0, 20, 50}, {20, 0, 50}}, 3, 1},
        {"all behind", {{0, 0, 4.9f}, {0, 20, 4}, {20, 0, 1}}, 0, 0},
        {"one behind", {{0, 0, 2}, {0, 20, 50}, {20, 0, 50}}, 4, 2},
        {"two behind", {{0, 0, 50}, {0, 20, 2}, {20, 0, 2}}, 3, 1},
        {"on the plane, two behind", {{0, 0, 5}, {0, 20, 2}, {20, 0, 2}}, 3, 1},
        {"facing away", {{0, 0, 50}, {20, 0, 50}, {0, 20, 50}}, 0, 0},
        {"zero area", {{0, 0, 50}, {10, 10, 50}, {20, 20, 50}}, 0, 0},
        {"beyond the right edge", {{200, 0, 50}, {200, 20, 50}, {220, 0, 50}}, 0, 0},
        {"facing away across the plane", {{0, 0, 2}, {20, 0, 50}, {0, 20, 50}}, 4, 2},
    };
    for (const NearPlaneCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestMesh mesh(c.vertices, {{0, 1, 2}});
        int32_t triangles = -1;
        EXPECT_EQ(mesh.clip(&triangles), c.records);
        EXPECT_EQ(triangles, c.triangles);
    }
}

TEST_F(PipelineTest, NearPlaneCutsAreLinearAndFanned)
{
    // Corner 0 lies behind: edge 0-1 and edge 2-0 are cut at z = 5, halfway along each.
    TestMesh mesh({{0, 0, 0}, {0, 20, 10}, {20, 0, 10}}, {{0, 1, 2}});
    int32_t triangles = 0;
    ASSERT_EQ(mesh.clip(&triangles), 4);
    const ScreenVertex* v = screenVertices;
    EXPECT_EQ(v[0].z, 5.0f);
    EXPECT_EQ(v[0].y, 10.0f);
    EXPECT_EQ(v[0].u, 5.0f);
    EXPECT_EQ(v[0].v, 20.5f);
    EXPECT_EQ(v[1].y, 20.0f);
    EXPECT_EQ(v[2].x, 20.0f);
    EXPECT_EQ(v[3].z, 5.0f);
    EXPECT_EQ(v[3].x, 10.0f);
    EXPECT_EQ(v[3].u, 10.0f);
    const uint32_t expected[] = {0, 1, 2, 0, 2, 3};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(triangleList[k], expected[k]);

    // A corner exactly on the plane with two behind gives three equal records.
    TestMesh degenerate({{1, 2, 5}, {0, 20, 2}, {20, 0, 2}}, {{0, 1, 2}});
    ASSERT_EQ(degenerate.clip(&triangles), 3);
    for (int k = 1; k < 3; ++k) {
        EXPECT_EQ(screenVertices[k].x, 1.0f);
        EXPECT_EQ(screenVertices[k].y, 2.0f);
        EXPECT_EQ(screenVertices[k].z, 5.0f);
    }
}

TEST_F(PipelineTest, ProjectionUsesTheWindowHalfExtentsAndRaisesDepth)
{
    screenVertices[0] = screenVertex(10, 20, 2);
    screenVertices[1] = screenVertex(1, 1, 0.5f);
    projectVertices(screenVertices, 2);
    // Start-up window: hw = 158, hh = 118.
    EXPECT_EQ(screenVertices[0].x, 158.0f + 5 * 158.0f);
    EXPECT_EQ(screenVertices[0].y, 118.0f + 10 * 118.0f);
    EXPECT_EQ(screenVertices[0].z, 2.0f);
    EXPECT_EQ(screenVertices[1].x, 316.0f);
    EXPECT_EQ(screenVertices[1].y, 236.0f);
    EXPECT_EQ(screenVertices[1].z, 1.0f);
}

// A wider picture sees more at the sides with the 4:3 picture's scales: every vertex keeps its
// row and its distance from the picture's centre, in the start-up window and in a window inset
// from every edge (as the flight's pulsing window is), on the grids of 1, 2 and 3.
TEST_F(PipelineTest, AWiderPictureProjectsEveryVertexAtThe4By3OffsetFromItsCentre)
{
    const std::array<float, 3> vertices[] = {
        {0.0f, 0.0f, 10.0f},    {10.0f, 20.0f, 2.0f}, {-37.5f, 11.25f, 40.0f}, {123.4f, -56.7f, 89.1f},
        {-300.0f, 5.0f, 60.0f}, {2.5f, -1.5f, 0.25f}, {999.0f, 999.0f, 7.0f},  {-0.001f, 0.002f, 5.0f},
    };
    struct Screen {
        int32_t width, height;
    };
    const Screen wider[] = {{424, 240}, {384, 240}, {848, 480}, {1280, 720}};
    // Insets from the left, top, right and bottom edge in pixels of the 320 x 240 grid.
    const float insets[][4] = {{2.0f, 2.0f, 2.0f, 2.0f}, {31.5f, 7.25f, 12.0f, 40.0f}};
    auto project = [&](int32_t width, int32_t height, const float* inset, std::vector<ScreenVertex>* out) {
        describeScreen(width, height);
        const float s = static_cast<float>(showScale);
        renderSettings.clipLeft = inset[0] * s;
        renderSettings.clipTop = inset[1] * s;
        renderSettings.clipRight = static_cast<float>(width) - inset[2] * s;
        renderSettings.clipBottom = static_cast<float>(height) - inset[3] * s;
        out->clear();
        for (const auto& v : vertices) out->push_back(screenVertex(v[0], v[1], v[2]));
        projectVertices(out->data(), static_cast<int32_t>(out->size()));
    };
    for (const Screen& screen : wider) {
        const int32_t scale = screen.height / 240;
        for (const float* inset : insets) {
            SCOPED_TRACE(testing::Message() << screen.width << "x" << screen.height << " inset " << inset[0]);
            std::vector<ScreenVertex> fourThree, wide;
            project(320 * scale, screen.height, inset, &fourThree);
            project(screen.width, screen.height, inset, &wide);
            ASSERT_GT(sideMargin, 0);
            for (size_t i = 0; i < wide.size(); ++i) {
                EXPECT_EQ(wide[i].y, fourThree[i].y) << i;
                EXPECT_EQ(wide[i].z, fourThree[i].z) << i;
                const double offset = static_cast<double>(wide[i].x) - screen.width / 2.0;
                const double fourThreeOffset = static_cast<double>(fourThree[i].x) - 160.0 * scale;
                // Equal, up to the rounding of the larger x into a float.
                EXPECT_NEAR(offset, fourThreeOffset, std::abs(wide[i].x) * 1e-7) << i;
            }
        }
    }
    describeScreen(320, 240);
}

TEST_F(PipelineTest, TransformsApplyPlacementThenCamera)
{
    const float object[] = {1, 2, 3};
    const PlacementMatrix placement{{0, 1, 0, 10, -1, 0, 0, 20, 0, 0, 2, 30}};
    float world[3];
    transformToWorld(object, world, &placement, 1);
    EXPECT_EQ(world[0], 12.0f);
    EXPECT_EQ(world[1], 19.0f);
    EXPECT_EQ(world[2], 36.0f);

    cameraBasis = CameraBasis{{2, 0, 0}, {0, 0, -3}, {0, 1, 0}};
    const float camera[3] = {2, 9, 6};
    float view[3];
    transformToCamera(world, view, camera, 1);
    EXPECT_EQ(view[0], 20.0f);
    EXPECT_EQ(view[1], -90.0f);
    EXPECT_EQ(view[2], 10.0f);
}

// A 41 x 21 pixel quad at depth 100 through a window whose half-extents are both 100, so a
// camera-space point (x, y) lands on screen at (100 + x, 100 + y).
class QuadTest : public PipelineTest {
protected:
    TestMesh quad{{{-20, -10, 100}, {20, -10, 100}, {20, 10, 100}, {-20, 10, 100}}, {{0, 3, 2}, {0, 2, 1}}};

    void SetUp() override
    {
        PipelineTest::SetUp();
        setWindow(0, 0, 200, 200);
        fillSlot(0, 0x202020);
        fillSlot(4, 0x010101);
    }
};

TEST_F(QuadTest, FilledQuadCoversItsRectangle)
{
    quad.draw();
    for (int32_t y = 85; y <= 115; ++y)
        for (int32_t x = 75; x <= 125; ++x) {
            const bool inside = x >= 80 && x <= 120 && y >= 90 && y <= 110;
            ASSERT_EQ(pixel(x, y), inside ? 0x202020u : 0u) << x << ", " << y;
        }
    EXPECT_EQ(countDrawnPixels(), 41 * 21);
}

TEST_F(QuadTest, FilledWithEdgesDrawsEachTriangleThenItsOutline)
{
    renderSettings.renderMode = RenderMode::filledWithEdges;
    quad.draw();
    // The second triangle's filling covers the first one's lines where they overlap (equal
    // depth is overwritten); its own outline goes on top.
    const struct {
        int32_t x, y;
        uint32_t value;
    } cases[] = {
        {90, 100, 0x202020}, {110, 95, 0x202020},   // inside
        {80, 100, 0x303030}, {100, 110, 0x303030},  // first triangle's outline
        {100, 90, 0x303030}, {100, 100, 0x303030},  // second triangle's outline
        {80, 90, 0x303030},                         // first triangle's corner, filled over
        {79, 100, 0},        {121, 100, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(pixel(c.x, c.y), c.value) << c.x << ", " << c.y;
}

TEST_F(QuadTest, VertexGlowsAndLinesWithoutFilling)
{
    // Glow radius 6 x 320 / 100 = 19; a slot 4 texel of 64 adds 15 (60 in 8 bits) per sprite.
    // Corner 0 belongs to both faces and so gets two sprites; corner 3 to one.
    fillSlot(4, 0x404040);
    renderSettings.renderMode = RenderMode::vertexGlowsAndEdges;
    quad.draw();
    EXPECT_EQ(pixel(70, 90), 0x787878u);
    EXPECT_EQ(pixel(70, 120), 0x3C3C3Cu);
    EXPECT_EQ(pixel(100, 90), 0x101010u);   // a line: half the slot 0 texel, no filling
    EXPECT_EQ(pixel(100, 100), 0x202020u);  // the shared diagonal: drawn by both outlines
    EXPECT_EQ(pixel(100, 95), 0u);          // between the glows, off the lines
}

TEST_F(QuadTest, OtherRenderModesDrawNothing)
{
    for (uint8_t mode : {3, 4, 255}) {
        renderSettings.renderMode = static_cast<RenderMode>(mode);
        quad.draw();
        EXPECT_EQ(countDrawnPixels(), 0) << int(mode);
    }
}

TEST_F(PipelineTest, PerTriangleTestTruncatesWhereTheEarlyTestDoesNot)
{
    struct Case {
        const char* what;
        float window[4];  // left, top, right, bottom
        std::vector<std::array<float, 3>> corners;
        int32_t clipped;  // what clip() returns, or -1 where it is not asked
        bool drawn;
    };
    const Case cases[] = {
        // Window half-extents 128 and 100; at depth 64, x maps to 128 + 2x. The face's smallest
        // projected x is exactly renderSettings.clipRight: the early test keeps it, the truncated test drops it.
        {"smallest x on clipRight", {0, 0, 256, 200}, {{64, 0, 64}, {64, 20, 64}, {80, 0, 64}}, 3, false},
        // Crossing the near plane skips the early test; a back face is dropped per triangle.
        {"back face across the near plane", {0, 0, 256, 200}, {{0, 0, 2}, {20, 0, 50}, {0, 20, 50}}, -1, false},
        // A corner on the near plane with two behind: three equal records, cross 0, nothing drawn.
        {"one corner on the near plane", {0, 0, 256, 200}, {{1, 2, 5}, {0, 20, 2}, {20, 0, 2}}, -1, false},
        // With a fractional left bound, a face reaching 0.4 pixels past it is dropped: its truncated
        // largest x lies left of the bound.
        {"0.4 pixels past a fractional left bound",
         {10.5f, 0, 210.5f, 200},
         {{-95, 0, 100}, {-95, 20, 100}, {-89.1f, 10, 100}},
         3,
         false},
        // The back face above the other way round is drawn.
        {"front face across the near plane", {10.5f, 0, 210.5f, 200}, {{0, 0, 2}, {0, 20, 50}, {20, 0, 50}}, -1, true},
    };
    fillSlot(0, 0xFFFFFF);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::fill(backBuffer, backBuffer + pixelCount, 0u);
        std::fill(depthBuffer, depthBuffer + pixelCount, 0u);
        setWindow(c.window[0], c.window[1], c.window[2], c.window[3]);
        TestMesh mesh(c.corners, {{0, 1, 2}});
        if (c.clipped >= 0) {
            int32_t triangles = 0;
            EXPECT_EQ(mesh.clip(&triangles), c.clipped);
        }
        mesh.draw();
        if (c.drawn)
            EXPECT_GT(countDrawnPixels(), 0);
        else
            EXPECT_EQ(countDrawnPixels(), 0);
    }
}

}  // namespace
