/*
 * Checks the bytes that the present functions write for a frame of 0x00RRGGBB words. They receive
 * only the frame; where and how to write comes from the display globals, so a LinearSurface or
 * setPlanarMode must set these up first. The linear forms write to ordinary memory that the tests
 * inspect directly, while the planar form is read back from the emulated VGA's planes and from its
 * scanned-out picture. Expected values come from one shared table of colours.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/machine/display_test_hooks.h"
#include "platform/machine/vga_emulation.h"
#include "video/display.h"
#include "video/present.h"

namespace {
uint32_t rgb(uint32_t r, uint32_t g, uint32_t b) { return (r << 16) | (g << 8) | b; }

// One colour in each target form: 5:6:5 and 5:5:5 words, and the planar palette indices, which are
// the top six bits of a channel plus 128 for blue, 64 for green and 0 for red.
struct ColourCase {
    uint32_t colour;
    uint16_t as16, as15;
    uint8_t blueIndex, greenIndex, redIndex;
};
// Low bits are cut off, not rounded. For (128, 64, 32) the 5:6:5 fields are 16, 16 and 4, giving
// 0x8204, and the blue index is 128 + (32 >> 2) = 136. The last colour vanishes in both 16-bit
// words, yet its red and blue still reach step 1 of the planar ramps.
const ColourCase colourCases[] = {
    {rgb(255, 255, 255), 0xFFFF, 0x7FFF, 191, 127, 63},
    {rgb(128, 64, 32), 0x8204, 0x4104, 128 + 8, 64 + 16, 32},
    {rgb(8, 4, 8), 0x0821, 0x0401, 130, 65, 2},
    {rgb(7, 3, 7), 0x0000, 0x0000, 129, 64, 1},
};

// A linear surface of our own with a pitch wider than the picture, pre-filled with a marker.
struct LinearSurface {
    std::vector<uint8_t> bytes;
    LinearSurface(int32_t depth, int32_t pitch)
    {
        describeScreen(320, 240);
        displayDepth = depth;
        bytesPerScanLine = pitch;
        bytes.assign(static_cast<size_t>(pitch) * 240, 0xA5);
        // The global points into this object's vector, so the object must stay alive for as long
        // as something presents to it.
        displaySurface = bytes.data();
    }
};

std::vector<uint32_t> frameOf(uint32_t colour)
{
    std::vector<uint32_t> frame(320 * 240, 0);
    // The coloured pixel moves one column right per row, so a picture shifted by a row or a column
    // fails the comparison.
    for (int32_t y = 0; y < 240; ++y) frame[y * 320 + (y % 320)] = colour;  // one pixel per row
    // The last row gets a second coloured pixel in its last column, right beside the pitch gap.
    frame[239 * 320 + 319] = colour;
    return frame;
}
}  // namespace

TEST(Present, LinearFormatsWriteTheTruncatedChannelsAndLeaveThePitchGap)
{
    for (const ColourCase& c : colourCases) {
        const std::vector<uint32_t> frame = frameOf(c.colour);
        struct Form {
            int32_t depth, bytesPerPixel, pitch;
            void (*present)(const uint32_t*);
        };
        const Form forms[] = {{32, 4, 2048, present32}, {16, 2, 1024, present16}, {15, 2, 1024, present15}};
        for (const Form& form : forms) {
            LinearSurface surface(form.depth, form.pitch);
            form.present(frame.data());
            for (int32_t y = 0; y < 240; ++y) {
                const uint8_t* row = surface.bytes.data() + y * form.pitch;
                const int32_t x = y % 320;
                // Both start at zero because the 15- and 16-bit forms copy only two bytes into
                // them.
                uint32_t written = 0, background = 0;
                std::memcpy(&written, row + x * form.bytesPerPixel, form.bytesPerPixel);
                // The right-hand neighbour is black in the frame, so a write wider than one pixel
                // would show here.
                std::memcpy(&background, row + ((x + 1) % 320) * form.bytesPerPixel, form.bytesPerPixel);
                const uint32_t expected = form.depth == 32 ? c.colour : form.depth == 16 ? c.as16 : c.as15;
                ASSERT_EQ(written, expected) << "depth " << form.depth << " colour " << std::hex << c.colour;
                ASSERT_EQ(background, 0u);
                for (int32_t gap = 320 * form.bytesPerPixel; gap < form.pitch; ++gap)
                    ASSERT_EQ(row[gap], 0xA5) << "byte " << gap << " of row " << y << " beyond the picture";
            }
        }
    }
}

TEST(Present, PresentingTwiceWritesIdenticalMemory)
{
    std::vector<uint32_t> frame(320 * 240);
    // The multiplication scatters the values over the frame, and the mask keeps the top byte of
    // each word zero.
    for (size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<uint32_t>(i * 2654435761u) & 0xFFFFFF;
    for (auto present : {present32, present16, present15}) {
        LinearSurface surface(present == present32 ? 32 : 16, present == present32 ? 1280 : 640);
        present(frame.data());
        // A copy, because the second call writes over the same buffer.
        const std::vector<uint8_t> first = surface.bytes;
        present(frame.data());
        EXPECT_EQ(first, surface.bytes);
    }
}

TEST(Present, PlanarFormThreeScanLinesPerRowInFourPlanes)
{
    displayInstallNoVbe();
    setPlanarMode();
    ASSERT_EQ(displayDepth, 0);
    ASSERT_EQ(screenHeight, 200);
    std::vector<uint32_t> frame(320 * 200, 0);
    // Row y, column x carries colour case (x + y) % 4, so every plane and line position differs.
    for (int32_t y = 0; y < 200; ++y)
        for (int32_t x = 0; x < 320; ++x) frame[y * 320 + x] = colourCases[(x + y) % 4].colour;
    presentPlanar(frame.data());

    std::vector<uint32_t> picture(vgaScanWidth * vgaScanLines);
    vgaScanOut(picture.data());
    const uint8_t* planes[4] = {vgaPlane(0), vgaPlane(1), vgaPlane(2), vgaPlane(3)};
    for (int32_t y = 0; y < 200; ++y) {
        for (int32_t x = 0; x < 320; ++x) {
            const ColourCase& c = colourCases[(x + y) % 4];
            const uint8_t* plane = planes[x % 4];
            const uint8_t indices[3] = {c.blueIndex, c.greenIndex, c.redIndex};
            for (int32_t line = 0; line < 3; ++line) {
                const int32_t scanLine = 3 * y + line;
                ASSERT_EQ(plane[scanLine * 80 + x / 4], indices[line]) << "x " << x << " y " << y;
                // Through the ramp palette: blue, green, red lines each show one channel.
                uint8_t dac[3];
                vgaDacEntry(indices[line], dac);
                const uint32_t shown = picture[scanLine * 320 + x];
                // Six bits widen to eight by repeating the top two bits at the bottom, so 63
                // becomes 252 | 3 = 255 and 0 stays 0.
                const uint32_t expected = (((dac[0] << 2) | (dac[0] >> 4)) << 16) |
                                          (((dac[1] << 2) | (dac[1] >> 4)) << 8) | ((dac[2] << 2) | (dac[2] >> 4));
                ASSERT_EQ(shown, expected);
            }
        }
    }
    displayRestoreDefaultModes();
}
