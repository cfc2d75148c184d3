// Full-screen 2D effects: the interference pattern, blends and fades. Integer work only.
#include "fx/effects.h"

#include "core/arena.h"
#include "core/band_pool.h"
#include "core/display_description.h"
#include "core/texture_slots.h"
#include "fx/lookup_tables.h"

namespace {
int32_t clampLevel(int32_t level)
{
    if (level < 0) return 0;
    if (level > 63) return 63;
    return level;
}

uint32_t topSixBits(uint32_t word, int channelShift) { return (word >> channelShift) & 63; }


// Blends, fades and the pattern as band records: what they read of the show's state is in the
// record, and each band works on its own rows.
struct BlendDraw {
    uint32_t* destination;
    const uint32_t* first;
    const uint32_t* second;
    const uint8_t* mix;
};

void blendRows(const BlendDraw& blend, int32_t rowBegin, int32_t rowEnd)
{
    int32_t begin = 0, end = 0;
    bandPixels(pixelCount, rowBegin, rowEnd, &begin, &end);
    const uint8_t* mix = blend.mix;
    for (int32_t i = begin; i < end; ++i) {
        // Both sources are read before the store, so the destination may be either of them.
        const uint32_t a = blend.first[i];
        const uint32_t b = blend.second[i];
        const uint32_t red = mix[(topSixBits(a, 18) << 6) | topSixBits(b, 18)];
        const uint32_t green = mix[(topSixBits(a, 10) << 6) | topSixBits(b, 10)];
        const uint32_t blue = mix[(topSixBits(a, 2) << 6) | topSixBits(b, 2)];
        blend.destination[i] = (red << 16) | (green << 8) | blue;
    }
}

struct FadeDraw {
    uint32_t* frame;
    uint8_t faded[256];
};

void fadeRows(const FadeDraw& fade, int32_t rowBegin, int32_t rowEnd)
{
    int32_t begin = 0, end = 0;
    bandPixels(pixelCount, rowBegin, rowEnd, &begin, &end);
    const uint8_t* faded = fade.faded;
    uint32_t* frame = fade.frame;
    for (int32_t i = begin; i < end; ++i) {
        const uint32_t word = frame[i];
        frame[i] = (static_cast<uint32_t>(faded[(word >> 16) & 0xFF]) << 16) |
                   (static_cast<uint32_t>(faded[(word >> 8) & 0xFF]) << 8) | faded[word & 0xFF];
    }
}

struct InterferenceDraw {
    uint32_t a, b, c3, d4, tunnelSlide;
    const uint32_t* texture;
};

// Per column of a finer or wider grid: x / S and 6x / S, the coordinate of the 320 x 240 grid
// the pattern is defined on and the finer step of the sine index along the row. On a wider
// picture x counts from the 4:3 picture's left edge, so the pattern keeps its centre; the
// columns left of it take x + 512 S, the same pattern (every index the pattern takes from x / S
// repeats every 512 columns of the 320 x 240 grid, and 6 x 512 is three sine periods). Filled by
// the show's thread before the first pattern of a grid is queued, read only afterwards.
uint32_t columnOnBaseGrid[largestScreenWidth];
uint32_t columnSineStep[largestScreenWidth];
int32_t columnsFilledForWidth = 0;
int32_t columnsFilledForScale = 0;

void fillInterferenceColumns()
{
    if (columnsFilledForWidth == screenWidth && columnsFilledForScale == showScale) return;
    const uint32_t scale = static_cast<uint32_t>(showScale);
    const uint32_t shift = 512u * scale - static_cast<uint32_t>(sideMargin);
    for (uint32_t x = 0; x < static_cast<uint32_t>(screenWidth); ++x) {
        const uint32_t column = sideMargin == 0 ? x : x + shift;
        columnOnBaseGrid[x] = column / scale;
        columnSineStep[x] = 6u * column / scale;
    }
    columnsFilledForWidth = screenWidth;
    columnsFilledForScale = showScale;
}

// The pattern on the 320 x 240 grid is a formula of x and y. On a grid S times finer it is the
// same formula of x / S and y / S: the sine indices (8y, 15y, 2y, 4y and 6x) take the fine
// coordinates (8y / S rounded down, ...), and the texture offsets take x / S and y / S rounded
// down, which is exactly the rounded-down half of (u + y / S) and of (x / S + v) as well.
template <bool fine>
void interferenceRowsOn(const InterferenceDraw& pattern, int32_t rowBegin, int32_t rowEnd)
{
    const uint32_t a = pattern.a;
    const uint32_t b = pattern.b;
    const uint32_t c3 = pattern.c3;
    const uint32_t d4 = pattern.d4;
    const uint32_t tunnelSlide = pattern.tunnelSlide;
    const uint32_t* texture = pattern.texture;
    const uint32_t width = static_cast<uint32_t>(screenWidth);
    const uint32_t scale = static_cast<uint32_t>(showScale);
    const uint32_t first = static_cast<uint32_t>(rowBegin);
    const uint32_t end = static_cast<uint32_t>(rowEnd);

    uint32_t* out = backBuffer + first * width;
    const uint16_t* tunnel = tunnelTable + first * width;
    const uint16_t* ripple = rippleTable + first * width;
    for (uint32_t y = first; y < end; ++y) {
        const uint32_t baseY = fine ? y / scale : y;
        const uint32_t s1 = sineTable[(2u * a + (fine ? 8u * y / scale : 8u * y)) & 1023];
        const uint32_t t1 = sineTable[(c3 - (fine ? 15u * y / scale : 15u * y)) & 1023];
        const uint32_t s2 = sineTable[(b + (fine ? 2u * y / scale : 2u * y)) & 1023] >> 1;
        const uint32_t s3 = sineTable[(d4 + (fine ? 4u * y / scale : 4u * y)) & 1023] >> 1;
        const uint32_t v = sineTable[(s1 - s2) & 1023];
        const uint32_t uBase = s3 + t1;
        // The part of the ripple index that stays the same along the row.
        const uint32_t secondRowOffset = ((baseY + (v >> 1)) & 255) + a;
        // The row is walked with a pointer per table and the sine index and base column stepped,
        // not found from x, which leaves the page's compiler registers for the pixel's values.
        // The texture rows are added unmasked: the index's final mask drops what they carry.
        uint32_t* outPixel = out;
        const uint16_t* tunnelPixel = tunnel;
        const uint16_t* ripplePixel = ripple;
        const uint32_t* baseColumn = columnOnBaseGrid;
        const uint32_t* sineStep = columnSineStep;
        uint32_t sineIndex = uBase;
        uint32_t baseX = 0;
        for (uint32_t n = width; n > 0; --n) {
            if (fine) {
                baseX = *baseColumn++;
                sineIndex = uBase + *sineStep++;
            }
            const uint32_t u = sineTable[sineIndex & 1023];
            const uint32_t firstIndex =
                (*tunnelPixel++ + (((u + baseY) >> 1) << 8) + (((baseX + v) >> 1) & 255) + tunnelSlide) & 0xFFFF;
            const uint32_t secondIndex = (*ripplePixel++ + (((u >> 1) + baseX) << 8) + secondRowOffset) & 0xFFFF;
            *outPixel++ = ((texture[firstIndex] >> 1) & 0x7F7F7F) + ((texture[secondIndex] >> 2) & 0x3F3F3F);
            if (!fine) {
                sineIndex += 6;
                ++baseX;
            }
        }
        out += width;
        tunnel += width;
        ripple += width;
    }
}

void interferenceRows(const InterferenceDraw& pattern, int32_t rowBegin, int32_t rowEnd)
{
    if (showScale == 1 && sideMargin == 0)
        interferenceRowsOn<false>(pattern, rowBegin, rowEnd);
    else
        interferenceRowsOn<true>(pattern, rowBegin, rowEnd);
}
}  // namespace

