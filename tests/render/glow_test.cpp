#include <gtest/gtest.h>

#include <vector>

#include "render/glow.h"
#include "render_fixture.h"
#include "scene/camera.h"

namespace {

using GlowTest = RenderTest;

TEST_F(GlowTest, SpriteIsHiddenWhereGeometryIsAtLeastAsNear)
{
    const uint32_t D = 0x7FFFFFFF / 10;
    const struct {
        uint32_t stored;
        bool drawn;
    } cases[] = {{0, true}, {D - 1, true}, {D, false}, {D + 1, false}, {0xFFFFFFFFu, false}};
    fillSlot(5, 0xFFFFFF);
    for (int32_t k = 0; k < 5; ++k) depth(98 + k, 100) = cases[k].stored;
    drawGlowSprite(100, 100, 10, 5, 63, textureBank[5]);
    for (int32_t k = 0; k < 5; ++k) {
        EXPECT_EQ(pixel(98 + k, 100), cases[k].drawn ? 0xF8F8F8u : 0u) << k;
        EXPECT_EQ(depth(98 + k, 100), cases[k].stored) << "sprites never write depth";
    }
}

TEST_F(GlowTest, SpriteAddsInSixBitPrecision)
{
    const struct {
        uint32_t frame, texel;
        int32_t intensity;
        uint32_t result;
    } cases[] = {
        {0x000000, 0xFFFFFF, 63, 0xF8F8F8}, {0xFFFFFF, 0xFFFFFF, 63, 0xFCFCFC}, {0x405060, 0x80C0FF, 32, 0x80B0DC},
        {0x0A0B0C, 0x000000, 0, 0x08080C},  {0x0A0B0C, 0xFFFFFF, -5, 0x08080C}, {0x000000, 0xFFFFFF, 100, 0xF8F8F8},
    };
    for (const auto& c : cases) {
        fillSlot(5, c.texel);
        pixel(50, 50) = c.frame;
        drawGlowSprite(50, 50, 10, 3, c.intensity, textureBank[5]);
        EXPECT_EQ(pixel(50, 50), c.result) << std::hex << c.frame << " " << c.texel << " " << std::dec << c.intensity;
    }
}

TEST_F(GlowTest, SpriteSizeAndSign)
{
    fillSlot(5, 0xFFFFFF);
    drawGlowSprite(100, 100, 10, 0, 63, textureBank[5]);
    EXPECT_EQ(countDrawnPixels(), 0);
    drawGlowSprite(100, 100, 10, 4, 63, textureBank[5]);
    EXPECT_EQ(countDrawnPixels(), 81);  // both ends included
    const std::vector<uint32_t> positive(backBuffer, backBuffer + pixelCount);
    std::fill(backBuffer, backBuffer + pixelCount, 0u);
    drawGlowSprite(100, 100, 10, -4, 63, textureBank[5]);
    EXPECT_TRUE(std::equal(positive.begin(), positive.end(), backBuffer));
    // In front of the near plane only: D = 0x7FFFFFFF / z below 5 draws nothing.
    std::fill(backBuffer, backBuffer + pixelCount, 0u);
    drawGlowSprite(100, 100, 0x7FFFFFFF / 4, 4, 63, textureBank[5]);
    EXPECT_EQ(countDrawnPixels(), 0);
}

TEST_F(GlowTest, SpriteMapsTheWholeTextureAndClipsToTheWindow)
{
    // Radius 64: 128 pixels wide, u steps by 0xFFFF / 128 = 511 in 8.8. Texture columns 128,
    // 129 and 130 in blue, green and red; column 96 + k reads texel column (511 k) >> 8.
    for (int32_t row = 0; row < 256; ++row) {
        textureBank[5][row * 256 + 128] = 0x0000FF;
        textureBank[5][row * 256 + 129] = 0x00FF00;
        textureBank[5][row * 256 + 130] = 0xFF0000;
    }
    drawGlowSprite(160, 120, 10, 64, 63, textureBank[5]);
    EXPECT_EQ(pixel(160, 120), 0u);         // texel column 127
    EXPECT_EQ(pixel(161, 120), 0x00F800u);  // texel column 129
    EXPECT_EQ(pixel(162, 120), 0u);         // texel column 131
    EXPECT_EQ(pixel(161, 56), 0x00F800u);
    EXPECT_EQ(pixel(161, 55), 0u);

    // A fractional left bound: the first u is trunc(4.5 x 511), so the columns shift.
    std::fill(backBuffer, backBuffer + pixelCount, 0u);
    setWindow(100.5f, 2, 318, 238);
    drawGlowSprite(160, 120, 10, 64, 63, textureBank[5]);
    EXPECT_EQ(pixel(160, 120), 0x0000F8u);
    EXPECT_EQ(pixel(161, 120), 0xF80000u);
    EXPECT_EQ(pixel(99, 120), 0u);
}

TEST_F(GlowTest, VisibilityMeasuresTheUncoveredPartInsideTheWindow)
{
    const uint32_t D = 0x7FFFFFFF / 10;
    const struct {
        const char* name;
        int32_t x, y, z, size;
        uint32_t stored;
        double result;
    } cases[] = {
        {"uncovered", 160, 120, 10, 20, 0, 400.0 / 401.0},
        {"covered at equal depth", 160, 120, 10, 20, D, -41.0 / 401.0},
        {"behind nearer geometry", 160, 120, 10, 20, D + 1, -41.0 / 401.0},
        {"in front of the geometry", 160, 120, 10, 20, D - 1, 400.0 / 401.0},
        {"half outside the window", 2, 120, 10, 20, 0, 200.0 / 201.0},
        {"outside the window", 400, 120, 10, 20, 0, 0.0f},
        {"no extent", 160, 120, 10, 1, 0, 0.0f},
        {"behind the near plane", 160, 120, 0x7FFFFFFF / 4, 20, 0, 0.0f},
    };
    for (const auto& c : cases) {
        std::fill(depthBuffer, depthBuffer + pixelCount, c.stored);
        EXPECT_EQ(measureVisibility(c.x, c.y, c.z, c.size), static_cast<float>(c.result)) << c.name;
    }
}

TEST_F(GlowTest, FlareIntensityFollowsVisibilityAndOffAxisDistance)
{
    const struct {
        float visibility, x, y;
        int32_t intensity;
    } cases[] = {
        {400.0f / 401.0f, 0, 0, 31},      {400.0f / 401.0f, -48, 48, 31}, {400.0f / 401.0f, 96, 0, 15},
        {400.0f / 401.0f, 0, -200.9f, 7}, {-41.0f / 401.0f, 0, 0, -2},    {2.5f, 0, 0, 63},
    };
    for (const auto& c : cases)
        EXPECT_EQ(flareIntensity(c.visibility, c.x, c.y), c.intensity) << c.visibility << " " << c.x << " " << c.y;
}

class FlareTest : public GlowTest {
protected:
    void SetUp() override
    {
        GlowTest::SetUp();
        for (uint32_t slot = 6; slot <= 10; ++slot) fillSlot(slot, 0x050505);
    }
};

TEST_F(FlareTest, LightAtTheCentreStacksAllElements)
{
    // Intensity 52 turns a texel of 5 into 1 per element. Radius = size x 80 / 10 >= 64.
    // Elements lie in front of all geometry, even the nearest the filler can store.
    std::fill(depthBuffer, depthBuffer + pixelCount, 0x7FFF0000u / 5);
    renderSettings.flareScale = 80;
    drawLensFlare(160, 120, 10, 52);
    EXPECT_EQ(pixel(160, 120), 0x545454u);  // 21 elements
    EXPECT_EQ(pixel(260, 120), 0x484848u);  // 18 elements reach 100 pixels: all but sizes 8, 10, 12
    EXPECT_EQ(pixel(318, 120), 0x282828u);  // 10 elements reach 158 pixels: sizes 32 and above
}

// The flare table as it is written down for the show: element i's size and texture slot offset.
struct FlareElement {
    int32_t size, slotOffset;
};
constexpr FlareElement flareTable[21] = {{12, 3}, {16, 3}, {32, 1}, {10, 2}, {16, 1}, {64, 5}, {32, 3},
                                         {16, 1}, {62, 4}, {64, 4}, {14, 1}, {38, 1}, {18, 3}, {64, 5},
                                         {16, 2}, {64, 2}, {64, 4}, {32, 2}, {16, 1}, {8, 2},  {14, 2}};

TEST_F(FlareTest, EveryElementHasTheSizeAndSlotOfItsTableEntry)
{
    // A light at the centre stacks every element there; with flareScale 1 and depth 1 element i
    // has radius size[i], so a pixel d columns from the centre is drawn by the elements of size
    // d or more. At intensity 63 a texel channel of 8 adds (63 x 8) >> 8 = 1 per element, so each
    // channel counts elements (shown as count << 2).
    renderSettings.flareScale = 1;
    struct Pass {
        const char* what;
        uint32_t (*texel)(int32_t slotOffset);
        uint32_t (*counted)(const FlareElement&);  // the element's addend: 1 per counted channel
    };
    const Pass passes[] = {
        {"every element counts", [](int32_t) { return 0x080808u; }, [](const FlareElement&) { return 0x010101u; }},
        // Each slot shows its offset in binary: red 4, green 2, blue 1.
        {"the slots' offsets",
         [](int32_t offset) {
             return (offset & 4 ? 0x080000u : 0u) | (offset & 2 ? 0x000800u : 0u) | (offset & 1 ? 0x000008u : 0u);
         },
         [](const FlareElement& e) {
             return (e.slotOffset & 4 ? 0x010000u : 0u) | (e.slotOffset & 2 ? 0x000100u : 0u) |
                    (e.slotOffset & 1 ? 0x000001u : 0u);
         }},
    };
    for (const Pass& pass : passes) {
        SCOPED_TRACE(pass.what);
        std::fill(backBuffer, backBuffer + pixelCount, 0u);
        for (int32_t offset = 1; offset <= 5; ++offset) fillSlot(5 + offset, pass.texel(offset));
        drawLensFlare(160, 120, 1, 63);
        for (int32_t d = 0; d <= 70; ++d) {
            uint32_t count = 0;
            for (const FlareElement& e : flareTable)
                if (e.size >= d) count += pass.counted(e);
            EXPECT_EQ(pixel(160 + d, 120), count << 2) << d << " columns right of the centre";
            EXPECT_EQ(pixel(160 - d, 120), count << 2) << d << " columns left of the centre";
            EXPECT_EQ(pixel(160, 120 + d), count << 2) << d << " rows below the centre";
        }
    }
}

TEST_F(FlareTest, RadiusIsSizeTimesFlareScaleOverDepth)
{
    // flareScale 80 at depth 100: the size-64 elements have radius 5120 / 100 = 51, the size-62
    // one 4960 / 100 = 49, the size-38 one 30, the size-32 ones 25; stacked at the centre they
    // light columns 109 to 211 of the centre row, and column 160 + 50 only by the radius-51 ones.
    fillSlot(6, 0x080808);
    fillSlot(7, 0x080808);
    fillSlot(8, 0x080808);
    fillSlot(9, 0x080808);
    fillSlot(10, 0x080808);
    renderSettings.flareScale = 80;
    drawLensFlare(160, 120, 100, 63);
    EXPECT_EQ(pixel(160 + 51, 120), 5u * 4 * 0x010101u);  // elements 5, 9, 13, 15 and 16
    EXPECT_EQ(pixel(160 - 51, 120), 5u * 4 * 0x010101u);
    EXPECT_EQ(pixel(160 + 52, 120), 0u);
    EXPECT_EQ(pixel(160 + 49, 120), 6u * 4 * 0x010101u);  // and element 8
    EXPECT_EQ(pixel(160 + 30, 120), 7u * 4 * 0x010101u);  // and element 11
    EXPECT_EQ(pixel(160 + 31, 120), 6u * 4 * 0x010101u);
    EXPECT_EQ(pixel(160 + 25, 120), 10u * 4 * 0x010101u);  // and elements 2, 6 and 17
}

TEST_F(FlareTest, IntensityOfOneOrLessDrawsNothing)
{
    renderSettings.flareScale = 80;
    std::fill(backBuffer, backBuffer + pixelCount, 0x030303u);
    drawLensFlare(160, 120, 10, 1);
    drawLensFlare(160, 120, 10, -20);
    for (int32_t i = 0; i < pixelCount; ++i) ASSERT_EQ(backBuffer[i], 0x030303u);
}

TEST_F(FlareTest, ElementsLieOnTheLineThroughTheCentre)
{
    // 100 pixels left of the centre: element i sits at ((60 - 100) << 8 + i x 10971) >> 8, with
    // radius size / 8. Elements 0 and 9 on lie outside the window.
    for (uint32_t slot = 6; slot <= 10; ++slot) fillSlot(slot, 0xFFFFFF);
    renderSettings.flareScale = 1;
    drawLensFlare(60, 120, 8, 63);
    const int32_t centres[] = {-40, 2, 45, 88, 131, 174, 217, 259, 302};
    std::vector<uint8_t> lit(screenWidth, 0);
    for (int i = 0; i < 9; ++i) {
        const int32_t r = flareTable[i].size / 8;
        for (int32_t x = centres[i] - r; x <= centres[i] + r; ++x)
            if (x >= 2 && x <= 318) lit[x] = 1;
    }
    for (int32_t x = 0; x < screenWidth; ++x) EXPECT_EQ(pixel(x, 120) != 0, lit[x] != 0) << x;
}

TEST_F(GlowTest, LightIsProjectedWithTheFrameHalfSize)
{
    // A glow texture lit only around its centre: a radius-3 sprite shows it at its centre pixel.
    for (int32_t row = 100; row < 156; ++row)
        for (int32_t column = 100; column < 156; ++column) textureBank[5][row * 256 + column] = 0xFFFFFF;
    // Camera x 50 at depth 100: 160 + 50 x 160 / 100 = 240 (the window's half-extent would give 237).
    drawLightGlow(50.0f, 0.0f, 100.0f, 2.0f);
    EXPECT_EQ(pixel(240, 120), 0xF8F8F8u);
    EXPECT_EQ(countDrawnPixels(), 1);

    std::fill(backBuffer, backBuffer + pixelCount, 0u);
    drawLightGlow(50.0f, 0.0f, 4.99f, 2.0f);
    EXPECT_EQ(countDrawnPixels(), 0) << "behind the near plane";
}

TEST_F(GlowTest, LightGoesThroughTheCameraBasis)
{
    fillSlot(5, 0x404040);
    fillSlot(9, 0x404040);
    cameraBasis = CameraBasis{{0, 1, 0}, {0, 0, -1}, {1, 0, 0}};
    SceneCamera camera{};
    camera.position[0] = 10;
    SceneLight light{};
    light.glowSize = 64.9f;
    PlacementMatrix placement{};
    placement.m[3] = 110;  // straight ahead, 100 units away
    renderSettings.flareScale = 80;
    drawLight(&light, &placement, &camera);
    // Glow radius trunc(64 x 160 / 100) = 102, adding 15; uncovered, so the flare (intensity 31)
    // stacks on it at the centre, where its three slot 9 elements add 7 each.
    EXPECT_EQ(pixel(160, 120), 0x909090u);
    EXPECT_EQ(pixel(160, 120 - 103), 0u);

    std::fill(backBuffer, backBuffer + pixelCount, 0u);
    placement.m[3] = 14.9f;  // 4.9 units ahead
    drawLight(&light, &placement, &camera);
    EXPECT_EQ(countDrawnPixels(), 0);
}

}  // namespace
