// Reading back what each display form shows, as the capture writes it and the window shows it.
#include <gtest/gtest.h>

#include <vector>

#include "control/startup.h"
#include "linear_forms.h"
#include "platform/machine/display_scanout.h"
#include "platform/machine/display_state.h"
#include "platform/machine/display_test_hooks.h"
#include "platform/run/options.h"
#include "video/display.h"
#include "video/present.h"

namespace {
TEST(ScanOut, NarrowPixelsWidenByBitReplication)
{
    struct Case {
        uint16_t value;
        bool sixteen;
        uint32_t widened;
    };
    // A channel's top bits are repeated below it to fill 8 bits. 0x8204 holds red 16, green 16 and
    // blue 4: red 10000 becomes 10000100 (0x84), six-bit green 010000 becomes 01000001 (0x41), and
    // blue 00100 becomes 00100001 (0x21).
    const Case cases[] = {
        {0xFFFF, true, 0xFFFFFF},  {0x7FFF, false, 0xFFFFFF}, {0xFFFF, false, 0xFFFFFF},  // bit 15 is unused
        {0x0000, true, 0x000000},  {0x0000, false, 0x000000}, {0x8204, true, 0x844121},
        {0x4104, false, 0x844221},                             // red 128, green 64, blue 32
        {0x0821, true, 0x080408},  {0x0421, false, 0x080808},  // one step of each channel
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.sixteen ? widenPixel16(c.value) : widenPixel15(c.value), c.widened)
            << std::hex << c.value << (c.sixteen ? " (16)" : " (15)");
}

// Each channel follows its own pattern, so swapped channels or shifted pixels show up. The top
// byte is 0xAB, which must not reach the picture: pixel (1, 0) is 0xAB0701FE, red 7, green 1, blue
// 254.
std::vector<uint32_t> testFrame(int32_t width, int32_t height)
{
    std::vector<uint32_t> frame(static_cast<size_t>(width * height));
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            frame[y * width + x] = static_cast<uint32_t>((x * 7 + y * 3) & 255) << 16 |
                                   static_cast<uint32_t>((x ^ y) & 255) << 8 | static_cast<uint32_t>((255 - x) & 255) |
                                   0xAB000000u;
    return frame;
}

// Options and mode list are global here too, so they are reset around each test.
class ScanOutForms : public testing::Test {
protected:
    void SetUp() override
    {
        platformOptions = PlatformOptions{};
        platformOptions.stepped = true;
    }
    void TearDown() override
    {
        platformOptions = PlatformOptions{};
        displayRestoreDefaultModes();
    }
    // One buffer serves every form, so it must hold the largest picture read here, the planar one
    // of 320 x 600.
    std::vector<uint32_t> picture = std::vector<uint32_t>(displayPictureCapacity);
    int32_t width = 0, height = 0;
};

TEST_F(ScanOutForms, LinearFormsShowTheFrameAtTheirDepthAndPitch)
{
    for (const LinearForm& form : linearForms) {
        const int32_t depth = form.depth;
        SCOPED_TRACE(depth);
        offerOnlyWidePitchMode(depth);
        selectDisplay();
        ASSERT_EQ(displayDepth, depth);
        const std::vector<uint32_t> frame = testFrame(320, 240);
        form.present(frame.data());
        ASSERT_TRUE(scanOutDisplay(picture.data(), &width, &height));
        EXPECT_EQ(width, 320);
        EXPECT_EQ(height, 240);
        // The same index serves frame and picture: the scan-out packs its rows although the
        // surface has a wider pitch. 319 and 320 lie on either side of a row's end, and 76799 is
        // the last pixel.
        for (int32_t i : {0, 1, 319, 320, 12345, 76799}) {
            const uint32_t source = frame[i];
            uint32_t expected = source & 0xFFFFFF;
            const uint32_t r = (source >> 16) & 255, g = (source >> 8) & 255, b = source & 255;
            // Rounds the source down to 5, 6 and 5 bits before widening, so pixel 1 (7, 1, 254) is
            // expected as pure blue, 0x0000FF.
            if (depth == 16) expected = widenPixel16(static_cast<uint16_t>((r >> 3) << 11 | (g >> 2) << 5 | b >> 3));
            if (depth == 15) expected = widenPixel15(static_cast<uint16_t>((r >> 3) << 10 | (g >> 3) << 5 | b >> 3));
            EXPECT_EQ(picture[i], expected) << "pixel " << i;
        }
    }
}

TEST_F(ScanOutForms, PlanarFormShowsEachRowAsBlueGreenAndRedLines)
{
    setPlanarMode();
    const std::vector<uint32_t> frame = testFrame(320, 200);
    presentPlanar(frame.data());
    ASSERT_TRUE(scanOutDisplay(picture.data(), &width, &height));
    EXPECT_EQ(width, 320);
    EXPECT_EQ(height, 600);
    // Keeps the upper 6 bits of a channel and repeats their top two below: 128 becomes 32, then
    // 128 | 2 = 130.
    auto widen = [](uint32_t eight) { return ((eight >> 2) << 2) | ((eight >> 2) >> 4); };
    for (int32_t y : {0, 1, 99, 199}) {
        for (int32_t x : {0, 1, 2, 3, 4, 17, 318, 319}) {
            SCOPED_TRACE(testing::Message() << "x " << x << " y " << y);
            const uint32_t source = frame[y * 320 + x];
            EXPECT_EQ(picture[(3 * y) * 320 + x], widen(source & 255));
            EXPECT_EQ(picture[(3 * y + 1) * 320 + x], widen((source >> 8) & 255) << 8);
            EXPECT_EQ(picture[(3 * y + 2) * 320 + x], widen((source >> 16) & 255) << 16);
        }
    }
    // Presenting again changes nothing; text mode ends the picture.
    std::vector<uint32_t> first(picture.begin(), picture.begin() + 320 * 600);
    // The picture buffer is overwritten by the second scan-out, so it is compared with the copy
    // taken before.
    presentPlanar(frame.data());
    ASSERT_TRUE(scanOutDisplay(picture.data(), &width, &height));
    EXPECT_TRUE(std::equal(first.begin(), first.end(), picture.begin()));
    restoreTextMode();
    EXPECT_FALSE(scanOutDisplay(picture.data(), &width, &height));
}
}  // namespace
