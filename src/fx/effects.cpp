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

// Per column of a finer or wider grid: 6x / S, the finer step of the sine index along the row, and
// x / S in 1/128 and in 1/256 of a pixel of the 320 x 240 grid the pattern is defined on. On a
// wider picture x counts from the 4:3 picture's left edge, so the pattern keeps its centre; the
// columns left of it take x + 512 S, the same pattern (every index the pattern takes from x / S
// repeats every 512 columns of the 320 x 240 grid, and 6 x 512 is three sine periods). Filled by
// the show's thread before the first pattern of a grid is queued, read only afterwards.
uint32_t columnSineStep[largestScreenWidth];
uint32_t columnIn128ths[largestScreenWidth];
uint32_t columnIn256ths[largestScreenWidth];
int32_t columnsFilledForWidth = 0;
int32_t columnsFilledForScale = 0;

void fillInterferenceColumns()
{
    if (columnsFilledForWidth == screenWidth && columnsFilledForScale == showScale) return;
    const uint32_t scale = static_cast<uint32_t>(showScale);
    const uint32_t shift = 512u * scale - static_cast<uint32_t>(sideMargin);
    for (uint32_t x = 0; x < static_cast<uint32_t>(screenWidth); ++x) {
        const uint32_t column = sideMargin == 0 ? x : x + shift;
        columnSineStep[x] = 6u * column / scale;
        columnIn128ths[x] = 128u * column / scale;
        columnIn256ths[x] = 256u * column / scale;
    }
    columnsFilledForWidth = screenWidth;
    columnsFilledForScale = showScale;
}

// The pattern on the 320 x 240 grid, row by row.
void interferenceRowsOnBaseGrid(const InterferenceDraw& pattern, int32_t rowBegin, int32_t rowEnd)
{
    const uint32_t a = pattern.a;
    const uint32_t b = pattern.b;
    const uint32_t c3 = pattern.c3;
    const uint32_t d4 = pattern.d4;
    const uint32_t tunnelSlide = pattern.tunnelSlide;
    const uint32_t* texture = pattern.texture;
    const uint32_t width = static_cast<uint32_t>(screenWidth);
    const uint32_t first = static_cast<uint32_t>(rowBegin);
    const uint32_t end = static_cast<uint32_t>(rowEnd);

    uint32_t* out = backBuffer + first * width;
    const uint16_t* tunnel = tunnelTable + first * width;
    const uint16_t* ripple = rippleTable + first * width;
    for (uint32_t y = first; y < end; ++y) {
        const uint32_t s1 = sineTable[(2u * a + 8u * y) & 1023];
        const uint32_t t1 = sineTable[(c3 - 15u * y) & 1023];
        const uint32_t s2 = sineTable[(b + 2u * y) & 1023] >> 1;
        const uint32_t s3 = sineTable[(d4 + 4u * y) & 1023] >> 1;
        const uint32_t v = sineTable[(s1 - s2) & 1023];
        const uint32_t uBase = s3 + t1;
        // The part of the ripple index that stays the same along the row.
        const uint32_t secondRowOffset = ((y + (v >> 1)) & 255) + a;
        // The row is walked with a pointer per table and the sine index and column stepped, not
        // found from x, which leaves the page's compiler registers for the pixel's values. The
        // texture rows are added unmasked: the index's final mask drops what they carry.
        uint32_t* outPixel = out;
        const uint16_t* tunnelPixel = tunnel;
        const uint16_t* ripplePixel = ripple;
        // A wider picture's columns count from the 4:3 picture's left edge, those left of it
        // 512 further on (the same pattern, as on the finer grid).
        uint32_t x = sideMargin == 0 ? 0u : 512u - static_cast<uint32_t>(sideMargin);
        uint32_t sineIndex = uBase + 6u * x;
        for (uint32_t n = width; n > 0; --n) {
            const uint32_t u = sineTable[sineIndex & 1023];
            const uint32_t firstIndex =
                (*tunnelPixel++ + (((u + y) >> 1) << 8) + (((x + v) >> 1) & 255) + tunnelSlide) & 0xFFFF;
            const uint32_t secondIndex = (*ripplePixel++ + (((u >> 1) + x) << 8) + secondRowOffset) & 0xFFFF;
            *outPixel++ = ((texture[firstIndex] >> 1) & 0x7F7F7F) + ((texture[secondIndex] >> 2) & 0x3F3F3F);
            sineIndex += 6;
            ++x;
        }
        out += width;
        tunnel += width;
        ripple += width;
    }
}

