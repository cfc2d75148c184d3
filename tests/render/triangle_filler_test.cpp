#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "render/triangle_filler.h"
#include "render_fixture.h"

namespace {

using FillerTest = RenderTest;

struct Span {
    int32_t row, first, last;
};

struct CoverageCase {
    const char* name;
    ScreenVertex corners[3];
    std::vector<Span> spans;
};

std::vector<Span> spansOf(int32_t firstRow, int32_t lastRow, int32_t (*first)(int32_t), int32_t (*last)(int32_t))
{
    std::vector<Span> spans;
    for (int32_t row = firstRow; row <= lastRow; ++row) spans.push_back({row, first(row), last(row)});
    return spans;
}

TEST_F(FillerTest, CoversTheRowsAndColumnsOfTheRoundingRules)
{
    const CoverageCase cases[] = {
        // y from 10.5 to 20.5: rows 10 to 20, both ends included; the short edge has no lower half.
        {"flat bottom",
         {screenVertex(30.5f, 10.5f, 100.0f), screenVertex(30.5f, 20.5f, 100.0f), screenVertex(60.5f, 20.5f, 100.0f)},
         spansOf(
             10, 20, [](int32_t) { return 30; }, [](int32_t y) { return 30 + 3 * (y - 10); })},
        // The same triangle given in another order sorts to the same rows.
        {"corners in another order",
         {screenVertex(30.5f, 20.5f, 100.0f), screenVertex(60.5f, 20.5f, 100.0f), screenVertex(30.5f, 10.5f, 100.0f)},
         spansOf(
             10, 20, [](int32_t) { return 30; }, [](int32_t y) { return 30 + 3 * (y - 10); })},
        // No upper half: the short edge starts at the second corner, so row 10 is a full span.
        {"flat top",
         {screenVertex(30.5f, 10.5f, 100.0f), screenVertex(60.5f, 10.5f, 100.0f), screenVertex(30.5f, 20.5f, 100.0f)},
         spansOf(
             10, 20, [](int32_t) { return 30; }, [](int32_t y) { return 60 - 3 * (y - 10); })},
        // All rows equal: one row between the first two corners; the third corner's x is ignored.
        {"flat line",
         {screenVertex(10.5f, 50.5f, 100.0f), screenVertex(20.5f, 50.5f, 100.0f), screenVertex(40.5f, 50.5f, 100.0f)},
         {{50, 10, 20}}},
        // 10.6 rounds up to row 11 and 15.4 to row 15; each edge starts at its corner's x without a
        // sub-row correction and steps by 7.5 pixels per row.
        {"fractional rows",
         {screenVertex(30.5f, 10.6f, 100.0f), screenVertex(30.5f, 15.4f, 100.0f), screenVertex(60.5f, 15.4f, 100.0f)},
         {{11, 30, 30}, {12, 30, 38}, {13, 30, 45}, {14, 30, 53}, {15, 30, 60}}},
        // One unit of 1/65,536 below the half-row line: (10 x 65536 + 1 + 0xFFFF) >> 16 = 11, so row
        // 10 stays empty. The long edge steps trunc(30 x 65536 / 9) = 218453 per row, and its last
        // pixel is 30 + ((y - 11) x 218453 + 0xFFFF) >> 16.
        {"corner just below a half-row line",
         {screenVertex(30.5f, 10.5f + 1.0f / 65536.0f, 100.0f), screenVertex(30.5f, 20.5f, 100.0f),
          screenVertex(60.5f, 20.5f, 100.0f)},
         {{11, 30, 30},
          {12, 30, 34},
          {13, 30, 37},
          {14, 30, 40},
          {15, 30, 44},
          {16, 30, 47},
          {17, 30, 50},
          {18, 30, 54},
          {19, 30, 57},
          {20, 30, 60}}},
    };
    fillSlot(0, 0xFFFFFF);
    for (const CoverageCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::fill(backBuffer, backBuffer + pixelCount, 0u);
        std::fill(depthBuffer, depthBuffer + pixelCount, 0u);
        fillTexturedTriangle(c.corners[0], c.corners[1], c.corners[2], textureBank[0]);
        std::vector<uint8_t> expected(pixelCount, 0);
        for (const Span& span : c.spans)
            for (int32_t x = span.first; x <= span.last; ++x) expected[span.row * screenWidth + x] = 1;
        for (int32_t y = 0; y < screenHeight; ++y) {
            for (int32_t x = 0; x < screenWidth; ++x) {
                ASSERT_EQ(pixel(x, y) != 0, expected[y * screenWidth + x] != 0) << "at " << x << ", " << y;
                // Constant depth, zero determinant included: 0x7FFF0000 / 100 as a float, rounded.
                if (pixel(x, y) != 0) {
                    ASSERT_EQ(depth(x, y), 21474182u) << "at " << x << ", " << y;
                }
            }
        }
    }
}

TEST_F(FillerTest, DepthTestKeepsOnlyStrictlyNearerPixels)
{
    // 0x7FFF0000 / 100 = 21474181.12, stored as the float 21474182.
    const uint32_t D = 21474182;
    const struct {
        uint32_t stored;
        bool drawn;
    } cases[] = {
        {0, true},
        {D - 1, true},
        {D, true},
        {D + 1, false},
        {0x80000000u, false},  // compared unsigned: not a negative depth
        {0xFFFFFFFFu, false},
    };
    fillSlot(0, 0x123456);
    const int32_t row = 20;
    for (int32_t k = 0; k < 6; ++k) depth(40 + k, row) = cases[k].stored;
    fillTexturedTriangle(screenVertex(30.5f, 10.5f, 100.0f), screenVertex(30.5f, 30.5f, 100.0f),
                         screenVertex(90.5f, 30.5f, 100.0f), textureBank[0]);
    for (int32_t k = 0; k < 6; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(pixel(40 + k, row), cases[k].drawn ? 0x123456u : 0u);
        EXPECT_EQ(depth(40 + k, row), cases[k].drawn ? D : cases[k].stored);
    }
    EXPECT_EQ(depth(31, row), D);  // constant depth: the gradient is exactly 0
}

TEST_F(FillerTest, TextureColumnsWrapAt256)
{
    // u grows by one texel per pixel from 250 at the left edge; the first pixel is sampled almost
    // a whole pixel in, so column c reads texel column 250 + (c - 100), modulo 256.
    fillSlotWithCoordinates(0);
    fillTexturedTriangle(screenVertex(100.5f, 10.5f, 50.0f, 250.0f, 7.0f),
                         screenVertex(100.5f, 30.5f, 50.0f, 250.0f, 7.0f),
                         screenVertex(120.5f, 30.5f, 50.0f, 270.0f, 7.0f), textureBank[0]);
    for (int32_t x = 100; x <= 120; ++x) {
        SCOPED_TRACE(x);
        EXPECT_EQ(pixel(x, 30), (7u << 8) | static_cast<uint32_t>((250 + x - 100) & 255));
    }
    EXPECT_EQ(pixel(105, 30) & 0xFF, 255u);
    EXPECT_EQ(pixel(106, 30) & 0xFF, 0u);
}

TEST_F(FillerTest, TextureRowsHoldWhileTheColumnsWrapThroughZero)
{
    // u runs from -6 texels to +14, so its 16.16 value wraps through zero inside a group of four
    // pixels; v sits one step below row 8 (7 + 65535/65536), so a carry out of u into v would
    // show as row 8. Column c reads texel column (c - 106) modulo 256 on row 7 throughout.
    fillSlotWithCoordinates(0);
    const float v = 7.0f + 65535.0f / 65536.0f;
    fillTexturedTriangle(screenVertex(100.5f, 10.5f, 50.0f, -6.0f, v), screenVertex(100.5f, 30.5f, 50.0f, -6.0f, v),
                         screenVertex(120.5f, 30.5f, 50.0f, 14.0f, v), textureBank[0]);
    for (int32_t x = 100; x <= 120; ++x) {
        SCOPED_TRACE(x);
        EXPECT_EQ(pixel(x, 30), (7u << 8) | static_cast<uint32_t>((x - 106) & 255));
    }
}

TEST_F(FillerTest, TextureIsPerspectiveCorrectAcrossTheSpan)
{
    // The top row runs from z = 10 at x = 100.5 to z = 30 at x = 300.5 with u from 0 to 200: its
    // screen midpoint lies a quarter of the way along u. Every pixel stays within one texel of
    // the exact value at the point it samples (one pixel right of its own column's left edge).
    fillSlotWithCoordinates(0);
    fillTexturedTriangle(screenVertex(100.5f, 50.5f, 10.0f, 0.0f, 0.0f),
                         screenVertex(300.5f, 50.5f, 30.0f, 200.0f, 0.0f),
                         screenVertex(100.5f, 150.5f, 10.0f, 0.0f, 0.0f), textureBank[0]);
    for (int32_t x = 100; x < 300; ++x) {
        const double s = (x + 1.5 - 100.5) / 200.0;
        const double exactU = (s * 200.0 / 30.0) / (0.1 + s * (1.0 / 30.0 - 0.1));
        const double column = static_cast<double>(pixel(x, 50) & 0xFF);
        ASSERT_NEAR(column, exactU, 1.0) << "at " << x;
    }
    EXPECT_NEAR(static_cast<double>(pixel(199, 50) & 0xFF), 50.0, 1.0);
}

TEST_F(FillerTest, DepthFollowsOneOverZ)
{
    fillSlot(0, 1);
    fillTexturedTriangle(screenVertex(100.5f, 50.5f, 10.0f), screenVertex(300.5f, 50.5f, 30.0f),
                         screenVertex(100.5f, 150.5f, 10.0f), textureBank[0]);
    // Near the left corner about 0x7FFF0000 / 10, halfway along the top row about / 15.
    EXPECT_NEAR(static_cast<double>(depth(100, 50)), 2147418112.0 / 10.0, 2147418112.0 / 10.0 * 0.01);
    EXPECT_NEAR(static_cast<double>(depth(199, 50)), 2147418112.0 / 15.0, 2147418112.0 / 15.0 * 0.01);
    for (int32_t x = 101; x <= 300; ++x) ASSERT_LT(depth(x, 50), depth(x - 1, 50)) << x;
}

struct LineCase {
    const char* name;
    ScreenVertex a, b;
    std::vector<std::pair<int32_t, int32_t>> drawn;
};

TEST_F(FillerTest, AdditiveLinesDrawFromTheFirstEndToBeforeTheSecond)
{
    const LineCase cases[] = {
        {"shorter than a pixel", screenVertex(10.2f, 10.2f, 10.0f), screenVertex(10.9f, 10.9f, 10.0f), {}},
        {"horizontal",
         screenVertex(10.5f, 10.5f, 10.0f),
         screenVertex(14.5f, 10.5f, 10.0f),
         {{10, 10}, {11, 10}, {12, 10}, {13, 10}}},
        {"diagonal backwards",
         screenVertex(14.5f, 13.5f, 10.0f),
         screenVertex(10.5f, 9.5f, 10.0f),
         {{14, 13}, {13, 12}, {12, 11}, {11, 10}}},
        // Bounded by the frame, not the window, and never wrapping onto the next row.
        {"leaving the frame",
         screenVertex(316.5f, 100.5f, 10.0f),
         screenVertex(324.5f, 100.5f, 10.0f),
         {{316, 100}, {317, 100}, {318, 100}, {319, 100}}},
        {"entering from above",
         screenVertex(50.5f, -2.5f, 10.0f),
         screenVertex(50.5f, 2.5f, 10.0f),
         {{50, 0}, {50, 1}}},
    };
    fillSlot(0, 0x81FF41);  // halved per channel: no low bit runs into the next channel
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::fill(backBuffer, backBuffer + pixelCount, 0u);
        drawAdditiveLine(c.a, c.b, textureBank[0]);
        for (const auto& [x, y] : c.drawn) EXPECT_EQ(pixel(x, y), 0x407F20u) << x << ", " << y;
        EXPECT_EQ(countDrawnPixels(), static_cast<int32_t>(c.drawn.size()));
    }
}

