#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "fx/textures.h"

namespace {
constexpr int textureTexels = 65536;

struct Rgb {
    int red;
    int green;
    int blue;
};

Rgb channels(uint32_t word)
{
    return {static_cast<int>((word >> 16) & 0xFF), static_cast<int>((word >> 8) & 0xFF), static_cast<int>(word & 0xFF)};
}

uint32_t word(Rgb c)
{
    return (static_cast<uint32_t>(c.red) << 16) | (static_cast<uint32_t>(c.green) << 8) | static_cast<uint32_t>(c.blue);
}

// Distance of texel (row, column) from the texture centre, rounded down.
int centreDistance(int row, int column)
{
    const int j = row - 128;
    const int k = column - 128;
    int d = static_cast<int>(std::sqrt(static_cast<double>(j * j + k * k)));
    while (d * d > j * j + k * k) --d;
    while ((d + 1) * (d + 1) <= j * j + k * k) ++d;
    return d;
}

// Every texel at distance `distance` from the centre, as (row << 8 | column) indices.
std::vector<int> texelsAtDistance(int distance)
{
    std::vector<int> found;
    for (int row = 0; row < 256; ++row)
        for (int column = 0; column < 256; ++column)
            if (centreDistance(row, column) == distance) found.push_back(row * 256 + column);
    return found;
}

// A small palette picture: palette entry i holds the given colour, pixels the given indices.
struct PaletteFixture {
    std::vector<uint8_t> palette = std::vector<uint8_t>(768, 0);
    std::vector<uint8_t> pixels;

    void setEntry(int index, Rgb c)
    {
        palette[3 * index] = static_cast<uint8_t>(c.red);
        palette[3 * index + 1] = static_cast<uint8_t>(c.green);
        palette[3 * index + 2] = static_cast<uint8_t>(c.blue);
    }
};
}  // namespace

TEST(PackRgb, ClampsEachChannelToAByte)
{
    const struct {
        Rgb in;
        uint32_t expected;
    } cases[] = {
        {{0, 0, 0}, 0x000000},
        {{255, 128, 1}, 0xFF8001},
        {{-1, 256, 1000}, 0x00FFFF},
        {{300, -300, 7}, 0xFF0007},
    };
    for (const auto& c : cases) EXPECT_EQ(packRgb(c.in.red, c.in.green, c.in.blue), c.expected);
}

TEST(RescalePaletteImage, UniformSourceFoldsSixBitsIntoEightThroughTheWeights)
{
    PaletteFixture image;
    image.setEntry(5, {63, 32, 1});
    image.pixels.assign(3 * 2, 5);
    for (const auto& size : {std::pair{256, 256}, std::pair{5, 3}, std::pair{1, 1}}) {
        std::vector<uint32_t> out(size.first * size.second, 0xDEADBEEF);
        rescalePaletteImage(out.data(), size.first, size.second, image.pixels.data(), image.palette.data(), 3, 2);
        for (uint32_t texel : out) ASSERT_EQ(texel, 0xFA7F03u) << size.first << " x " << size.second;
    }
}

TEST(RescalePaletteImage, WeightsFollowTheSixteenSixteenPosition)
{
    // A 2 x 2 source: red 63 at the top-left only, blue 63 at the bottom-right only.
    PaletteFixture image;
    image.setEntry(1, {63, 0, 0});
    image.setEntry(2, {0, 0, 63});
    image.setEntry(3, {0, 40, 0});
    image.pixels = {1, 0, 3, 2};
    std::vector<uint32_t> out(4 * 4);
    rescalePaletteImage(out.data(), 4, 4, image.pixels.data(), image.palette.data(), 2, 2);
    // xStep = yStep = 16,384: fractions 0, 64, 128 and 192 of 255.
    const auto at = [&](int row, int column) { return channels(out[row * 4 + column]); };
    // Texel (0, 0) carries all weight on the top-left sample.
    EXPECT_EQ(word(at(0, 0)), 0xFA0000u);
    // (0, 2): fx = 128, so red = 63 * 255 * 127 >> 14.
    EXPECT_EQ(at(0, 2).red, 124);
    EXPECT_EQ(at(0, 2).blue, 0);
    // (2, 0): fy = 128 moves the weight down to the bottom-left green.
    EXPECT_EQ(at(2, 0).red, 124);
    EXPECT_EQ(at(2, 0).green, (40 * 128 * 255) >> 14);
    // (3, 3): fx = fy = 192.
    EXPECT_EQ(word(at(3, 3)), word({(63 * 63 * 63) >> 14, (40 * 192 * 63) >> 14, (63 * 192 * 192) >> 14}));
}

TEST(RescalePaletteImage, SixtyFourPixelsReachTwoHundredFiftySixColumnsFromInside)
{
    // Column c of the source holds palette index c; the last destination column samples
    // between source columns 62 and 63 and never reads past the row.
    PaletteFixture image;
    for (int i = 0; i < 64; ++i) image.setEntry(i, {i, 0, 0});
    image.pixels.resize(64 * 2);
    for (int i = 0; i < 128; ++i) image.pixels[i] = static_cast<uint8_t>(i % 64);
    std::vector<uint32_t> out(256);
    rescalePaletteImage(out.data(), 256, 1, image.pixels.data(), image.palette.data(), 64, 2);
    // xPos = 255 x 16,128: source column 62, fx = 193.
    EXPECT_EQ(channels(out[255]).red, (62 * 255 * 62 + 63 * 255 * 193) >> 14);
    // xPos = 4 x 16,128: still column 0, fx = 252.
    EXPECT_EQ(channels(out[4]).red, (1 * 255 * 252) >> 14);
}