// On a grid S times finer the pattern is the same formula of x / S and y / S. The sine indices (8y,
// 15y, 2y, 4y and 6x) take the fine coordinates rounded down (8y / S, ...). Each texture coordinate
// is rounded down once, from the sum of its parts at the fine pixel's own position: the table's
// angle, depth or ripple with the fraction it was rounded down from, the offsets x / S and y / S
// and the halves u / 2 and v / 2, all in 1/256. Rounding x / S and y / S down on their own would
// move every texture step to a multiple of S: a block grid over the pattern.
void interferenceRowsOnFineGrid(const InterferenceDraw& pattern, int32_t rowBegin, int32_t rowEnd)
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
    const uint16_t* tunnelFraction = tunnelFractions + first * width;
    const uint8_t* rippleFraction = rippleFractions + first * width;
    for (uint32_t y = first; y < end; ++y) {
        const uint32_t s1 = sineTable[(2u * a + 8u * y / scale) & 1023];
        const uint32_t t1 = sineTable[(c3 - 15u * y / scale) & 1023];
        const uint32_t s2 = sineTable[(b + 2u * y / scale) & 1023] >> 1;
        const uint32_t s3 = sineTable[(d4 + 4u * y / scale) & 1023] >> 1;
        const uint32_t v = sineTable[(s1 - s2) & 1023];
        const uint32_t uBase = s3 + t1;
        const uint32_t rowIn128ths = 128u * y / scale;
        const uint32_t rowIn256ths = 256u * y / scale;
        const uint32_t vIn128ths = 128u * v;
        uint32_t* outPixel = out;
        for (uint32_t x = 0; x < width; ++x) {
            const uint32_t u = sineTable[(uBase + columnSineStep[x]) & 1023];
            const uint32_t fractions = tunnelFraction[x];
            // (u + y / S) / 2 on the angle, (x / S + v) / 2 on the depth.
            const uint32_t firstRow = ((fractions >> 8) + 128u * u + rowIn128ths) >> 8;
            const uint32_t firstColumn = (((fractions & 255) + vIn128ths + columnIn128ths[x]) >> 8) & 255;
            const uint32_t firstIndex = (tunnel[x] + (firstRow << 8) + firstColumn + tunnelSlide) & 0xFFFF;
            // u / 2 + x / S on the row, y / S + v / 2 on the ripple.
            const uint32_t secondRow = (128u * u + columnIn256ths[x]) >> 8;
            const uint32_t secondColumn = ((rippleFraction[x] + rowIn256ths + vIn128ths) >> 8) & 255;
            const uint32_t secondIndex = (ripple[x] + (secondRow << 8) + secondColumn + a) & 0xFFFF;
            *outPixel++ = ((texture[firstIndex] >> 1) & 0x7F7F7F) + ((texture[secondIndex] >> 2) & 0x3F3F3F);
        }
        out += width;
        tunnel += width;
        ripple += width;
        tunnelFraction += width;
        rippleFraction += width;
    }
}

void interferenceRows(const InterferenceDraw& pattern, int32_t rowBegin, int32_t rowEnd)
{
    if (showScale == 1)
        interferenceRowsOnBaseGrid(pattern, rowBegin, rowEnd);
    else
        interferenceRowsOnFineGrid(pattern, rowBegin, rowEnd);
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
