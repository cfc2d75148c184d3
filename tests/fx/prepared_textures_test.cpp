/*
 * Checks what prepareTextures leaves in textureBank and backgroundBuffer after buildArenaFor has
 * set up the screen and its buffers. Slots are compared with direct calls to the texture makers,
 * with colours worked out from the palette, or with limits by distance from the centre. The 320 x
 * 240 tests share one prepared set and only read it; the 320 x 200 test builds its own.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "data/embedded_data.h"
#include "fx/palette_image.h"
#include "fx/textures.h"
#include "support/screen_setup.h"

namespace {
// The high byte of index is the row, the low byte the column. The loops correct the truncated root
// until d * d <= j * j + k * k < (d + 1) * (d + 1): j = k = 20 gives 800 and d = 28.
int centreDistance(int index)
{
    const int j = (index >> 8) - 128;
    const int k = (index & 255) - 128;
    int d = static_cast<int>(std::sqrt(static_cast<double>(j * j + k * k)));
    while (d * d > j * j + k * k) --d;
    while ((d + 1) * (d + 1) <= j * j + k * k) ++d;
    return d;
}

// The colour of a picture's pixel converted as the rescale converts a uniform area.
uint32_t convertedPixel(const uint8_t* image, int index)
{
    const uint8_t* entry = paletteImagePalette(image) + 3 * paletteImagePixels(image)[index];
    uint32_t word = 0;
    // 65025 is 255 x 255, the full weight of a sample at fraction 0, so a palette value of 63
    // becomes 250. Texel 0 of a rescaled picture carries this weight whatever its neighbours hold.
    for (int c = 0; c < 3; ++c) word = (word << 8) | static_cast<uint32_t>((entry[c] * 65025) >> 14);
    return word;
}

class PreparedTextures : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        buildArenaFor(320, 240);
        prepareTextures();
    }
    const uint32_t* slot(int n) const { return textureBank[n]; }
};

constexpr int centre = 128 * 256 + 128;
}  // namespace

TEST_F(PreparedTextures, PicturesRescaledIntoTheirSlots)
{
    EXPECT_EQ(paletteImageWidth(imageA), 64);
    EXPECT_EQ(paletteImageHeight(imageB), 64);
    EXPECT_EQ(slot(0)[0], convertedPixel(imageA, 0));
    EXPECT_EQ(slot(2)[0], convertedPixel(imageB, 0));
    EXPECT_EQ(backgroundBuffer[0], convertedPixel(backgroundImage, 0));

    std::vector<uint32_t> expected(65536);
    rescalePaletteImage(expected.data(), 256, 256, paletteImagePixels(imageB), paletteImagePalette(imageB), 64, 64);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), slot(2)));
}

TEST_F(PreparedTextures, SlotOneIsSlotZeroWithGreenForBlue)
{
    for (int i = 0; i < 65536; ++i) {
        const uint32_t texel = slot(0)[i];
        // Red and green stay and green is copied over blue: 0x123456 must become 0x123434.
        ASSERT_EQ(slot(1)[i], (texel & 0xFFFF00) | ((texel >> 8) & 0xFF)) << i;
    }
}

TEST_F(PreparedTextures, GlowsAreSaturatedAtTheCentreAndDarkOutside)
{
    EXPECT_EQ(slot(4)[centre], 0x1F1F1Fu);
    EXPECT_EQ(slot(5)[centre], 0xFFFFFFu);
    for (int i = 0; i < 65536; ++i) {
        ASSERT_EQ(slot(4)[i] & 0xE0E0E0, 0u) << i;  // every channel divided by 8
        // The middle of an edge is at most 128 away, so this reaches only the corners, up to
        // distance 181.
        if (centreDistance(i) >= 130) {
            ASSERT_EQ(slot(4)[i], 0u) << i;
            ASSERT_EQ(slot(5)[i], 0u) << i;
        }
    }
}

TEST_F(PreparedTextures, SpotSlotByDistance)
{
    for (int i = 0; i < 65536; ++i) {
        const int f = centreDistance(i);
        if (f <= 8) {
            ASSERT_EQ(slot(9)[i], 0xFFFFFFu) << f;
        }
        if (f == 20) {
            ASSERT_EQ(slot(9)[i], 0x353535u);
        }
        if (f >= 29) {
            ASSERT_EQ(slot(9)[i], 0u) << f;
        }
    }
}

TEST_F(PreparedTextures, RingSlotsAreTheirTintedBlurredBands)
{
    const struct {
        int slot;
        int red, green, blue;
    } rings[] = {{6, 8, 6, 6}, {7, 6, 8, 6}, {8, 6, 6, 8}};
    // One buffer serves all four comparisons, so each maker has to overwrite what the previous one
    // left.
    std::vector<uint32_t> expected(65536);
    for (const auto& r : rings) {
        makeRingTexture(expected.data(), r.red, r.green, r.blue, 120, 3);
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), slot(r.slot))) << r.slot;
    }
    makeRainbowRingTexture(expected.data(), 120, 20, 10);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), slot(10)));
    // The blur spreads the band only a texel or two: the centre region stays dark in the rainbow.
    for (int i = 0; i < 65536; ++i)
        if (centreDistance(i) < 97) {
            // Before the blur the ring covers distances 100 to 119, so 97 leaves a margin of
            // three.
            ASSERT_EQ(slot(10)[i], 0u) << i;
        }
}

TEST_F(PreparedTextures, UnusedSlotsStayZero)
{
    for (int n : {3, 11})
        for (int i = 0; i < 65536; ++i) ASSERT_EQ(slot(n)[i], 0u) << "slot " << n << " texel " << i;
}

TEST(PreparedBackground, PlanarFallbackRescalesThePictureToTwoHundredRows)
{
    buildArenaFor(320, 200);
    prepareTextures();
    std::vector<uint32_t> expected(320 * 200);
    rescalePaletteImage(expected.data(), 320, 200, paletteImagePixels(backgroundImage),
                        paletteImagePalette(backgroundImage), 320, 240);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), backgroundBuffer));
    // Nothing is written past the shorter frame: the next arena item follows it directly.
    const uint32_t* after = backgroundBuffer + 320 * 200;
    // These 12,800 words are the 40 rows a 240-row picture would have spilled; the check needs the
    // start of the next item to be still zero.
    for (int i = 0; i < 320 * 40; ++i) ASSERT_EQ(after[i], 0u) << i;
}