TEST_F(FillerTest, AdditiveLinesSaturateEachChannel)
{
    const struct {
        uint32_t before, after;
    } cases[] = {
        {0x000000, 0x407F20},
        {0xFFFFFF, 0xFFFFFF},
        {0x102030, 0x509F50},
        {0xC08101, 0xFFFF21},
    };
    fillSlot(0, 0x81FF41);  // halved to 0x407F20: the low bit of every channel is dropped
    for (const auto& c : cases) {
        pixel(10, 10) = c.before;
        drawAdditiveLine(screenVertex(10.5f, 10.5f, 10.0f), screenVertex(11.5f, 10.5f, 10.0f), textureBank[0]);
        EXPECT_EQ(pixel(10, 10), c.after) << std::hex << c.before;
    }
}

TEST_F(FillerTest, AdditiveLinesStepTheTextureAlongTheLine)
{
    fillSlotWithCoordinates(0);
    drawAdditiveLine(screenVertex(10.5f, 10.5f, 10.0f, 250.0f, 20.0f), screenVertex(20.5f, 10.5f, 10.0f, 260.0f, 40.0f),
                     textureBank[0]);
    for (int32_t k = 0; k < 10; ++k) {
        const uint32_t texel = (static_cast<uint32_t>(20 + 2 * k) << 8) | ((250u + k) & 255u);
        EXPECT_EQ(pixel(10 + k, 10), (texel >> 1) & 0x7F7F7Fu) << k;
    }
}

