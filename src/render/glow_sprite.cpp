// Additive, textured, depth-tested square sprites in 6-bit precision, and the measure of how much
// of such a square nearer geometry leaves uncovered.
#include "core/arena.h"
#include "core/arithmetic.h"
#include "core/band_pool.h"
#include "core/display_description.h"
#include "render/glow.h"
#include "render/screen_vertex.h"
#include "render/wrapping_math.h"

#include <bit>

namespace {

constexpr int32_t spriteDepthNumerator = 0x7FFFFFFF;

GlowSquare squareAround(int32_t x, int32_t y, int32_t halfSide)
{
    GlowSquare s{wrappingSubtract(x, halfSide), wrappingSubtract(y, halfSide), wrappingAdd(x, halfSide),
             wrappingAdd(y, halfSide)};
    int32_t swap;
    if (s.x0 > s.x1) {
        swap = s.x0;
        s.x0 = s.x1;
        s.x1 = swap;
    }
    if (s.y0 > s.y1) {
        swap = s.y0;
        s.y0 = s.y1;
        s.y1 = swap;
    }
    return s;
}

// Integers meet the float window as numbers, not rounded to float first.
bool below(double a, double b) { return a < b; }

// Nothing to draw or measure: outside the window, behind the near plane, or of no extent.
bool squareIsEmpty(const GlowSquare& s, int32_t depthMeasure)
{
    return below(renderSettings.clipBottom, s.y0) || below(s.y1, renderSettings.clipTop) ||
           below(renderSettings.clipRight, s.x0) || below(s.x1, renderSettings.clipLeft) ||
           below(depthMeasure, renderSettings.nearZ) || s.x0 == s.x1 || s.y0 == s.y1;
}

// The measure the filler's depths are compared with; z is at least 1 on every path of the show.
int32_t spriteDepth(int32_t z) { return z == 0 ? 0 : spriteDepthNumerator / z; }

// A texel's three channels as bytes in memory (blue, green, red from the lowest address on), so
// that each is read on its own instead of shifted and masked out of the word.
static_assert(std::endian::native == std::endian::little, "texel channels are read as little-endian bytes");
constexpr int blueByte = 0;
constexpr int greenByte = 1;
constexpr int redByte = 2;

// The frame pixel in 6 bits per channel plus the scaled texel, saturating at 63, back in 8 bits.
// Both addends are at most 63, so the three channels add in one word without carries, and bit 6
// of a channel marks a sum that saturates.
inline uint32_t addGlow(uint32_t pixel, const uint8_t* texel, const uint8_t* scale)
{
    const uint32_t addend = static_cast<uint32_t>(scale[texel[blueByte]]) |
                            static_cast<uint32_t>(scale[texel[greenByte]]) << 8 |
                            static_cast<uint32_t>(scale[texel[redByte]]) << 16;
    const uint32_t sum = ((pixel >> 2) & 0x3F3F3Fu) + addend;
    const uint32_t over = sum & 0x404040u;
    return ((sum | (over - (over >> 6))) & 0x3F3F3Fu) << 2;
}

// The 8.8 texture coordinate moved up by 16 bits: its texel column (bits 8 to 15) is then the top
// byte, found with one shift, and every step still wraps the column as the 32-bit sum would.
constexpr int columnShift = 16;
inline const uint8_t* texelOf(const uint32_t* textureRow, uint32_t shiftedU)
{
    return reinterpret_cast<const uint8_t*>(textureRow + (shiftedU >> 24));
}

}  // namespace

void drawGlowSpriteRows(const GlowSprite& glow, const uint8_t* scale, int32_t rowBegin, int32_t rowEnd)
{
    const GlowSquare& s = glow.square;
    const int32_t firstRow = s.y0 > rowBegin ? s.y0 : rowBegin;
    const int32_t lastRow = s.y1 < rowEnd - 1 ? s.y1 : rowEnd - 1;
    const uint32_t depthMeasure = glow.depthMeasure;
    const uint32_t du = static_cast<uint32_t>(glow.du);
    // The texture row of the band's first row, as the rows above would have stepped it.
    uint32_t v8 = glow.v + static_cast<uint32_t>(firstRow - s.y0) * static_cast<uint32_t>(glow.dv);
    // The sprite's values in locals: the stores into the frame could otherwise alias them, and
    // each pixel would read them again.
    const int32_t x0 = s.x0;
    const int32_t x1 = s.x1;
    const uint32_t dv = static_cast<uint32_t>(glow.dv);
    const uint32_t firstU = static_cast<uint32_t>(glow.firstU);
    const uint32_t* const texture = glow.texture;
    const int32_t width = screenWidth;
    const uint32_t* const depth = depthBuffer;
    uint32_t* const frame = backBuffer;
    // Each row walks its frame and depth pixels with two pointers and a count, which leaves the
    // page's compiler registers for the pixel's own values.
    const int32_t columns = x1 - x0 + 1;
    const uint32_t shiftedDu = du << columnShift;
    for (int32_t row = firstRow; row <= lastRow; ++row) {
        const uint32_t* textureRow = texture + (((v8 >> 8) & 0xFFu) << 8);
        const uint32_t* depthPixel = depth + row * width + x0;
        uint32_t* framePixel = frame + row * width + x0;
        uint32_t u = firstU << columnShift;
        for (int32_t n = columns; n > 0; --n) {
            if (*depthPixel < depthMeasure) *framePixel = addGlow(*framePixel, texelOf(textureRow, u), scale);
            ++depthPixel;
            ++framePixel;
            u += shiftedDu;
        }
        v8 += dv;
    }
}

