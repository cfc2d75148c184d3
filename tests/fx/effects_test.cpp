#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "fx/effects.h"
#include "fx/lookup_tables.h"
#include "support/screen_setup.h"

namespace {
uint32_t grey(uint32_t value) { return value * 0x010101u; }

// A frame whose pixels run through many different colours.
std::vector<uint32_t> patternFrame(uint32_t seed)
{
    std::vector<uint32_t> frame(pixelCount);
    uint32_t state = seed;
    for (uint32_t& pixel : frame) {
        state = state * 1664525u + 1013904223u;
        pixel = state >> 8;
    }
    return frame;
}

// The interference effect written out plainly, one index at a time, with signed arithmetic in
// 64 bits so that it wraps only where the masks say.
uint32_t interferencePixel(int64_t a, int64_t b, int64_t c, int64_t d, int64_t x, int64_t y)
{
    const uint32_t* texture = textureBank[0];
    const int64_t i = y * screenWidth + x;
    const int64_t s1 = sineTable[(2 * a + 8 * y) & 1023];
    const int64_t t1 = sineTable[(3 * c - 15 * y) & 1023];
    const int64_t s2 = sineTable[(b + 2 * y) & 1023] >> 1;
    const int64_t s3 = sineTable[(4 * d + 4 * y) & 1023] >> 1;
    const int64_t v = sineTable[(s1 - s2) & 1023];
    const int64_t u = sineTable[(s3 + t1 + 6 * x) & 1023];
    const int64_t first = (tunnelTable[i] + (((u + y) >> 1) & 255) * 256 + (((x + v) >> 1) & 255) + 257 * a) & 0xFFFF;
    const int64_t second = (rippleTable[i] + ((((u >> 1) + x) & 255) * 256) + ((y + (v >> 1)) & 255) + a) & 0xFFFF;
    return ((texture[first] >> 1) & 0x7F7F7F) + ((texture[second] >> 2) & 0x3F3F3F);
}

class Effects : public testing::Test {
protected:
    void SetUp() override { buildArenaFor(320, 240); }
};
}  // namespace

TEST_F(Effects, BlendLevelIsClampedToTheTable)
{
    const std::vector<uint32_t> first(pixelCount, 0xFFFFFF);
    const std::vector<uint32_t> second = patternFrame(7);
    std::vector<uint32_t> out(pixelCount);
    const struct {
        int32_t level;
        int32_t actsAs;
    } cases[] = {{-5, 0}, {INT32_MIN, 0}, {100, 63}, {64, 63}, {INT32_MAX, 63}};
    for (const auto& c : cases) {
        std::vector<uint32_t> expected(pixelCount);
        blendFrames(expected.data(), first.data(), second.data(), c.actsAs);
        blendFrames(out.data(), first.data(), second.data(), c.level);
        EXPECT_EQ(out, expected) << c.level;
    }
    // Level 0 is the second source with the two low bits of every channel cleared.
    blendFrames(out.data(), first.data(), second.data(), 0);
    for (int32_t i = 0; i < pixelCount; ++i) ASSERT_EQ(out[i], second[i] & 0xFCFCFC) << i;
}

TEST_F(Effects, BlendMixesEachChannelThroughTheTable)
{
    std::vector<uint32_t> first(pixelCount, 0xFF0000);
    std::vector<uint32_t> second(pixelCount, 0x00FF40);
    std::vector<uint32_t> out(pixelCount);
    const struct {
        int32_t level;
        uint32_t expected;
    } cases[] = {
        {63, (248u << 16) | (3u << 8) | 1u},  // red 63 x 63 / 16, green 63 / 16, blue 16 / 16
        {32, (126u << 16) | (126u << 8) | 32u},
        {1, (3u << 16) | (248u << 8) | 63u},
    };
    for (const auto& c : cases) {
        blendFrames(out.data(), first.data(), second.data(), c.level);
        EXPECT_EQ(out[0], c.expected) << c.level;
        EXPECT_EQ(out[pixelCount - 1], c.expected) << c.level;
    }
}

TEST_F(Effects, BlendDestinationMayBeEitherSource)
{
    const std::vector<uint32_t> first = patternFrame(1);
    const std::vector<uint32_t> second = patternFrame(2);
    std::vector<uint32_t> expected(pixelCount);
    blendFrames(expected.data(), first.data(), second.data(), 40);

    std::vector<uint32_t> intoSecond = second;
    blendFrames(intoSecond.data(), first.data(), intoSecond.data(), 40);
    EXPECT_EQ(intoSecond, expected);

    std::vector<uint32_t> intoFirst = first;
    blendFrames(intoFirst.data(), intoFirst.data(), second.data(), 40);
    EXPECT_EQ(intoFirst, expected);
}

TEST_F(Effects, FadeOnWhite)
{
    const struct {
        int32_t level;
        uint32_t channel;
    } cases[] = {{63, 252}, {31, 126}, {0, 3}, {-7, 3}, {64, 252}, {1000, 252}};
    for (const auto& c : cases) {
        std::vector<uint32_t> frame(pixelCount, 0xFFFFFF);
        fadeFrame(frame.data(), c.level);
        EXPECT_EQ(frame[0], grey(c.channel)) << c.level;
        EXPECT_EQ(frame[pixelCount - 1], grey(c.channel)) << c.level;
    }
}

