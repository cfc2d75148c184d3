// The overlay font, hinted by FreeType's light hinting at each size so that stems stay sharp at
// small sizes; the same bytes on every run with the same FreeType and fonts.
#include "overlay_font.h"

#include <cstdio>

namespace {
// The face's size in pixels for an overlay pixel: the window's lines are about 11 overlay
// pixels high with their margins, the letters' em about 5 of them plus 4.
int pixelsPerEm(int scale) { return 4 + 5 * scale; }

void push(std::vector<uint8_t>* bytes, int value) { bytes->push_back(static_cast<uint8_t>(value)); }
}  // namespace

bool drawOverlayFont(TypeFace* typeFace, std::vector<uint8_t>* bytes)
{
    FT_Face face = typeFace->face;
    bytes->clear();
    push(bytes, overlayFontScales);
    for (int scale = 1; scale <= overlayFontScales; ++scale) {
        if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelsPerEm(scale))) != 0) return false;
        const int ascent = static_cast<int>((face->size->metrics.ascender + 63) >> 6);
        const int descent = static_cast<int>((-face->size->metrics.descender + 63) >> 6);
        const int cellHeight = ascent + descent;
        push(bytes, scale);
        push(bytes, cellHeight);
        push(bytes, ascent);
        for (int character = overlayFontFirst; character <= overlayFontLast; ++character) {
            if (FT_Get_Char_Index(face, static_cast<FT_ULong>(character)) == 0) return false;
            if (FT_Load_Char(face, static_cast<FT_ULong>(character), FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0)
                return false;
            const FT_GlyphSlot glyph = face->glyph;
            const FT_Bitmap& bitmap = glyph->bitmap;
            const int advance = static_cast<int>((glyph->advance.x + 32) >> 6);
            // The cell spans the advance and any ink that reaches past it.
            const int left = glyph->bitmap_left < 0 ? glyph->bitmap_left : 0;
            const int inkRight = glyph->bitmap_left + static_cast<int>(bitmap.width);
            const int width = (inkRight > advance ? inkRight : advance) - left;
            if (advance > 255 || width > 255 || width <= 0) return false;
            push(bytes, advance);
            push(bytes, width);
            for (int row = 0; row < cellHeight; ++row) {
                const int bitmapRow = row - (ascent - glyph->bitmap_top);
                for (int column = 0; column < width; ++column) {
                    const int bitmapColumn = column + left - glyph->bitmap_left;
                    int value = 0;
                    if (bitmapRow >= 0 && bitmapRow < static_cast<int>(bitmap.rows) && bitmapColumn >= 0 &&
                        bitmapColumn < static_cast<int>(bitmap.width))
                        value = bitmap.buffer[bitmapRow * bitmap.pitch + bitmapColumn];
                    push(bytes, value);
                }
            }
        }
    }
    return true;
}
