// The start-up lookup tables: channel mixing, glow scaling, one sine period, and the per-pixel
// angle and distance tables of the interference effect.
#include "fx/lookup_tables.h"

#include <cmath>

#include "core/arena.h"
#include "core/arithmetic.h"
#include "core/band_pool.h"
#include "core/display_description.h"

uint8_t sineTable[1024];

namespace {
constexpr double inversePi = 0.3183098861837907;
}  // namespace

void fillBlendTable(uint8_t* table)
{
    for (int32_t level = 0; level < 64; ++level)
        for (int32_t p = 0; p < 64; ++p)
            for (int32_t q = 0; q < 64; ++q)
                table[level * 4096 + p * 64 + q] = static_cast<uint8_t>((level * p + (64 - level) * q) >> 4);
}

void fillScaleTable(uint8_t* table)
{
    for (int32_t k = 0; k < 64; ++k)
        for (int32_t l = 0; l < 256; ++l) table[k * 256 + l] = static_cast<uint8_t>((k * l) >> 8);
}

void buildSineTable()
{
    for (int32_t n = 0; n < 1024; ++n)
        sineTable[n] = static_cast<uint8_t>(static_cast<int32_t>(64.0 + std::sin(n * 0.001953125 * pi) * 64.0));
}

namespace {
// The ripple depends on the distance alone: one value for each of the 256 S distances, made once
// on the show's thread for every band of the table.
uint8_t rippleOfDistance[256 * largestShowScale];
uint8_t rippleFractionOfDistance[256 * largestShowScale];

// The fraction a value was rounded down from, in 1/256 (0 for negative values, which are
// truncated towards zero).
uint8_t fractionOf(double value, int32_t whole)
{
    if (value < 0.0) return 0;
    return static_cast<uint8_t>(static_cast<int32_t>((value - whole) * 256.0) & 255);
}

void fillRippleOfDistance()
{
    const int32_t scale = showScale;
    for (int32_t d = 0; d < 256 * scale; ++d) {
        const double distance = static_cast<double>(d) / scale;
        const double pushed = distance + std::sin(distance * 0.03125 * pi) * 40.0;
        const int32_t whole = static_cast<int32_t>(pushed);
        rippleOfDistance[d] = static_cast<uint8_t>(whole & 255);
        rippleFractionOfDistance[d] = fractionOf(pushed, whole);
    }
}

// The rows [rowBegin, rowEnd) of the tunnel or ripple table: every entry depends on its own
// position alone, so any cut into bands gives the same table.
// `fractions` (null at S = 1) takes the fractions of the same entries.
void fillScreenTableRows(uint16_t* table, void* fractions, ScreenTable variant, int32_t rowBegin, int32_t rowEnd)
{
    // On a grid S times finer the distance d is counted in fine pixels and stands for d / S pixels
    // of the 320 x 240 grid: the depth 4048 / (d / S + 1) becomes 4048 S / (d + S), and the ripple
    // takes d / S as it is. The angle does not depend on the grid. At S = 1 both are the integer
    // formulas of the 320 x 240 table.
    const int32_t scale = showScale;
    const int32_t halfWidth = screenWidth / 2;
    const int32_t halfHeight = screenHeight / 2;
    const int64_t first = static_cast<int64_t>(rowBegin) * screenWidth;
    uint16_t* entry = table + first;
    uint16_t* tunnelFraction = fractions ? static_cast<uint16_t*>(fractions) + first : nullptr;
    uint8_t* rippleFraction = fractions ? static_cast<uint8_t*>(fractions) + first : nullptr;
    for (int32_t j = rowBegin - halfHeight; j < rowEnd - halfHeight; ++j) {
        for (int32_t k = -halfWidth; k <= halfWidth - 1; ++k) {
            // Below 46340 x 46340 for every grid up to 3840 x 2880 (2400 fine pixels at most).
            // The byte of the 320 x 240 distance (d & 255) is d modulo 256 S.
            const int32_t d = integerSquareRoot(j * j + k * k) % (256 * scale);
            if (variant == ScreenTable::tunnel) {
                int32_t angle = 0;
                uint32_t angleFraction = 0;
                if (k != 0) {
                    const double a = std::atan(static_cast<double>(j) / static_cast<double>(k));
                    const double turned = a * 256.0 * inversePi + 128.0;
                    angle = static_cast<int32_t>(turned);
                    angleFraction = fractionOf(turned, angle);
                    angle &= 255;
                }
                const int32_t depth = (4048 * scale / (d + scale)) & 255;
                *entry++ = static_cast<uint16_t>((angle << 8) | depth);
                if (tunnelFraction) {
                    // 4048 S x 256 / (d + S): its low byte is the depth's fraction, the rest the depth.
                    const uint32_t depthFraction = static_cast<uint32_t>(4048 * 256 * scale / (d + scale)) & 255;
                    *tunnelFraction++ = static_cast<uint16_t>((angleFraction << 8) | depthFraction);
                }
            } else {
                *entry++ = rippleOfDistance[d];
                if (rippleFraction) *rippleFraction++ = rippleFractionOfDistance[d];
            }
        }
    }
}

struct ScreenTableRows {
    uint16_t* table;
    void* fractions;
    ScreenTable variant;
};

void fillScreenTableBand(const ScreenTableRows& rows, int32_t rowBegin, int32_t rowEnd)
{
    fillScreenTableRows(rows.table, rows.fractions, rows.variant, rowBegin, rowEnd);
}
}  // namespace

void buildScreenTable(uint16_t* table, ScreenTable variant)
{
    if (variant == ScreenTable::ripple) fillRippleOfDistance();
    fillScreenTableRows(table, nullptr, variant, 0, screenHeight);
}

void buildLookupTables()
{
    fillBlendTable(blendTable);
    fillScaleTable(scaleTable);
    // The two screen tables are most of the work (1.3 million entries each at 1920 x 1440, an
    // arc tangent for each tunnel entry): drawn in bands, on every thread of the pool.
    fillRippleOfDistance();
    drawInBands<ScreenTableRows, fillScreenTableBand>(
        ScreenTableRows{tunnelTable, tunnelFractions, ScreenTable::tunnel}, 0, screenHeight - 1);
    drawInBands<ScreenTableRows, fillScreenTableBand>(
        ScreenTableRows{rippleTable, rippleFractions, ScreenTable::ripple}, 0, screenHeight - 1);
    buildSineTable();
    finishBands();
}