bool setUpGlowSprite(GlowSprite* glow, int32_t x, int32_t y, int32_t z, int32_t radius, const uint32_t* texture)
{
    glow->texture = texture;
    GlowSquare& s = glow->square;
    s = squareAround(x, y, radius);
    const int32_t D = spriteDepth(z);
    if (squareIsEmpty(s, D)) return false;

    // 8.8 steps that map the whole square onto the 256 x 256 texture.
    glow->du = 0xFFFF / wrappingSubtract(s.x1, s.x0);
    glow->dv = 0xFFFF / wrappingSubtract(s.y1, s.y0);
    glow->firstU = 0;
    int32_t v = 0;
    if (below(s.x0, renderSettings.clipLeft)) {
        glow->firstU = truncToInt((static_cast<double>(renderSettings.clipLeft) - s.x0) * glow->du);
        s.x0 = truncToInt(renderSettings.clipLeft);
    }
    if (below(s.y0, renderSettings.clipTop)) {
        v = truncToInt((static_cast<double>(renderSettings.clipTop) - s.y0) * glow->dv);
        s.y0 = truncToInt(renderSettings.clipTop);
    }
    if (below(renderSettings.clipRight, s.x1)) s.x1 = truncToInt(renderSettings.clipRight);
    if (below(renderSettings.clipBottom, s.y1)) s.y1 = truncToInt(renderSettings.clipBottom);
    glow->v = static_cast<uint32_t>(v);
    // Nearer or equally near geometry hides the sprite; sprites never write depth.
    glow->depthMeasure = static_cast<uint32_t>(D);
    return true;
}

namespace {
struct GlowDraw {
    GlowSprite sprite;
    const uint8_t* scale;
};

void drawGlowRows(const GlowDraw& glow, int32_t rowBegin, int32_t rowEnd)
{
    drawGlowSpriteRows(glow.sprite, glow.scale, rowBegin, rowEnd);
}

// `times` identical sprites add min(63, frame + times x addend) per channel, which is
// min(63, frame + min(63, times x addend)): one sprite drawn with its scale table row multiplied
// and capped at 63, carried in the record.
struct StackedGlowDraw {
    GlowSprite sprite;
    uint8_t scale[256];
};

void drawStackedGlowRows(const StackedGlowDraw& glow, int32_t rowBegin, int32_t rowEnd)
{
    drawGlowSpriteRows(glow.sprite, glow.scale, rowBegin, rowEnd);
}

// Room for a visibility count and the lens flare that reads it, with their headers.
constexpr uint32_t visibilityRecordBytes = 4096;

// The covered pixels of a visibility square in the band's rows, added to the frame's sum.
struct CoverageCount {
    GlowSquare square;
    uint32_t depthMeasure;
    int32_t sum;
};

int32_t countCovered(const GlowSquare& s, uint32_t depthMeasure, int32_t rowBegin, int32_t rowEnd)
{
    const int32_t firstRow = s.y0 > rowBegin ? s.y0 : rowBegin;
    const int32_t lastRow = s.y1 < rowEnd - 1 ? s.y1 : rowEnd - 1;
    int32_t covered = 0;
    for (int32_t row = firstRow; row <= lastRow; ++row) {
        const uint32_t* depth = depthBuffer + row * screenWidth;
        for (int32_t column = s.x0; column <= s.x1; ++column)
            if (depth[column] >= depthMeasure) ++covered;
    }
    return covered;
}

void countCoveredRows(const CoverageCount& count, int32_t rowBegin, int32_t rowEnd)
{
    addToBandSum(count.sum, countCovered(count.square, count.depthMeasure, rowBegin, rowEnd));
}

// The square the visibility is measured over, clipped to the window; false when the measure is 0
// without counting anything.
bool visibilitySquare(int32_t x, int32_t y, int32_t z, int32_t size, GlowSquare* square, int32_t* area)
{
    GlowSquare s = squareAround(x, y, size >> 1);
    const int32_t D = spriteDepth(z);
    if (squareIsEmpty(s, D)) return false;

    if (below(s.x0, renderSettings.clipLeft)) s.x0 = truncToInt(renderSettings.clipLeft);
    if (below(s.y0, renderSettings.clipTop)) s.y0 = truncToInt(renderSettings.clipTop);
    if (below(renderSettings.clipRight, s.x1)) s.x1 = truncToInt(renderSettings.clipRight);
    if (below(renderSettings.clipBottom, s.y1)) s.y1 = truncToInt(renderSettings.clipBottom);

    // The counted square has one more row and column than the area: an uncovered light measures
    // area / (area + 1), a covered one slightly below zero. The 1 is one pixel of the 320 x 240
    // grid: S x S pixels of a grid S times finer.
    *area = static_cast<int32_t>(static_cast<uint32_t>(wrappingSubtract(s.x1, s.x0)) *
                                 static_cast<uint32_t>(wrappingSubtract(s.y1, s.y0)));
    *square = s;
    return true;
}

float visibilityOf(int32_t area, int32_t covered)
{
    if (area == 0) return 0.0f;
    const double onePixel = static_cast<double>(showScale) * showScale;
    return static_cast<float>(static_cast<double>(wrappingSubtract(area, covered)) /
                              (static_cast<double>(area) + onePixel));
}
}  // namespace

