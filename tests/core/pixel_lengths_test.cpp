// Every length the show measures in pixels, on the 320 x 240 grid (S = 1) and on a grid three
// times finer (S = 3): the clip window, the credits' rows, glyph sizes and text spacing, line
// width, glow size, the visibility measure, and the interference tables and pattern along the
// axes through the centre, where the finer grid's distances are exactly S times the coarse ones.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "control/timeline_steps.h"
#include "core/arena.h"
#include "core/texture_slots.h"
#include "data/embedded_data.h"
#include "fx/effects.h"
#include "fx/fine_pictures.h"
#include "fx/font.h"
#include "fx/lookup_tables.h"
#include "fx/palette_image.h"
#include "fx/textures.h"
#include "render/glow.h"
#include "render/screen_vertex.h"
#include "render/triangle_filler.h"
#include "video/display.h"

namespace {
void prepareGrid(int32_t scale)
{
    describeScreen(320 * scale, 240 * scale);
    buildArena();
    buildLookupTables();
    setDefaultClipWindow();
    renderSettings.flareScale = 0;
}

void buildTextFont()
{
    if (showScale == 1)
        buildFont(paletteImagePixels(fontImage), paletteImagePalette(fontImage), paletteImageWidth(fontImage),
                  paletteImageHeight(fontImage), &textFont, embeddedFontFirstCode);
    else
        ASSERT_TRUE(buildFineFont(fontImage, &textFont, embeddedFontFirstCode));
}

bool columnInked(int32_t x)
{
    for (int32_t y = 0; y < screenHeight; ++y)
        if (backBuffer[y * screenWidth + x] != 0) return true;
    return false;
}

int32_t inkedRows(int32_t x)
{
    int32_t rows = 0;
    for (int32_t y = 0; y < screenHeight; ++y) rows += backBuffer[y * screenWidth + x] != 0;
    return rows;
}

int32_t inkedColumns(int32_t y)
{
    int32_t columns = 0;
    for (int32_t x = 0; x < screenWidth; ++x) columns += backBuffer[y * screenWidth + x] != 0;
    return columns;
}

void clearFrame() { std::memset(backBuffer, 0, static_cast<size_t>(frameBytes)); }

struct Lengths {
    int32_t scale;
    float clipLow, clipRight, clipBottom;
    int32_t creditRows[5];
    int32_t glyphWidthOfA, fontHeight;
    int32_t textGap, spaceGap;
    int32_t lineWidth;
    int32_t lightGlowColumns;
};

const Lengths table[] = {
    {1, 2.0f, 318.0f, 238.0f, {10, 50, 90, 130, 170}, 20, 50, 1, 11, 1, 65},
    {3, 6.0f, 954.0f, 714.0f, {30, 150, 270, 390, 510}, 60, 150, 3, 33, 3, 193},
};
}  // namespace