void clearFrame(uint32_t* frame) { clearInBands(frame, pixelCount); }

void blendFrames(uint32_t* destination, const uint32_t* first, const uint32_t* second, int32_t level)
{
    // One 64 x 64 plane of the blend table: first source's channel by row, second's by column.
    const BlendDraw blend{destination, first, second, blendTable + clampLevel(level) * 4096};
    drawInBands<BlendDraw, blendRows>(blend, 0, screenHeight - 1);
}

void fadeFrame(uint32_t* frame, int32_t level)
{
    // The blend table's row for a first channel of 0, widened to take 8-bit channels directly.
    const uint8_t* row = blendTable + (63 - clampLevel(level)) * 4096;
    FadeDraw fade;
    fade.frame = frame;
    for (int32_t c = 0; c < 256; ++c) fade.faded[c] = row[c >> 2];
    drawInBands<FadeDraw, fadeRows>(fade, 0, screenHeight - 1);
}

void drawInterference(int32_t phaseA, int32_t phaseB, int32_t phaseC, int32_t phaseD)
{
    // Unsigned arithmetic: the phases may be negative or large, and every index wraps by masking.
    InterferenceDraw pattern;
    pattern.a = static_cast<uint32_t>(phaseA);
    pattern.b = static_cast<uint32_t>(phaseB);
    pattern.c3 = 3u * static_cast<uint32_t>(phaseC);
    pattern.d4 = 4u * static_cast<uint32_t>(phaseD);
    pattern.tunnelSlide = 257u * pattern.a;
    pattern.texture = textureBank[interferenceSlot];
    fillInterferenceColumns();
    drawInBands<InterferenceDraw, interferenceRows>(pattern, 0, screenHeight - 1);
}
