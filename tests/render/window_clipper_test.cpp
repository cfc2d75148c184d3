/*
 * Runs triangles through the window clipper and checks the corners that come back, the outcodes
 * and the interpolated fields. The clipper is given two arrays: the finished polygon arrives in
 * the output one, while corners cut on a window edge are added to the input one behind the
 * triangle, which is how the tests count them. The window is shared state in renderSettings, set
 * anew before each test, so a test may narrow it without disturbing the next. Most expected
 * numbers assume the window from (2, 2) to (318, 238).
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "render/window_clipper.h"
#include "render_fixture.h"

namespace {

using ClipperTest = RenderTest;

// Marks an array slot not yet written. It lies far outside the coordinates used here, so no cut
// corner can land on this x and be missed by the count.
constexpr float untouched = -12345.0f;

// Working storage for one clip call. Slots 0 to 2 of the input hold the triangle and the other
// twelve are room for cut corners, more than the limit of 8 tested below.
struct ClipArrays {
    ScreenVertex input[15];
    ScreenVertex output[15];

    ClipArrays(const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c)
    {
        for (ScreenVertex& record : input) record = screenVertex(untouched, untouched, untouched);
        input[0] = a;
        input[1] = b;
        input[2] = c;
    }
    int32_t createdRecords() const
    {
        int32_t created = 0;
        // A slot counts once however often it is written, and only x is looked at.
        for (int32_t k = 3; k < 15; ++k) created += input[k].x != untouched;
        return created;
    }
};

// Exact comparison of the screen position alone; depth and texture coordinates may differ.
bool samePoint(const ScreenVertex& a, const ScreenVertex& b) { return a.x == b.x && a.y == b.y; }

TEST_F(ClipperTest, TriangleInsideComesBackUnchanged)
{
    ClipArrays arrays(screenVertex(50, 50, 10, 1, 2), screenVertex(100, 60, 20, 3, 4), screenVertex(70, 90, 30, 5, 6));
    ASSERT_EQ(clipPolygonToWindow(arrays.output, arrays.input), 3);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(arrays.output[k].x, arrays.input[k].x);
        EXPECT_EQ(arrays.output[k].y, arrays.input[k].y);
        EXPECT_EQ(arrays.output[k].u, arrays.input[k].u);
        EXPECT_EQ(arrays.output[k].outcode, 0);
    }
    EXPECT_EQ(arrays.createdRecords(), 0);
}

TEST_F(ClipperTest, TriangleBeyondOneEdgeComesBackEmpty)
{
    // In order: left, right, top, bottom. Each triangle has one corner only just outside, such as
    // x = 1.9 against the edge at 2, so all three corners share an outside edge and nothing is
    // left to draw.
    const ScreenVertex cases[][3] = {
        {screenVertex(-10, 50, 10), screenVertex(1.9f, 60, 10), screenVertex(-5, 90, 10)},
        {screenVertex(319, 50, 10), screenVertex(400, 60, 10), screenVertex(330, 90, 10)},
        {screenVertex(50, -10, 10), screenVertex(100, 1.5f, 10), screenVertex(70, -30, 10)},
        {screenVertex(50, 239, 10), screenVertex(100, 300, 10), screenVertex(70, 238.5f, 10)},
    };
    for (const auto& triangle : cases) {
        ClipArrays arrays(triangle[0], triangle[1], triangle[2]);
        EXPECT_EQ(clipPolygonToWindow(arrays.output, arrays.input), 0) << triangle[0].x << ", " << triangle[0].y;
    }
}

TEST_F(ClipperTest, ACornerOutsideIsClippedWhicheverCornerItIs)
{
    // The same triangle with its one corner beyond the left edge as the first, second or third:
    // each comes back as the quadrilateral inside the window, with two corners made on the edge.
    const ScreenVertex inside[2] = {screenVertex(100, 50, 10), screenVertex(100, 90, 10)};
    const ScreenVertex outside = screenVertex(-20, 70, 10);
    for (int32_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        ScreenVertex corners[3];
        // The two inside corners keep their order, so putting the outside one between them (k = 1)
        // also reverses the winding.
        for (int32_t j = 0, i = 0; j < 3; ++j) corners[j] = j == k ? outside : inside[i++];
        ClipArrays arrays(corners[0], corners[1], corners[2]);
        const int32_t count = clipPolygonToWindow(arrays.output, arrays.input);
        ASSERT_EQ(count, 4);
        for (int32_t c = 0; c < count; ++c) EXPECT_GE(arrays.output[c].x, 2.0f) << c;
        EXPECT_EQ(arrays.createdRecords(), 2);
    }
}

TEST_F(ClipperTest, OutcodeMarksEachEdgeOutsideAndCountsTheEdgeAsInside)
{
    // Above is 1, below 2, left 4 and right 8, and they add up: (400, 300) is below and right, 2 +
    // 8 = 10.
    const struct {
        float x, y;
        int32_t code;
    } cases[] = {
        {2.0f, 2.0f, 0},    {318.0f, 238.0f, 0},  {1.99f, 100.0f, 4}, {318.01f, 100.0f, 8},
        {100.0f, 1.99f, 1}, {100.0f, 238.01f, 2}, {0.0f, 0.0f, 5},    {400.0f, 300.0f, 10},
    };
    for (const auto& c : cases) EXPECT_EQ(computeOutcode(screenVertex(c.x, c.y, 10)), c.code) << c.x << ", " << c.y;
}

TEST_F(ClipperTest, NewRecordsArePerspectiveCorrect)
{
    ScreenVertex a = screenVertex(0.0f, 0.0f, 10.0f, 0.0f, 40.0f);
    ScreenVertex b = screenVertex(100.0f, 200.0f, 30.0f, 100.0f, 80.0f);
    for (int k = 0; k < 3; ++k) b.spareTriple[k] = 100.0f;
    b.spareAttribute = 100.0f;
    b.spareCoordinates[0] = b.spareCoordinates[1] = 100.0f;
    for (int k = 0; k < 4; ++k) b.spareQuadruple[k] = 100.0f;

    // Halfway on screen, 1/z is the mean of 1/10 and 1/30, which gives z = 15. The camera-space
    // parameter is then 0.5 x 15 / 30 = 0.25, so v = 40 + 0.25 x 40 = 50.
    ScreenVertex out{};
    interpolateAtEdge(&out, a, b, 0.5f);
    EXPECT_EQ(out.x, 50.0f);
    EXPECT_EQ(out.y, 100.0f);
    EXPECT_FLOAT_EQ(out.z, 15.0f);
    // The camera-space parameter is a quarter: u, v and fields 12, 13, 16 to 19 follow it.
    EXPECT_FLOAT_EQ(out.u, 25.0f);
    EXPECT_FLOAT_EQ(out.v, 50.0f);
    EXPECT_FLOAT_EQ(out.spareCoordinates[0], 25.0f);
    EXPECT_FLOAT_EQ(out.spareQuadruple[3], 25.0f);
    // Fields 4 to 7 stay linear in screen space.
    EXPECT_FLOAT_EQ(out.spareTriple[0], 50.0f);
    EXPECT_FLOAT_EQ(out.spareAttribute, 50.0f);
    EXPECT_EQ(out.outcode, 0);

    // The record still holds outcode 0 from the first call, so this also shows that the outcode is
    // worked out again for the new position.
    interpolateAtEdge(&out, a, b, 0.0f);
    EXPECT_EQ(out.outcode, 5);  // at (0, 0): above and left of the window
}

TEST_F(ClipperTest, CornerOnAnEdgeIsInsideAndRepeated)
{
    // The corner at x = renderSettings.clipLeft comes first on an edge leaving the window: the cut at t = 0
    // repeats it.
    ClipArrays arrays(screenVertex(2.0f, 100.0f, 10.0f, 7.0f), screenVertex(-20.0f, 150.0f, 10.0f),
                      screenVertex(100.0f, 120.0f, 10.0f));
    // The output order is the first corner, its repeat, the cut on the edge from the second corner
    // to the third, then the third corner.
    ASSERT_EQ(clipPolygonToWindow(arrays.output, arrays.input), 4);
    EXPECT_TRUE(samePoint(arrays.output[0], arrays.output[1]));
    EXPECT_EQ(arrays.output[1].u, 7.0f);
    EXPECT_NEAR(arrays.output[2].x, 2.0f, 1e-5f);  // a cut: on the edge up to rounding
    EXPECT_TRUE(samePoint(arrays.output[3], arrays.input[2]));
    EXPECT_EQ(arrays.createdRecords(), 2);
}

TEST_F(ClipperTest, TriangleCuttingThreeWindowCornersHasSevenCorners)
{
    // Each side slices off one window corner and leaves two cuts: the first side top left, at (2,
    // 40) and (40, 2), the second bottom left, the third top right. These six and the window's own
    // corner (318, 238), which lies inside the triangle, make seven.
    ClipArrays arrays(screenVertex(160, -118, 10), screenVertex(-150, 192, 20), screenVertex(610, 332, 30));
    ASSERT_EQ(clipPolygonToWindow(arrays.output, arrays.input), 7);
    for (int k = 0; k < 7; ++k) {
        EXPECT_GE(arrays.output[k].x, renderSettings.clipLeft - 1e-3f);
        EXPECT_LE(arrays.output[k].x, renderSettings.clipRight + 1e-3f);
        EXPECT_GE(arrays.output[k].y, renderSettings.clipTop - 1e-3f);
        EXPECT_LE(arrays.output[k].y, renderSettings.clipBottom + 1e-3f);
    }
    EXPECT_LE(arrays.createdRecords(), 8);
}

// Clipping a convex polygon to one edge adds at most one corner and makes at most two cuts, so
// four edges give at most 3 + 4 = 7 corners and 4 x 2 = 8 new records.
TEST_F(ClipperTest, RandomTrianglesStayWithinTheLimits)
{
    uint32_t state = 12345;
    // Uses the upper 24 bits of the state, which a float holds exactly, as a fraction from 0 to
    // just below 1. The fixed seed lets a failing trial be repeated.
    auto coordinate = [&](float low, float high) {
        state = state * 1664525u + 1013904223u;
        return low + (high - low) * static_cast<float>(state >> 8) / 16777216.0f;
    };
    for (int trial = 0; trial < 20000; ++trial) {
        // Small windows too, down to a sliver, as the letterbox and the pulsing window make.
        const float left = coordinate(1.0f, 150.0f);
        const float top = coordinate(1.0f, 110.0f);
        // The largest sums, 150 + 168 = 318 and 110 + 128 = 238, keep the right and bottom edges
        // within the default window.
        setWindow(left, top, left + coordinate(0.0f, 168.0f), top + coordinate(0.0f, 128.0f));
        ClipArrays arrays(screenVertex(coordinate(-400, 700), coordinate(-400, 600), coordinate(5, 100)),
                          screenVertex(coordinate(-400, 700), coordinate(-400, 600), coordinate(5, 100)),
                          screenVertex(coordinate(-400, 700), coordinate(-400, 600), coordinate(5, 100)));
        const int32_t n = clipPolygonToWindow(arrays.output, arrays.input);
        ASSERT_LE(n, 7) << trial;
        ASSERT_LE(arrays.createdRecords(), 8) << trial;
        for (int32_t k = 0; k < n; ++k) {
            const float slack = 1e-3f;
            ASSERT_TRUE(arrays.output[k].x >= renderSettings.clipLeft - slack &&
                        arrays.output[k].x <= renderSettings.clipRight + slack &&
                        arrays.output[k].y >= renderSettings.clipTop - slack &&
                        arrays.output[k].y <= renderSettings.clipBottom + slack)
                << trial;
            // Every corner starts at z = 5 or more and a cut lies between two corners, so only
            // rounding can take it below.
            ASSERT_GE(arrays.output[k].z, 5.0f - slack);
        }
    }
}

}  // namespace