TEST(PixelLengths, EveryLengthOfTheShowOnTheGridOfSAndThreeTimesFiner)
{
    for (const Lengths& expected : table) {
        SCOPED_TRACE(testing::Message() << "S = " << expected.scale);
        prepareGrid(expected.scale);
        EXPECT_EQ(showScale, expected.scale);
        EXPECT_EQ(renderSettings.clipLeft, expected.clipLow);
        EXPECT_EQ(renderSettings.clipTop, expected.clipLow);
        EXPECT_EQ(renderSettings.clipRight, expected.clipRight);
        EXPECT_EQ(renderSettings.clipBottom, expected.clipBottom);
        for (uint32_t i = 0; i < 5; ++i) EXPECT_EQ(creditBaseY(i), expected.creditRows[i]) << i;

        // Glyph sizes and the spacing of text: "ab" has a gap of one pixel (S on the finer grid),
        // "a b" a space of ten more.
        buildTextFont();
        EXPECT_EQ(textFont.height, expected.fontHeight);
        EXPECT_EQ(textFont.width, 598 * expected.scale);
        const int32_t widthOfA = textFont.glyphEnd[0] - textFont.glyphStart[0];
        EXPECT_EQ(widthOfA, expected.glyphWidthOfA);
        for (int32_t g = 0; g < textFont.glyphCount; ++g) {
            EXPECT_EQ(textFont.glyphStart[g] % expected.scale, 0) << g;
            EXPECT_EQ(textFont.glyphEnd[g] % expected.scale, 0) << g;
        }
        const int32_t x = 10 * expected.scale;
        for (const char* text : {"ab", "a b"}) {
            clearFrame();
            drawText(text, &textFont, 1, x, 10 * expected.scale);
            const int32_t gap = text[1] == ' ' ? expected.spaceGap : expected.textGap;
            EXPECT_TRUE(columnInked(x + widthOfA - 1)) << text;
            for (int32_t c = x + widthOfA; c < x + widthOfA + gap; ++c) EXPECT_FALSE(columnInked(c)) << text << c;
            EXPECT_TRUE(columnInked(x + widthOfA + gap)) << text;
        }

        // An edge line is one pixel of the 320 x 240 grid wide.
        for (int32_t k = 0; k < 65536; ++k) textureBank[edgeLineSlot][k] = 0x404040;
        clearFrame();
        ScreenVertex from{}, to{};
        from.x = 10.0f * expected.scale;
        from.y = 20.0f * expected.scale + 0.5f;
        to.x = 100.0f * expected.scale;
        to.y = from.y;
        drawAdditiveLine(from, to, textureBank[edgeLineSlot]);
        EXPECT_EQ(inkedRows(50 * expected.scale), expected.lineWidth);
        clearFrame();
        ScreenVertex down = from, downTo = to;
        down.x = from.y;
        down.y = from.x;
        downTo.x = to.y;
        downTo.y = to.x;
        drawAdditiveLine(down, downTo, textureBank[edgeLineSlot]);
        EXPECT_EQ(inkedColumns(50 * expected.scale), expected.lineWidth);

        // A light's glow: its radius follows the frame's half-width.
        for (int32_t k = 0; k < 65536; ++k) textureBank[lightGlowSlot][k] = 0x808080;
        clearFrame();
        std::memset(depthBuffer, 0, static_cast<size_t>(frameBytes));
        drawLightGlow(0.0f, 0.0f, 50.0f, 10.0f);
        EXPECT_EQ(inkedColumns(screenHeight / 2), expected.lightGlowColumns);

        // An uncovered square measures area / (area + one pixel of the 320 x 240 grid): the same
        // value on both grids.
        std::memset(depthBuffer, 0, static_cast<size_t>(frameBytes));
        EXPECT_EQ(measureVisibility(160 * expected.scale, 120 * expected.scale, 10, 20 * expected.scale),
                  static_cast<float>(400.0 / 401.0));
    }
}

TEST(PixelLengths, InterferenceTablesAndPatternAlongTheAxesAreTheCoarseOnesOnTheFinerGrid)
{
    // The 320 x 240 values along the row and the column through the centre.
    prepareGrid(1);
    prepareTextures();
    std::vector<uint16_t> tunnelRow(320), rippleRow(320), tunnelColumn(240), rippleColumn(240);
    for (int32_t x = 0; x < 320; ++x) {
        tunnelRow[x] = tunnelTable[120 * 320 + x];
        rippleRow[x] = rippleTable[120 * 320 + x];
    }
    for (int32_t y = 0; y < 240; ++y) {
        tunnelColumn[y] = tunnelTable[y * 320 + 160];
        rippleColumn[y] = rippleTable[y * 320 + 160];
    }
    drawInterference(17, 33, 90, 190);
    std::vector<uint32_t> patternRow(backBuffer + 120 * 320, backBuffer + 121 * 320);
    const std::vector<uint32_t> pictureA(textureBank[interferenceSlot], textureBank[interferenceSlot] + 65536);

    prepareGrid(3);
    prepareTextures();
    // Picture A is a 256 x 256 texture on every grid.
    EXPECT_TRUE(std::equal(pictureA.begin(), pictureA.end(), textureBank[interferenceSlot]));
    for (int32_t x = 0; x < 320; ++x) {
        EXPECT_EQ(tunnelTable[360 * 960 + 3 * x], tunnelRow[x]) << x;
        EXPECT_EQ(rippleTable[360 * 960 + 3 * x], rippleRow[x]) << x;
    }
    for (int32_t y = 0; y < 240; ++y) {
        EXPECT_EQ(tunnelTable[3 * y * 960 + 480], tunnelColumn[y]) << y;
        EXPECT_EQ(rippleTable[3 * y * 960 + 480], rippleColumn[y]) << y;
    }
    // The offsets (x / S, y / S, u / 2, v / 2 in 1/256) round down as the coarse grid's do: with the
    // tables' fractions cleared, the pixels the two grids share take the coarse pattern's texels.
    std::memset(tunnelFractions, 0, static_cast<size_t>(pixelCount) * 2);
    std::memset(rippleFractions, 0, static_cast<size_t>(pixelCount));
    drawInterference(17, 33, 90, 190);
    for (int32_t x = 0; x < 320; ++x) EXPECT_EQ(backBuffer[360 * 960 + 3 * x], patternRow[x]) << x;
}

