#include <gtest/gtest.h>

#include <vector>

#include "core/band_pool.h"
#include "fx/lookup_tables.h"
#include "support/screen_setup.h"

namespace {
uint8_t blendAt(int level, int p, int q) { return blendTable[level * 4096 + p * 64 + q]; }

struct ScreenEntry {
    int32_t k;  // column offset from the centre
    int32_t j;  // row offset from the centre
    uint16_t expected;
};

uint16_t entryAt(const uint16_t* table, int32_t k, int32_t j)
{
    const int32_t x = k + screenWidth / 2;
    const int32_t y = j + screenHeight / 2;
    return table[y * screenWidth + x];
}

class LookupTables : public testing::Test {
protected:
    void SetUp() override { buildArenaFor(320, 240); }
};
}  // namespace

TEST_F(LookupTables, BlendTableMixesSixBitChannelsIntoEightBits)
{
    for (int p = 0; p < 64; ++p)
        for (int q = 0; q < 64; ++q) ASSERT_EQ(blendAt(0, p, q), 4 * q) << p << " " << q;
    EXPECT_EQ(blendAt(63, 63, 0), 248);
    EXPECT_EQ(blendAt(32, 63, 0), 126);
    EXPECT_EQ(blendAt(63, 0, 63), 3);
    EXPECT_EQ(blendAt(63, 63, 63), 252);
}

TEST_F(LookupTables, ScaleTableIsTheProductShiftedDown)
{
    EXPECT_EQ(scaleTable[63 * 256 + 255], 62);
    EXPECT_EQ(scaleTable[32 * 256 + 128], 16);
    for (int k = 0; k < 64; ++k) EXPECT_EQ(scaleTable[k * 256], 0) << k;
}

TEST_F(LookupTables, SineTableTellingEntries)
{
    const struct {
        int index;
        int value;
    } cases[] = {{0, 64}, {32, 76}, {96, 99}, {256, 128}, {512, 64}, {513, 63}, {768, 0}, {1023, 63}};
    for (const auto& c : cases) EXPECT_EQ(sineTable[c.index], c.value) << c.index;
}

TEST_F(LookupTables, TunnelAnglesAlongTheAxesAndDiagonals)
{
    for (int32_t k = -160; k < 160; ++k) {
        const int angle = entryAt(tunnelTable, k, 0) >> 8;
        EXPECT_EQ(angle, k == 0 ? 0 : 128) << "centre row, k = " << k;
    }
    for (int32_t j = -120; j < 120; ++j) EXPECT_EQ(entryAt(tunnelTable, 0, j) >> 8, 0) << "centre column, j = " << j;
    for (int32_t k = -119; k < 120; ++k) {
        if (k == 0) continue;
        EXPECT_EQ(entryAt(tunnelTable, k, k) >> 8, 192) << "j = k = " << k;
        EXPECT_EQ(entryAt(tunnelTable, k, -k) >> 8, 64) << "j = -k, k = " << k;
    }
}

TEST_F(LookupTables, TunnelEntriesAtCornersAndNearTheCentre)
{
    const ScreenEntry cases[] = {
        {-160, -120, (180 << 8) | 20},  // top-left, d = 200
        {159, -120, (75 << 8) | 20},    // top-right
        {-160, 119, (75 << 8) | 20},    // bottom-left
        {159, 119, (180 << 8) | 20},    // bottom-right
        {0, 0, 208},                    // d = 0: 4048 keeps only its low byte
        {0, 1, 232},                    // d = 1
        {15, 0, (128 << 8) | 253},      // d = 15
    };
    for (const ScreenEntry& c : cases) EXPECT_EQ(entryAt(tunnelTable, c.k, c.j), c.expected) << c.k << ", " << c.j;
}

TEST_F(LookupTables, RippleDistancesPushedBySine)
{
    const ScreenEntry cases[] = {
        {0, 0, 0},                           // d = 0
        {32, 0, 32},                         // the sine of pi comes out a hair above zero
        {64, 0, 63},                         // a whole multiple of 2 pi comes out a hair below zero
        {128, 0, 127},     {159, 108, 191},  // d = 192
        {-160, -120, 228},                   // d = 200
        {16, 0, 56},                         // d = 16: the full push of 40
    };
    for (const ScreenEntry& c : cases) EXPECT_EQ(entryAt(rippleTable, c.k, c.j), c.expected) << c.k << ", " << c.j;
}

TEST_F(LookupTables, PlanarFallbackBuildsTablesForThreeHundredTwentyByTwoHundred)
{
    buildArenaFor(320, 200);
    // j runs -100..99: the first and last rows are the corners of the shorter screen.
    EXPECT_EQ(tunnelTable[0], (173 << 8) | 21);      // k = -160, j = -100, d = 188
    EXPECT_EQ(tunnelTable[63999], (173 << 8) | 21);  // k = 159, j = 99, d = 187
    EXPECT_EQ(tunnelTable[100 * 320 + 160], 208);    // centre pixel
    EXPECT_EQ(entryAt(tunnelTable, -100, -100) >> 8, 192);
    EXPECT_EQ(rippleTable[0], 172);
    EXPECT_EQ(rippleTable[63999], 168);
    // rippleTable is carved right after the 64,000 tunnel entries.
    EXPECT_EQ(rippleTable, tunnelTable + 64000);
}

TEST(LookupTablesInBands, ScreenTablesAreTheSameOnAnyThreadCount)
{
    const struct {
        int32_t width, height;
    } grids[] = {{320, 240}, {320, 200}, {960, 720}};
    for (const auto& grid : grids) {
        setScreen(grid.width, grid.height);
        std::vector<uint16_t> tunnel(static_cast<size_t>(grid.width) * grid.height);
        std::vector<uint16_t> ripple(tunnel.size());
        buildScreenTable(tunnel.data(), ScreenTable::tunnel);
        buildScreenTable(ripple.data(), ScreenTable::ripple);
        for (int32_t threads : {2, 3, 7}) {
            SCOPED_TRACE(testing::Message() << grid.width << " x " << grid.height << " on " << threads << " threads");
            buildArena();
            startBandPool(threads);
            buildLookupTables();
            // Built on return: nothing may be left queued for the bands.
            const std::vector<uint16_t> tunnelBanded(tunnelTable, tunnelTable + tunnel.size());
            const std::vector<uint16_t> rippleBanded(rippleTable, rippleTable + ripple.size());
            stopBandPool();
            EXPECT_TRUE(tunnelBanded == tunnel);
            EXPECT_TRUE(rippleBanded == ripple);
        }
    }
}
