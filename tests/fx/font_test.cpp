#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fx/font.h"
#include "support/screen_setup.h"

namespace {
// A font picture drawn column by column: '#' is an inked column, '.' an empty one, 'r' a column
// whose ink has no blue (it counts as empty). In a picture of at most 254 pixels each pixel has a
// palette entry of its own, (column + 1, row + 1, 63), so a drawn pixel tells where it came from.
struct FontPicture {
    int width;
    int height;
    std::vector<uint8_t> pixels;
    std::vector<uint8_t> palette = std::vector<uint8_t>(768, 0);
};

FontPicture fontPicture(const std::string& columns, int height)
{
    FontPicture picture{static_cast<int>(columns.size()), height, {}};
    picture.pixels.assign(picture.width * height, 0);
    const bool ownEntries = picture.width * height <= 254;
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < picture.width; ++column) {
            if (columns[column] == '.') continue;
            const bool blue = columns[column] != 'r';
            const int index = ownEntries ? 1 + row * picture.width + column : (blue ? 1 : 2);
            picture.pixels[row * picture.width + column] = static_cast<uint8_t>(index);
            picture.palette[3 * index] = static_cast<uint8_t>(ownEntries ? column + 1 : 63);
            picture.palette[3 * index + 1] = static_cast<uint8_t>(ownEntries ? row + 1 : 63);
            picture.palette[3 * index + 2] = blue ? 63 : 0;
        }
    }
    return picture;
}

BitmapFont buildFrom(const FontPicture& picture, uint16_t firstCode = 97)
{
    BitmapFont font{};
    buildFont(picture.pixels.data(), picture.palette.data(), picture.width, picture.height, &font, firstCode);
    return font;
}

// Two glyphs of width 20 ("a" at 2..21, "b" at 25..44) and empty columns after them.
const std::string twoLetters = std::string("..") + std::string(20, '#') + "..." + std::string(20, '#') + "....";

uint32_t pixelAt(int x, int y) { return backBuffer[y * screenWidth + x]; }

bool columnTouched(int x, int rows)
{
    for (int y = 0; y < rows; ++y)
        if (pixelAt(x, y) != 0) return true;
    return false;
}

class Font : public testing::Test {
protected:
    void SetUp() override { buildArenaFor(320, 240); }
};
}  // namespace

TEST_F(Font, ColumnScanFindsRunsOfInkedColumns)
{
    const struct {
        std::string columns;
        std::vector<std::pair<int, int>> glyphs;  // start, end
    } cases[] = {
        // empty columns at the right edge give one last glyph of width 0
        {"..##..#...", {{2, 4}, {6, 7}, {10, 10}}},
        // ink in the last column ends the scan without it
        {"##.###", {{0, 2}, {3, 6}}},
        {"#", {{0, 1}}},
        // ink without blue is no ink
        {".#rr#.", {{1, 2}, {4, 5}, {6, 6}}},
        {"....", {{4, 4}}},
        {"", {}},
    };
    for (const auto& c : cases) {
        const BitmapFont font = buildFrom(fontPicture(c.columns, 3));
        ASSERT_EQ(font.glyphCount, c.glyphs.size()) << c.columns;
        for (size_t g = 0; g < c.glyphs.size(); ++g) {
            EXPECT_EQ(font.glyphStart[g], c.glyphs[g].first) << c.columns << " glyph " << g;
            EXPECT_EQ(font.glyphEnd[g], c.glyphs[g].second) << c.columns << " glyph " << g;
        }
    }
}

TEST_F(Font, BuildConvertsThePaletteAndCountsInkPerColumn)
{
    FontPicture picture = fontPicture(".#r", 4);
    picture.pixels[1 * 3 + 1] = 0;  // one empty pixel in the inked column
    uint8_t* before = arenaNext;
    const BitmapFont font = buildFrom(picture, 65);
    EXPECT_EQ(font.pixels, reinterpret_cast<uint32_t*>(before));
    EXPECT_EQ(arenaNext, before + 3 * 4 * 4);
    EXPECT_EQ(font.width, 3);
    EXPECT_EQ(font.height, 4);
    EXPECT_EQ(font.firstCode, 65);
    // Palette entry (2, 1, 63) of column 1, row 0, multiplied by 4.
    EXPECT_EQ(font.pixels[1], (8u << 16) | (4u << 8) | 252u);
    EXPECT_EQ(font.pixels[2], (12u << 16) | (4u << 8));
    EXPECT_EQ(columnInk(&font, 0), 0);
    EXPECT_EQ(columnInk(&font, 1), 3);
    EXPECT_EQ(columnInk(&font, 2), 0);
}

TEST_F(Font, RecordHoldsAtMostTwoHundredFiftySixGlyphs)
{
    std::string columns;
    for (int i = 0; i < 300; ++i) columns += "#.";
    const BitmapFont font = buildFrom(fontPicture(columns, 1));
    EXPECT_EQ(font.glyphCount, 256);
    EXPECT_EQ(font.glyphStart[255], 510);
    EXPECT_EQ(font.glyphEnd[255], 511);
}

TEST_F(Font, TextAdvancesByGlyphWidthPlusOneAndSpacesByTen)
{
    const BitmapFont font = buildFrom(fontPicture(twoLetters, 5));
    const struct {
        const char* text;
        std::vector<std::pair<int, int>> inked;  // first and last column of each drawn glyph
    } cases[] = {
        {"ab", {{10, 29}, {31, 50}}},
        {"a b", {{10, 29}, {41, 60}}},
        {"b  a", {{10, 29}, {51, 70}}},
        // "c" is the empty glyph after "b" (advance 1), "{" has no glyph (advance 1 as well)
        {"acb", {{10, 29}, {32, 51}}},
        {"a{b", {{10, 29}, {32, 51}}},
        {"`a", {{11, 30}}},
    };
    for (const auto& c : cases) {
        std::fill(backBuffer, backBuffer + pixelCount, 0u);
        drawText(c.text, &font, 1, 10, 0);
        std::vector<bool> expected(screenWidth, false);
        for (const auto& run : c.inked)
            for (int x = run.first; x <= run.second; ++x) expected[x] = true;
        for (int x = 0; x < screenWidth; ++x) ASSERT_EQ(columnTouched(x, 5), expected[x]) << c.text << " column " << x;
    }
}

