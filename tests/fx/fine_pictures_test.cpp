// The reduction of a master to a finer grid: every destination pixel is the mean of the source
// area it covers, for whole boxes and for grids that do not divide the master's.
#include <gtest/gtest.h>

#include <vector>

#include "core/arena.h"
#include "core/band_pool.h"
#include "core/display_description.h"
#include "data/embedded_data.h"
#include "fx/fine_pictures.h"
#include "fx/font.h"
#include "support/screen_setup.h"

namespace {
// Palette entry i is the grey level 6 x i (red), 0 (green) and 63 (blue).
std::vector<uint8_t> greyPalette()
{
    std::vector<uint8_t> palette(768, 0);
    for (int i = 0; i < 10; ++i) {
        palette[3 * i] = static_cast<uint8_t>(6 * i);
        palette[3 * i + 2] = 63;
    }
    return palette;
}
// `count` cells of palette entry 0, the first `ones` of them entry 1 instead.
std::vector<uint8_t> firstCellsOne(size_t count, size_t ones)
{
    std::vector<uint8_t> cells(count, 0);
    for (size_t i = 0; i < ones; ++i) cells[i] = 1;
    return cells;
}
}  // namespace

TEST(FinePictures, ReductionAveragesTheAreaEachPixelCovers)
{
    const std::vector<uint8_t> palette = greyPalette();
    struct Case {
        const char* what;
        int32_t sourceWidth, sourceHeight, stride;
        std::vector<uint8_t> pixels;
        int32_t width, height;
        std::vector<uint16_t> reds;  // 6-bit means x 256
    };
    const Case cases[] = {
        // 2 x 2 boxes: (0 + 6 + 12 + 18) / 4 = 9 and (24 + 30 + 36 + 42) / 4 = 33.
        {"whole boxes", 4, 2, 4, {0, 1, 4, 5, 2, 3, 6, 7}, 2, 1, {9 * 256, 33 * 256}},
        // Three cells onto two: (6 x 1 + 12 x 0.5) / 1.5 = 8 and (12 x 0.5 + 18) / 1.5 = 16.
        {"one and a half cells each", 3, 1, 3, {1, 2, 3}, 2, 1, {8 * 256, 16 * 256}},
        // Only the first two columns of rows four apart: (54 + 6) / 2 = 30 over (9, 1, x, x).
        {"part of a wider image", 2, 1, 4, {9, 1, 7, 7}, 1, 1, {30 * 256}},
        // Three by three cells onto two by two, each covering 1.5 x 1.5 of them (reds 0 to 48 by
        // 6 in rows of three): (0 + 6 / 2 + 18 / 2 + 24 / 4) / 2.25 = 8, then 16, 32 and 40.
        {"one and a half cells each way", 3, 3, 3, {0, 1, 2, 3, 4, 5, 6, 7, 8}, 2, 2,
         {8 * 256, 16 * 256, 32 * 256, 40 * 256}},
        // One cell: itself.
        {"the same size", 1, 1, 1, {5}, 1, 1, {30 * 256}},
        // Whole boxes of the finer grids, whose means are not whole multiples of 1/256: 6 / 9 x
        // 256 = 170.67 rounds up to 171, 12 / 9 x 256 = 341.33 down to 341.
        {"3 x 3 boxes", 6, 3, 6, {0, 0, 0, 0, 0, 0, 0, 1, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0}, 2, 1, {171, 341}},
        // 6 / 36 x 256 = 42.67 rounds up to 43; 30 / 36 x 256 = 213.33 down to 213.
        {"a 6 x 6 box with one cell of 6", 6, 6, 6, firstCellsOne(36, 1), 1, 1, {43}},
        {"a 6 x 6 box with five cells of 6", 6, 6, 6, firstCellsOne(36, 5), 1, 1, {213}},
        // Five cells onto two, in fifths: (6 x 2 + 6 x 1) / 5 x 256 = 921.6 rounds up to 922 and
        // 6 x 1 / 5 x 256 = 307.2 down to 307.
        {"two and a half cells each", 5, 1, 5, {0, 1, 1, 0, 0}, 2, 1, {922, 307}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint16_t> out(static_cast<size_t>(c.width) * c.height * 3, 0xFFFF);
        reducePaletteImage(out.data(), c.width, c.height, c.pixels.data(), palette.data(), c.sourceWidth,
                           c.sourceHeight, c.stride);
        for (size_t i = 0; i < c.reds.size(); ++i) {
            EXPECT_EQ(out[3 * i], c.reds[i]) << i;
            EXPECT_EQ(out[3 * i + 1], 0) << i;
            EXPECT_EQ(out[3 * i + 2], 63 * 256) << i;
        }
    }
}

// The background and the font of a finer grid are reduced in bands of rows: the same pictures on
// any number of threads, and complete when the calls return.
TEST(FinePictures, BackgroundAndFontAreTheSameOnAnyThreadCount)
{
    for (int32_t scale : {2, 3}) {
        std::vector<uint32_t> background;
        std::vector<uint32_t> font;
        for (int32_t threads : {1, 2, 3, 7}) {
            SCOPED_TRACE(testing::Message() << "S = " << scale << " on " << threads << " threads");
            setScreen(320 * scale, 240 * scale);
            buildArena();
            startBandPool(threads);
            std::vector<uint32_t> banded(static_cast<size_t>(pixelCount));
            const bool backgroundMade = prepareFineBackground(banded.data());
            BitmapFont fineFont{};
            const bool fontMade = buildFineFont(fontImage, &fineFont, embeddedFontFirstCode);
            stopBandPool();
            ASSERT_TRUE(backgroundMade);
            ASSERT_TRUE(fontMade);
            std::vector<uint32_t> fontPixels(fineFont.pixels,
                                             fineFont.pixels + static_cast<size_t>(fineFont.width) * fineFont.height);
            if (threads == 1) {
                background = banded;
                font = fontPixels;
                continue;
            }
            EXPECT_TRUE(banded == background);
            EXPECT_TRUE(fontPixels == font);
        }
    }
}
