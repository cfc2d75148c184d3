/*
 * Each test starts from the embedded font built afresh on a 320 x 240 grid. The tests then check
 * the column ranges found for the glyphs, the grey levels of the picture and the columns inked by
 * drawn text. They share textFont, filled by the fixture, and backBuffer, which the spacing test
 * clears before each draw.
 */
#include <gtest/gtest.h>

#include "data/embedded_data.h"
#include "fx/font.h"
#include "fx/palette_image.h"
#include "support/screen_setup.h"

namespace {
class EmbeddedFont : public testing::Test {
protected:
    void SetUp() override
    {
        buildArenaFor(320, 240);
        // 97 is the code of a, so a glyph's index is its character code less 97: z (122) is glyph
        // 25 and { (123) is glyph 26.
        buildFont(paletteImagePixels(fontImage), paletteImagePalette(fontImage), paletteImageWidth(fontImage),
                  paletteImageHeight(fontImage), &textFont, 97);
    }
};
}  // namespace

TEST_F(EmbeddedFont, ScanFindsTheLettersAndOneEmptyGlyph)
{
    // The end column is exclusive: a covers columns 7 to 26 of the picture, so its width is 27 - 7
    // = 20.
    const struct {
        char letter;
        int start;
        int end;
    } glyphs[] = {
        {'a', 7, 27},    {'b', 30, 50},   {'c', 53, 73},   {'d', 76, 96},   {'e', 98, 118},  {'f', 121, 137},
        {'g', 139, 159}, {'h', 162, 182}, {'i', 185, 193}, {'j', 196, 209}, {'k', 210, 233}, {'l', 234, 243},
        {'m', 246, 277}, {'n', 280, 300}, {'o', 303, 323}, {'p', 325, 345}, {'q', 348, 368}, {'r', 371, 391},
        {'s', 394, 413}, {'t', 416, 433}, {'u', 436, 456}, {'v', 458, 480}, {'w', 482, 517}, {'x', 519, 541},
        {'y', 543, 566}, {'z', 568, 589},
    };
    EXPECT_EQ(textFont.width, 598);
    EXPECT_EQ(textFont.height, 50);
    EXPECT_EQ(textFont.firstCode, 97);
    ASSERT_EQ(textFont.glyphCount, 27);
    for (const auto& g : glyphs) {
        EXPECT_EQ(textFont.glyphStart[g.letter - 'a'], g.start) << g.letter;
        EXPECT_EQ(textFont.glyphEnd[g.letter - 'a'], g.end) << g.letter;
    }
    EXPECT_EQ(textFont.glyphStart[26], 598);
    EXPECT_EQ(textFont.glyphEnd[26], 598);
}

TEST_F(EmbeddedFont, GreysAreSixBitLevelsTimesFour)
{
    // Without this flag a completely black picture would pass both checks in the loop.
    bool seenFull = false;
    for (int i = 0; i < textFont.width * textFont.height; ++i) {
        const uint32_t pixel = textFont.pixels[i];
        const uint32_t blue = pixel & 0xFF;
        ASSERT_EQ(pixel, blue * 0x010101u) << i;
        ASSERT_EQ(blue % 4, 0u) << i;
        seenFull = seenFull || blue == 252;
    }
    EXPECT_TRUE(seenFull);
    // Row 0 holds no ink.
    for (int x = 0; x < textFont.width; ++x) ASSERT_EQ(textFont.pixels[x], 0u) << x;
}

TEST_F(EmbeddedFont, TextSpacingFollowsTheGlyphWidths)
{
    const auto columnInked = [](int x) {
        for (int y = 0; y < 50; ++y)
            if (backBuffer[y * screenWidth + x] != 0) return true;
        return false;
    };
    struct Case {
        const char* text;
        int column;
        bool inked;
    };
    // Drawing starts at column 10, so b begins at 10 + 20 for the width of a + 1 for the gap = 31.
    const Case cases[] = {
        // Glyph a spans 10..29 and b 31..50; their outermost columns carry ink by construction.
        {"ab", 9, false},
        {"ab", 10, true},
        {"ab", 29, true},
        {"ab", 30, false},
        {"ab", 31, true},
        {"ab", 50, true},
        {"ab", 51, false},
        // "{", one past z, is the empty 27th glyph: nothing drawn, an advance of 1.
        {"{a", 10, false},
        {"{a", 11, true},
        {"{a", 30, true},
        {"{a", 31, false},
    };
    for (const Case& c : cases) {
        std::fill(backBuffer, backBuffer + pixelCount, 0u);
        drawText(c.text, &textFont, 1, 10, 0);
        EXPECT_EQ(columnInked(c.column), c.inked) << c.text << " column " << c.column;
    }

    std::fill(backBuffer, backBuffer + pixelCount, 0u);
    // The glyph itself advances by 0; the 1 in the cases above is the gap that drawText adds after
    // it.
    EXPECT_EQ(drawGlyph(&textFont, 123, 1, 10, 0), 0);
    for (int i = 0; i < pixelCount; ++i) ASSERT_EQ(backBuffer[i], 0u);
}