TEST_F(Font, GlyphWithoutAGlyphDrawsNothingAndReturnsZero)
{
    const BitmapFont font = buildFrom(fontPicture(twoLetters, 5));
    ASSERT_EQ(font.glyphCount, 3);
    for (int code : {96, 100, 123, 0, 255}) {
        EXPECT_EQ(drawGlyph(&font, code, 1, 10, 10), 0) << code;
    }
    EXPECT_EQ(drawGlyph(&font, 99, 1, 10, 10), 0);  // the empty third glyph
    for (int i = 0; i < pixelCount; ++i) ASSERT_EQ(backBuffer[i], 0u);
}

TEST_F(Font, PixelsAddShiftedAndSaturatePerChannel)
{
    // One glyph of grey 252 (palette 63) over two rows.
    FontPicture picture{1, 2, {1, 1}};
    picture.palette[3] = picture.palette[4] = picture.palette[5] = 63;
    const BitmapFont font = buildFrom(picture);
    backBuffer[0] = 0xF00000;  // red 240
    backBuffer[screenWidth] = 0;
    EXPECT_EQ(drawGlyph(&font, 'a', 1, 0, 0), 1);
    EXPECT_EQ(backBuffer[0], 0xFF7E7Eu);
    EXPECT_EQ(backBuffer[screenWidth], 0x7E7E7Eu);

    // Shift 3 from the same pixel: an eighth, 31, no channel bleeding into the next.
    backBuffer[0] = 0x01F0FF;
    drawGlyph(&font, 'a', 3, 0, 0);
    EXPECT_EQ(backBuffer[0], 0x20FFFFu);
}

TEST_F(Font, TransparentPixelsLeaveTheFrameAlone)
{
    // One column of three rows: the darkest ink (blue 4), a transparent pixel, magenta 252.
    FontPicture picture{1, 3, {1, 0, 2}};
    picture.palette[3 * 1 + 2] = 1;
    picture.palette[3 * 2 + 0] = 63;
    picture.palette[3 * 2 + 2] = 63;
    const BitmapFont font = buildFrom(picture);
    ASSERT_EQ(font.glyphCount, 1);
    for (int row = 0; row < 3; ++row) backBuffer[row * screenWidth] = 0x123456;
    drawGlyph(&font, 'a', 0, 0, 0);
    EXPECT_EQ(backBuffer[0], 0x12345Au);
    EXPECT_EQ(backBuffer[screenWidth], 0x123456u);
    EXPECT_EQ(backBuffer[2 * screenWidth], 0xFF34FFu);
}

TEST_F(Font, GlyphsClipAtTheScreenEdgesAndKeepTheirWidth)
{
    // One glyph of 8 columns and 30 rows; each pixel's red and green tell its column and row.
    const BitmapFont font = buildFrom(fontPicture("########", 30));
    ASSERT_EQ(font.glyphCount, 1);
    const auto glyphColumnAt = [](uint32_t pixel) { return static_cast<int>((pixel >> 16) & 0xFF) / 4 - 1; };
    const auto glyphRowAt = [](uint32_t pixel) { return static_cast<int>((pixel >> 8) & 0xFF) / 4 - 1; };
    const struct {
        int x;
        int y;
        int firstColumn;  // on the screen
        int lastColumn;
        int firstRow;
        int lastRow;
        int glyphColumn;  // of the glyph, at firstColumn
        int glyphRow;     // of the glyph, at firstRow
    } cases[] = {
        {320 - 5, 20, 315, 319, 20, 49, 0, 0},
        {-5, 20, 0, 2, 20, 49, 5, 0},
        {40, 240 - 10, 40, 47, 230, 239, 0, 0},
        {40, -25, 40, 47, 0, 4, 0, 25},
        {-3, -3, 0, 4, 0, 26, 3, 3},
        {320, 20, 1, 0, 1, 0, 0, 0},  // nothing visible
        {-8, 20, 1, 0, 1, 0, 0, 0},
        {40, 240, 1, 0, 1, 0, 0, 0},
        {40, -30, 1, 0, 1, 0, 0, 0},
    };
    for (const auto& c : cases) {
        std::fill(backBuffer, backBuffer + pixelCount, 0u);
        EXPECT_EQ(drawGlyph(&font, 'a', 0, c.x, c.y), 8) << c.x << ", " << c.y;
        int drawn = 0;
        for (int y = 0; y < screenHeight; ++y) {
            for (int x = 0; x < screenWidth; ++x) {
                const bool inside = x >= c.firstColumn && x <= c.lastColumn && y >= c.firstRow && y <= c.lastRow;
                const uint32_t pixel = pixelAt(x, y);
                ASSERT_EQ(pixel != 0, inside) << c.x << ", " << c.y << " at " << x << ", " << y;
                if (!inside) continue;
                ++drawn;
                ASSERT_EQ(glyphColumnAt(pixel), c.glyphColumn + x - c.firstColumn) << c.x << ", " << c.y;
                ASSERT_EQ(glyphRowAt(pixel), c.glyphRow + y - c.firstRow) << c.x << ", " << c.y;
            }
        }
        if (c.firstColumn <= c.lastColumn) {
            EXPECT_GT(drawn, 0);
        }
    }
}