TEST_F(Effects, FadeScalesEachChannelsTopSixBits)
{
    for (int32_t level : {0, 17, 31, 62, 63}) {
        std::vector<uint32_t> frame(pixelCount, 0);
        for (uint32_t c = 0; c < 256; ++c) frame[c] = (c << 16) | ((255 - c) << 8) | ((c * 7) & 0xFF);
        fadeFrame(frame.data(), level);
        for (uint32_t c = 0; c < 256; ++c) {
            const auto faded = [&](uint32_t channel) { return ((level + 1) * (channel >> 2)) >> 4; };
            const uint32_t expected = (faded(c) << 16) | (faded(255 - c) << 8) | faded((c * 7) & 0xFF);
            ASSERT_EQ(frame[c], expected) << "level " << level << " channel " << c;
        }
    }
}

TEST_F(Effects, FadeLevelsWorkedOutByHand)
{
    struct Case {
        int32_t level;
        uint32_t channel, faded;
    };
    const Case cases[] = {
        {63, 255, 252},  // the picture as it is, less the two low bits
        {31, 255, 126},  // halved
        {0, 255, 3},     // at most 3 left
        {17, 200, 56},   // (18 x 50) >> 4 = 900 >> 4
        {62, 200, 196},  // (63 x 50) >> 4 = 3150 >> 4
        {40, 7, 2},      // (41 x 1) >> 4
        {62, 3, 0},      // no top six bits
        {-3, 255, 3},    // below 0 acts as 0
        {90, 130, 128},  // above 63 acts as 63: 64 x 32 >> 4
    };
    for (const Case& c : cases) {
        std::vector<uint32_t> frame(pixelCount, grey(c.channel));
        frame[1] = c.channel << 16;
        fadeFrame(frame.data(), c.level);
        EXPECT_EQ(frame[0], grey(c.faded)) << "level " << c.level << " channel " << c.channel;
        EXPECT_EQ(frame[1], c.faded << 16) << "level " << c.level << " channel " << c.channel;
        EXPECT_EQ(frame[pixelCount - 1], grey(c.faded)) << "level " << c.level << " channel " << c.channel;
    }
}

TEST_F(Effects, InterferenceAtTheTopLeftWithAllPhasesZero)
{
    // s1 = 64, t1 = 64, s2 = 32, s3 = 32, v = sineTable[32] = 76, u = sineTable[96] = 99.
    ASSERT_EQ(sineTable[32], 76);
    ASSERT_EQ(sineTable[96], 99);
    // Tunnel entry 0xB414 (angle 180, depth 20) plus 49 rows and 38 columns; ripple entry 228
    // plus 49 rows and 38 columns.
    uint32_t* texture = textureBank[0];
    texture[0xE53A] = 0x020406;
    texture[0x320A] = 0x400800;
    drawInterference(0, 0, 0, 0);
    EXPECT_EQ(backBuffer[0], 0x010203u + 0x100200u);
}

TEST_F(Effects, InterferenceAtTheBottomRightWithPhasesOneToFour)
{
    // Row 239, column 319, phases 1, 2, 3, 4: s1 = sine[890] = 17, t1 = sine[520] = 60,
    // s2 = sine[480] >> 1 = 38, s3 = sine[972] >> 1 = 21, v = sine[1003] = 55, u = sine[971] = 43.
    for (const auto& [index, value] : {std::pair{890, 17}, {520, 60}, {480, 76}, {972, 43}, {1003, 55}, {971, 43}})
        ASSERT_EQ(sineTable[index], value) << index;
    // The corner's tunnel entry is angle 180, depth 20; its ripple entry is trunc(198 + 40 x
    // sin(6.1875 pi)) = 220. First texel: 0xB414 + 141 rows + 187 columns + 257; second: 220 +
    // 84 rows + 10 columns + 1.
    ASSERT_EQ(tunnelTable[pixelCount - 1], 0xB414);
    ASSERT_EQ(rippleTable[pixelCount - 1], 220);
    uint32_t* texture = textureBank[0];
    texture[0x42D0] = 0x0A0B0C;
    texture[0x54E7] = 0x102030;
    drawInterference(1, 2, 3, 4);
    EXPECT_EQ(backBuffer[pixelCount - 1], 0x050506u + 0x04080Cu);
}

TEST_F(Effects, InterferenceCoversEveryPixelForAnyPhases)
{
    const std::vector<uint32_t> texture = patternFrame(3);
    const struct {
        int32_t a, b, c, d;
    } cases[] = {
        {0, 10, 90, 190},
        {7, -3, 1000, -77},
        {-70000, 123456, -999999, 5},
        {INT32_MAX, INT32_MIN, INT32_MAX, INT32_MIN},
    };
    for (int32_t height : {240, 200}) {
        buildArenaFor(320, height);
        std::copy(texture.begin(), texture.begin() + 65536, textureBank[0]);
        for (const auto& c : cases) {
            std::fill(backBuffer, backBuffer + pixelCount, 0xFF000000u);
            drawInterference(c.a, c.b, c.c, c.d);
            for (int32_t y = 0; y < screenHeight; ++y)
                for (int32_t x = 0; x < screenWidth; ++x)
                    ASSERT_EQ(backBuffer[y * screenWidth + x], interferencePixel(c.a, c.b, c.c, c.d, x, y))
                        << "phases " << c.a << " " << c.b << " " << c.c << " " << c.d << " at " << x << ", " << y;
            // Nothing beyond the frame: the depth buffer follows it in the arena.
            EXPECT_EQ(depthBuffer[0], 0u);
        }
    }
}
