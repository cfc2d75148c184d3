// The proportional bitmap font and additive text.
#pragma once
#include <cstdint>

struct BitmapFont {
    uint16_t width;
    uint16_t height;
    uint32_t* pixels;
    uint16_t firstCode;
    uint16_t glyphCount;
    uint16_t glyphStart[256];
    uint16_t glyphEnd[256];
};

extern BitmapFont textFont;
// The embedded font picture starts with the glyph of 'a'.
constexpr uint16_t embeddedFontFirstCode = 'a';

void buildFont(const uint8_t* pixels, const uint8_t* palette, int32_t width, int32_t height, BitmapFont* font,
               uint16_t firstCode);
uint16_t columnInk(const BitmapFont* font, int32_t column);
int32_t drawGlyph(const BitmapFont* font, int32_t code, int32_t shift, int32_t x, int32_t y);
void drawText(const char* text, const BitmapFont* font, int32_t shift, int32_t x, int32_t y);
