// The proportional bitmap font: glyphs found as runs of inked columns, drawn additively.
#include "fx/font.h"

#include "core/arena.h"
#include "core/band_pool.h"
#include "core/display_description.h"

BitmapFont textFont;

namespace {
constexpr int32_t glyphCapacity = 256;
constexpr int32_t spaceAdvance = 10;

// Per-channel add of two 0x00RRGGBB words, each channel saturating at 255.
uint32_t addSaturated(uint32_t a, uint32_t b)
{
    const uint32_t sum = (a & 0x7F7F7F) + (b & 0x7F7F7F);
    const uint32_t carries = ((a & b) | ((a ^ b) & sum)) & 0x808080;
    const uint32_t wrapped = sum ^ ((a ^ b) & 0x808080);
    return wrapped | ((carries >> 7) * 0xFF);
}

// Clears the bits that a right shift by `shift` moves from one channel into the next.
uint32_t shiftedChannelMask(int32_t shift) { return (0xFFu >> shift) * 0x010101u; }

// One glyph clipped to the frame: its first source row, where it lands and how it is dimmed.
struct GlyphDraw {
    const uint32_t* source;  // the glyph's top left pixel in the font picture
    int32_t sourceWidth;     // the font picture's width
    int32_t x, y;
    int32_t firstColumn, endColumn, firstRow, endRow;
    int32_t shift;
    uint32_t mask;
};

void drawGlyphRows(const GlyphDraw& glyph, int32_t rowBegin, int32_t rowEnd)
{
    const int32_t firstRow = glyph.y + glyph.firstRow > rowBegin ? glyph.firstRow : rowBegin - glyph.y;
    const int32_t endRow = glyph.y + glyph.endRow < rowEnd ? glyph.endRow : rowEnd - glyph.y;
    for (int32_t dy = firstRow; dy < endRow; ++dy) {
        const uint32_t* source = glyph.source + dy * glyph.sourceWidth;
        uint32_t* row = backBuffer + (glyph.y + dy) * screenWidth;
        for (int32_t dx = glyph.firstColumn; dx < glyph.endColumn; ++dx) {
            const uint32_t pixel = source[dx];
            if (pixel == 0) continue;
            row[glyph.x + dx] = addSaturated(row[glyph.x + dx], (pixel >> glyph.shift) & glyph.mask);
        }
    }
}
}  // namespace

void buildFont(const uint8_t* pixels, const uint8_t* palette, int32_t width, int32_t height, BitmapFont* font,
               uint16_t firstCode)
{
    const uint32_t pixelTotal = static_cast<uint32_t>(width) * static_cast<uint32_t>(height);
    font->pixels = reinterpret_cast<uint32_t*>(arenaTake(pixelTotal * 4));
    for (uint32_t i = 0; i < pixelTotal; ++i) {
        const uint8_t* entry = palette + 3 * pixels[i];
        font->pixels[i] = (static_cast<uint32_t>(entry[0]) << 18) + (static_cast<uint32_t>(entry[1]) << 10) +
                          (static_cast<uint32_t>(entry[2]) << 2);
    }
    font->width = static_cast<uint16_t>(width);
    font->height = static_cast<uint16_t>(height);
    font->firstCode = firstCode;

    // Empty columns after the last inked run give one more glyph of width 0 at the right edge.
    int32_t count = 0;
    int32_t j = 0;
    while (j < width && count < glyphCapacity) {
        while (j < width && columnInk(font, j) == 0) ++j;
        font->glyphStart[count] = static_cast<uint16_t>(j);
        while (j < width && columnInk(font, j) != 0) ++j;
        font->glyphEnd[count] = static_cast<uint16_t>(j);
        ++count;
    }
    font->glyphCount = static_cast<uint16_t>(count);
}

uint16_t columnInk(const BitmapFont* font, int32_t column)
{
    uint16_t rows = 0;
    const uint32_t* pixel = font->pixels + column;
    for (int32_t y = 0; y < font->height; ++y, pixel += font->width)
        if ((*pixel & 0xFF) != 0) ++rows;
    return rows;
}

int32_t drawGlyph(const BitmapFont* font, int32_t code, int32_t shift, int32_t x, int32_t y)
{
    const int32_t glyph = code - font->firstCode;
    if (glyph < 0 || glyph >= font->glyphCount) return 0;
    const int32_t width = font->glyphEnd[glyph] - font->glyphStart[glyph];
    const int32_t height = font->height;

    const int32_t firstColumn = x < 0 ? -x : 0;
    const int32_t firstRow = y < 0 ? -y : 0;
    const int32_t endColumn = x + width > screenWidth ? screenWidth - x : width;
    const int32_t endRow = y + height > screenHeight ? screenHeight - y : height;
    if (firstColumn >= endColumn || firstRow >= endRow) return width;

    const GlyphDraw draw{font->pixels + font->glyphStart[glyph],
                         font->width,
                         x,
                         y,
                         firstColumn,
                         endColumn,
                         firstRow,
                         endRow,
                         shift,
                         shiftedChannelMask(shift)};
    drawInBands<GlyphDraw, drawGlyphRows>(draw, y + firstRow, y + endRow - 1);
    return width;
}

void drawText(const char* text, const BitmapFont* font, int32_t shift, int32_t x, int32_t y)
{
    for (const char* c = text; *c != 0; ++c) {
        const int32_t code = static_cast<uint8_t>(*c);
        if (code == ' ')
            x += scaledLength(spaceAdvance);
        else
            x += drawGlyph(font, code, shift, x, y) + scaledLength(1);
    }
}
