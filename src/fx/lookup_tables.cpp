// The start-up lookup tables: channel mixing, glow scaling, one sine period, and the per-pixel
// angle and distance tables of the interference effect.
#include "fx/lookup_tables.h"

#include <cmath>

#include "core/arena.h"
#include "core/arithmetic.h"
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

void buildScreenTable(uint16_t* table, ScreenTable variant)
{
    const int32_t halfWidth = screenWidth / 2;
    const int32_t halfHeight = screenHeight / 2;
    uint16_t* entry = table;
    for (int32_t j = -halfHeight; j <= halfHeight - 1; ++j) {
        for (int32_t k = -halfWidth; k <= halfWidth - 1; ++k) {
            const int32_t d8 = integerSquareRoot(j * j + k * k) & 255;
            if (variant == ScreenTable::tunnel) {
                int32_t angle = 0;
                if (k != 0) {
                    const double a = std::atan(static_cast<double>(j) / static_cast<double>(k));
                    angle = static_cast<int32_t>(a * 256.0 * inversePi + 128.0) & 255;
                }
                const int32_t depth = (4048 / (d8 + 1)) & 255;
                *entry++ = static_cast<uint16_t>((angle << 8) | depth);
            } else {
                const double pushed = d8 + std::sin(d8 * 0.03125 * pi) * 40.0;
                *entry++ = static_cast<uint16_t>(static_cast<int32_t>(pushed) & 255);
            }
        }
    }
}

void buildLookupTables()
{
    fillBlendTable(blendTable);
    fillScaleTable(scaleTable);
    buildScreenTable(tunnelTable, ScreenTable::tunnel);
    buildScreenTable(rippleTable, ScreenTable::ripple);
    buildSineTable();
}