// A wider picture is the 4:3 one seen wider: around the same centre, its interference tables and
// pattern, a light's glow and the clip window's insets are those of the 4:3 picture of its grid.
TEST(PixelLengths, AWiderPictureHasThe4By3TablesPatternGlowAndInsetsAroundTheSameCentre)
{
    struct Case {
        int32_t width, height, margin;
    };
    const Case cases[] = {{424, 240, 52}, {384, 240, 32}, {1280, 720, 160}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        const int32_t scale = c.height / 240;
        const int32_t narrow = 320 * scale;
        prepareGrid(scale);
        prepareTextures();
        const std::vector<uint16_t> tunnel(tunnelTable, tunnelTable + pixelCount);
        const std::vector<uint16_t> ripple(rippleTable, rippleTable + pixelCount);
        drawInterference(17, 33, 90, 190);
        const std::vector<uint32_t> pattern(backBuffer, backBuffer + pixelCount);
        for (int32_t k = 0; k < 65536; ++k) textureBank[lightGlowSlot][k] = 0x808080;
        clearFrame();
        std::memset(depthBuffer, 0, static_cast<size_t>(frameBytes));
        drawLightGlow(-7.0f, 3.0f, 50.0f, 10.0f);
        const std::vector<uint32_t> glow(backBuffer, backBuffer + pixelCount);

        describeScreen(c.width, c.height);
        buildArena();
        buildLookupTables();
        setDefaultClipWindow();
        prepareTextures();
        ASSERT_EQ(showScale, scale);
        ASSERT_EQ(sideMargin, c.margin);
        EXPECT_EQ(renderSettings.clipLeft, 2.0f * scale);
        EXPECT_EQ(renderSettings.clipRight, static_cast<float>(c.width - 2 * scale));
        drawInterference(17, 33, 90, 190);
        int32_t tableMismatches = 0, patternMismatches = 0;
        for (int32_t y = 0; y < c.height; ++y)
            for (int32_t x = 0; x < narrow; ++x) {
                const int32_t wide = y * c.width + x + c.margin, fourThree = y * narrow + x;
                tableMismatches += tunnelTable[wide] != tunnel[fourThree] || rippleTable[wide] != ripple[fourThree];
                patternMismatches += backBuffer[wide] != pattern[fourThree];
            }
        EXPECT_EQ(tableMismatches, 0);
        EXPECT_EQ(patternMismatches, 0);
        // The pattern goes on into the sides: no column of them is left as cleared.
        for (int32_t x : {0, c.margin - 1, c.width - c.margin, c.width - 1}) EXPECT_NE(backBuffer[x], 0u) << x;

        for (int32_t k = 0; k < 65536; ++k) textureBank[lightGlowSlot][k] = 0x808080;
        clearFrame();
        std::memset(depthBuffer, 0, static_cast<size_t>(frameBytes));
        drawLightGlow(-7.0f, 3.0f, 50.0f, 10.0f);
        int32_t glowMismatches = 0;
        for (int32_t y = 0; y < c.height; ++y) {
            for (int32_t x = 0; x < narrow; ++x)
                glowMismatches += backBuffer[y * c.width + x + c.margin] != glow[y * narrow + x];
            for (int32_t x = 0; x < c.margin; ++x)
                glowMismatches += backBuffer[y * c.width + x] != 0 || backBuffer[y * c.width + c.width - 1 - x] != 0;
        }
        EXPECT_EQ(glowMismatches, 0);
    }
}

// On a grid twice as fine, each texture coordinate is rounded down once from its parts at the fine
// pixel's position. Rounding the offsets x / 2 and y / 2 down on their own instead puts every step
// of them between an odd column and the next even one (and so for rows): a grid of 2 x 2 blocks,
// whose edges step in brightness by far more than the steps within a block.
TEST(PixelLengths, InterferenceOnATwiceFinerGridHasNoBlockGrid)
{
    prepareGrid(2);
    prepareTextures();
    const auto step = [](uint32_t p, uint32_t q) {
        int32_t sum = 0;
        for (int32_t shift : {0, 8, 16})
            sum += std::abs(static_cast<int32_t>((p >> shift) & 255) - static_cast<int32_t>((q >> shift) & 255));
        return sum;
    };
    for (const int32_t phase : {0, 37, 411}) {
        drawInterference(17 + phase, 33 - phase, 90 + 2 * phase, 190 + phase);
        // [0]: steps within a block, [1]: steps across a block edge, along the rows and down the columns.
        int64_t alongRows[2] = {0, 0}, downColumns[2] = {0, 0};
        for (int32_t y = 0; y + 1 < 480; ++y)
            for (int32_t x = 0; x + 1 < 640; ++x) {
                const uint32_t here = backBuffer[y * 640 + x];
                alongRows[x % 2] += step(here, backBuffer[y * 640 + x + 1]);
                downColumns[y % 2] += step(here, backBuffer[(y + 1) * 640 + x]);
            }
        EXPECT_LT(alongRows[1] * 100, alongRows[0] * 115) << phase;
        EXPECT_LT(downColumns[1] * 100, downColumns[0] * 115) << phase;
    }
}