TEST_F(FillerTest, AdditiveLinesKeepTheirTextureStepsApartOverLongLines)
{
    // Lines of 290 points with u and v each one 16.16 step below a texel boundary. Where one of
    // them falls, its low bits carry out at every point; a carry into the other coordinate shows
    // as a texel of row 8 or of the next column once enough have gathered (column 201 + 1 is
    // told apart from 201 in the halved texel).
    const float below = 65535.0f / 65536.0f;
    const struct {
        const char* name;
        float lastU, lastV;
        int32_t columnStep;
    } cases[] = {
        {"u falls a texel a point", -89.0f + below, 7.0f + below, -1},
        {"v falls a step a point", 201.0f + below, 7.0f + 65245.0f / 65536.0f, 0},
    };
    fillSlotWithCoordinates(0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::fill(backBuffer, backBuffer + pixelCount, 0u);
        drawAdditiveLine(screenVertex(10.5f, 20.5f, 10.0f, 201.0f + below, 7.0f + below),
                         screenVertex(300.5f, 20.5f, 10.0f, c.lastU, c.lastV), textureBank[0]);
        for (int32_t k = 0; k < 290; ++k) {
            const uint32_t texel = (7u << 8) | static_cast<uint32_t>((201 + c.columnStep * k) & 255);
            ASSERT_EQ(pixel(10 + k, 20), (texel >> 1) & 0x7F7F7Fu) << k;
        }
    }
}

}  // namespace
