// The overlay font: expanded from its runs of bytes once, and for each size an atlas texture of
// its glyphs made for the renderer that draws with it.
#include "platform/machine/window_overlay.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "data/embedded_data.h"

namespace {
constexpr int firstCharacter = 32;
constexpr int lastCharacter = 126;
constexpr int characterCount = lastCharacter - firstCharacter + 1;
// The cap on sizes kept from the font data; expandFont leaves any beyond it unread.
constexpr int maximumScales = 8;

// The advance moves the pen and the width is the stored bitmap's, so the two may differ.
struct Glyph {
    int advance;
    int width;
    int atlasX;  // its column in the atlas
};

// One size of the font. The atlas stays in memory after a texture is made from it, so a new
// renderer can get its own texture without expanding the font again.
struct FontSize {
    int cellHeight = 0;
    int baseline = 0;
    Glyph glyphs[characterCount] = {};
    std::vector<uint8_t> atlas;  // coverage, atlasWidth x cellHeight
    int atlasWidth = 0;
    SDL_Texture* texture = nullptr;
    // The renderer the texture was made for, compared by address only.
    SDL_Renderer* textureOwner = nullptr;
};

struct OverlayFont {
    bool expanded = false;
    int scaleCount = 0;
    FontSize sizes[maximumScales];
};

OverlayFont font;

// Run lengths come first as (count, value) pairs, so 3, 0 becomes three zero bytes. The expanded
// stream is the number of sizes, then for each size three header bytes and, per character,
// advance, width and width x cellHeight coverage bytes.
void expandFont()
{
    font.expanded = true;
    std::vector<uint8_t> bytes;
    for (uint32_t i = 0; i + 1 < overlayFontSize; i += 2) bytes.insert(bytes.end(), overlayFont[i], overlayFont[i + 1]);
    size_t at = 0;
    // Reading past the end gives 0, so short data yields empty glyphs instead of an overrun.
    auto next = [&]() -> int { return at < bytes.size() ? bytes[at++] : 0; };
    const int count = next();
    for (int s = 0; s < count && s < maximumScales; ++s) {
        FontSize& size = font.sizes[s];
        next();  // the overlay pixel it is for: s + 1
        size.cellHeight = next();
        size.baseline = next();
        // Two passes are needed: the atlas's row length is the sum of all widths, known only once
        // each glyph header has been read. Widths 5 and 7 put the second glyph at column 5 of a
        // row 12 long.
        std::vector<size_t> starts(characterCount);
        int atlasX = 0;
        for (int c = 0; c < characterCount; ++c) {
            Glyph& glyph = size.glyphs[c];
            glyph.advance = next();
            glyph.width = next();
            glyph.atlasX = atlasX;
            atlasX += glyph.width;
            starts[c] = at;
            at += static_cast<size_t>(glyph.width) * size.cellHeight;
        }
        size.atlasWidth = atlasX;
        size.atlas.assign(static_cast<size_t>(atlasX) * size.cellHeight, 0);
        for (int c = 0; c < characterCount; ++c) {
            const Glyph& glyph = size.glyphs[c];
            for (int row = 0; row < size.cellHeight; ++row)
                for (int column = 0; column < glyph.width; ++column) {
                    // In the stream a glyph's rows follow each other directly; in the atlas they
                    // lie atlasX bytes apart.
                    const size_t from = starts[c] + static_cast<size_t>(row) * glyph.width + column;
                    size.atlas[static_cast<size_t>(row) * atlasX + glyph.atlasX + column] =
                        from < bytes.size() ? bytes[from] : 0;
                }
        }
        font.scaleCount = s + 1;
    }
}

// Pixel 1 is index 0. Larger pixels than the font has sizes for get the largest one, and with no
// sizes at all the empty first entry is returned, which draws nothing.
FontSize& sizeFor(int pixel)
{
    if (!font.expanded) expandFont();
    int index = pixel - 1;
    if (index >= font.scaleCount) index = font.scaleCount - 1;
    return font.sizes[index < 0 ? 0 : index];
}

// White glyphs whose alpha is their coverage, made again for a new renderer.
SDL_Texture* textureOf(SDL_Renderer* renderer, FontSize& size)
{
    if (size.texture != nullptr && size.textureOwner == renderer) return size.texture;
    size.texture = nullptr;  // a texture of a renderer that is gone went with it
    size.textureOwner = renderer;
    if (size.atlasWidth == 0) return nullptr;
    std::vector<uint32_t> pixels(size.atlas.size());
    // Coverage 128 becomes 0x80FFFFFF: white, so that the colour modulation at drawing time can
    // give any colour.
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint32_t>(size.atlas[i]) << 24 | 0xFFFFFF;
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                             size.atlasWidth, size.cellHeight);
    if (texture == nullptr) return nullptr;
    SDL_UpdateTexture(texture, nullptr, pixels.data(), size.atlasWidth * 4);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    size.texture = texture;
    return texture;
}