void drawGlowSprite(int32_t x, int32_t y, int32_t z, int32_t radius, int32_t intensity, const uint32_t* texture)
{
    drawStackedGlowSprites(x, y, z, radius, intensity, texture, 1);
}

void drawStackedGlowSprites(int32_t x, int32_t y, int32_t z, int32_t radius, int32_t intensity, const uint32_t* texture,
                            int32_t times)
{
    // From 64 on, every channel with a non-zero addend is saturated and the others never move.
    if (times > 64) times = 64;
    if (times < 1) return;
    if (intensity < 0) intensity = 0;
    if (intensity > 63) intensity = 63;
    const uint8_t* scale = scaleTable + intensity * 256;
    if (times == 1) {
        GlowDraw glow;
        if (!setUpGlowSprite(&glow.sprite, x, y, z, radius, texture)) return;
        glow.scale = scale;
        drawInBands<GlowDraw, drawGlowRows>(glow, glow.sprite.square.y0, glow.sprite.square.y1);
        return;
    }
    StackedGlowDraw glow;
    if (!setUpGlowSprite(&glow.sprite, x, y, z, radius, texture)) return;
    for (int32_t c = 0; c < 256; ++c) {
        const int32_t sum = times * scale[c];
        glow.scale[c] = static_cast<uint8_t>(sum < 63 ? sum : 63);
    }
    drawInBands<StackedGlowDraw, drawStackedGlowRows>(glow, glow.sprite.square.y0, glow.sprite.square.y1);
}

bool queueVisibilityMeasure(int32_t x, int32_t y, int32_t z, int32_t size, QueuedVisibility* measure)
{
    CoverageCount count;
    if (!visibilitySquare(x, y, z, size, &count.square, &measure->area)) return false;
    if (measure->area == 0) return false;
    count.depthMeasure = static_cast<uint32_t>(spriteDepth(z));
    count.sum = takeBandSum();
    measure->sum = count.sum;
    // Every band counts in, also those the square misses.
    drawInBands<CoverageCount, countCoveredRows>(count, 0, screenHeight - 1);
    return true;
}

void reserveLightRecords(int32_t lights)
{
    makeRoomInBandQueue(static_cast<uint32_t>(lights) * visibilityRecordBytes, lights);
}

float queuedVisibility(const QueuedVisibility& measure)
{
    return visibilityOf(measure.area, static_cast<int32_t>(bandSumTotal(measure.sum)));
}

float measureVisibility(int32_t x, int32_t y, int32_t z, int32_t size)
{
    GlowSquare s;
    int32_t area = 0;
    if (!visibilitySquare(x, y, z, size, &s, &area)) return 0.0f;
    // Counts the depths of everything drawn so far.
    finishBands();
    return visibilityOf(area, countCovered(s, static_cast<uint32_t>(spriteDepth(z)), 0, screenHeight));
}
