// The reduction of a master to a finer grid: every destination pixel is the mean of the source
// area it covers, for whole boxes and for grids that do not divide the master's.
#include <gtest/gtest.h>

#include <vector>

#include "fx/fine_pictures.h"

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
        // One cell: itself.
        {"the same size", 1, 1, 1, {5}, 1, 1, {30 * 256}},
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