// Must skip the same characters as drawOverlayText, or the band would not fit its text.
int textWidth(const FontSize& size, const char* text)
{
    int width = 0;
    for (const char* c = text; *c != '\0'; ++c) {
        const int code = static_cast<unsigned char>(*c);
        if (code >= firstCharacter && code <= lastCharacter) width += size.glyphs[code - firstCharacter].advance;
    }
    return width;
}

}  // namespace

// Clearing the owner matters as much as freeing the texture: a later renderer at the same address
// would otherwise match a stale one in textureOf.
void overlayRendererGone(SDL_Renderer* renderer)
{
    for (FontSize& size : font.sizes) {
        if (size.textureOwner != renderer) continue;
        if (size.texture != nullptr) SDL_DestroyTexture(size.texture);
        size.texture = nullptr;
        size.textureOwner = nullptr;
    }
}

namespace {
int marginOf(int pixel) { return 2 * (pixel < 1 ? 1 : pixel); }
}  // namespace

// Half a margin above and half below: at pixel 2 the margin is 4, so the band is the cell height
// plus 4, while the width gains a full margin on each side, 8.
int overlayLineHeight(int pixel) { return sizeFor(pixel).cellHeight + 2 * marginOf(pixel) / 2; }

int overlayLineBaseline(int pixel) { return marginOf(pixel) / 2 + sizeFor(pixel).baseline; }

int overlayLineWidth(const char* text, int pixel) { return textWidth(sizeFor(pixel), text) + 2 * marginOf(pixel); }

// The y given is the top of the glyph cell, not the baseline.
void drawOverlayText(SDL_Renderer* renderer, const char* text, int x, int y, int pixel, SDL_Color colour)
{
    FontSize& size = sizeFor(pixel);
    SDL_Texture* texture = textureOf(renderer, size);
    if (texture == nullptr) return;
    // The texture is shared by every text of this size, so colour and alpha are set anew for each
    // call.
    SDL_SetTextureColorMod(texture, colour.r, colour.g, colour.b);
    SDL_SetTextureAlphaMod(texture, colour.a);
    int penX = x;
    for (const char* c = text; *c != '\0'; ++c) {
        const int code = static_cast<unsigned char>(*c);
        if (code < firstCharacter || code > lastCharacter) continue;
        const Glyph& glyph = size.glyphs[code - firstCharacter];
        // A space only moves the pen.
        if (code != ' ') {
            const SDL_Rect from{glyph.atlasX, 0, glyph.width, size.cellHeight};
            const SDL_Rect to{penX, y, glyph.width, size.cellHeight};
            SDL_RenderCopy(renderer, texture, &from, &to);
        }
        penX += glyph.advance;
    }
}

void drawOverlayLine(SDL_Renderer* renderer, const char* text, int x, int y, int pixel)
{
    const SDL_Rect band{x, y, overlayLineWidth(text, pixel), overlayLineHeight(pixel)};
    // Without blending the band's alpha of 160 would be ignored and the picture beneath hidden.
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 160);
    SDL_RenderFillRect(renderer, &band);
    drawOverlayText(renderer, text, x + marginOf(pixel), y + marginOf(pixel) / 2, pixel, SDL_Color{255, 255, 255, 255});
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
}