TEST(GlowTexture, SaturatedCoreAndDarkOutside)
{
    std::vector<uint32_t> texture(textureTexels, 0xDEADBEEF);
    makeGlowTexture(texture.data(), 60, 28, 0, 35, 130);
    EXPECT_EQ(texture[128 * 256 + 128], 0xFFFFFFu);
    // Beyond the core: red (60 * m * 4) / 130, green (28 * m * 4) / 130, blue 0, m = 130 - f.
    for (int index : texelsAtDistance(100)) ASSERT_EQ(texture[index], word({55, 25, 0}));
    for (int row = 0; row < 256; ++row)
        for (int column = 0; column < 256; ++column)
            if (centreDistance(row, column) >= 130) {
                ASSERT_EQ(texture[row * 256 + column], 0u);
            }
}

TEST(RingTexture, BandsBeforeTheBlur)
{
    std::vector<uint32_t> texture(textureTexels, 0xDEADBEEF);
    drawRingTexels(texture.data(), 8, 6, 6, 120, 3);
    const struct {
        int distance;
        Rgb expected;
    } cases[] = {
        {0, {(8 * 20) >> 6, (6 * 20) >> 6, (6 * 20) >> 6}},  // g = 40, s = 20
        {112, {32, 24, 24}},
        {113, {32, 24, 24}},
        {114, {32, 24, 24}},  // g = 2, s = 256
        {115, {0, 0, 0}},     // g = 1: sin(pi) truncates to 0
        {117, {0, 0, 0}},
        {118, {0, 0, 0}},                                         // g = 0
        {150, {0, 0, 0}},                                         // g negative
        {111, {(8 * 221) >> 6, (6 * 221) >> 6, (6 * 221) >> 6}},  // g = 3, s = trunc(256 sin(pi/3))
    };
    for (const auto& c : cases)
        for (int index : texelsAtDistance(c.distance))
            ASSERT_EQ(texture[index], word(c.expected)) << "distance " << c.distance;
}

TEST(RingTexture, MakerBlursTheBandOnce)
{
    std::vector<uint32_t> drawn(textureTexels);
    drawRingTexels(drawn.data(), 6, 8, 6, 120, 3);
    blurTexture(drawn.data(), 1);
    std::vector<uint32_t> made(textureTexels);
    makeRingTexture(made.data(), 6, 8, 6, 120, 3);
    EXPECT_EQ(made, drawn);
}

TEST(RainbowRingTexture, ZeroInsideTheRingAndBeyondItsRadius)
{
    std::vector<uint32_t> texture(textureTexels, 0xDEADBEEF);
    drawRainbowRingTexels(texture.data(), 120, 20, 10);
    for (int row = 0; row < 256; ++row) {
        for (int column = 0; column < 256; ++column) {
            const int f = centreDistance(row, column);
            if (f < 100 || f >= 120) {
                ASSERT_EQ(texture[row * 256 + column], 0u) << f;
            }
        }
    }
    const struct {
        int distance;
        Rgb expected;
    } cases[] = {
        {119, {1, 0, 0}},    // t = 6, red ramp
        {110, {19, 9, 19}},  // t = 64: green 126 and blue 0
        {105, {4, 1, 9}},    // t = 96 takes the blue ramp of 97..127
        {101, {8, 2, 17}},   // t = 121
        {100, {9, 2, 19}},   // t = 128 continues that ramp
    };
    for (const auto& c : cases)
        for (int index : texelsAtDistance(c.distance))
            ASSERT_EQ(texture[index], word(c.expected)) << "distance " << c.distance;
}

TEST(SpotTexture, SaturatedWithinEightThenFalling)
{
    std::vector<uint32_t> texture(textureTexels, 0xDEADBEEF);
    makeSpotTexture(texture.data(), 30);
    for (int row = 0; row < 256; ++row) {
        for (int column = 0; column < 256; ++column) {
            const int f = centreDistance(row, column);
            const uint32_t texel = texture[row * 256 + column];
            if (f <= 8) {
                ASSERT_EQ(texel, 0xFFFFFFu) << f;
            }
            if (f == 9) {
                ASSERT_EQ(texel, word({235, 235, 235}));
            }
            if (f == 20) {
                ASSERT_EQ(texel, word({53, 53, 53}));
            }
            if (f >= 29) {
                ASSERT_EQ(texel, 0u) << f;
            }
        }
    }
}

TEST(BlurTexture, InPlaceInIndexOrderWithTheWrap)
{
    std::vector<uint32_t> texture(textureTexels, 0);
    texture[0] = 0x808080;
    blurTexture(texture.data(), 1);
    const struct {
        int index;
        int value;  // in every channel
    } cases[] = {
        {0, 32},                       // 128 / 4
        {1, 8},                        // reads the already blurred left neighbour
        {2, 2},     {3, 0}, {256, 8},  // reads the already blurred upper neighbour
        {257, 4},                      // left 8 + upper 8
        {65535, 8},                    // its right neighbour wraps to index 0
        {65280, 8},                    // its lower neighbour wraps to index 0
        {65281, 4},                    // left 8 and lower (index 1) 8
        {255, 0},                      // index 256 was still 0 when it was visited
    };
    for (const auto& c : cases) EXPECT_EQ(texture[c.index], word({c.value, c.value, c.value})) << c.index;
}

TEST(BlurTexture, FiveSamplesOverFourBrightenAndClamp)
{
    std::vector<uint32_t> texture(textureTexels, word({255, 100, 0}));
    blurTexture(texture.data(), 1);
    // The first texel sees only unblurred neighbours: (5 x 100) >> 2 = 125.
    EXPECT_EQ(texture[0], word({255, 125, 0}));
    blurTexture(texture.data(), 2);
    for (uint32_t texel : texture) ASSERT_EQ(channels(texel).red, 255);
    EXPECT_GT(channels(texture[1000]).green, 125);
}
