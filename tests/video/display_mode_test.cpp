/*
 * Feeds made-up lists of video modes to the display selection, or takes the mode interface away
 * altogether, and checks the globals that the selection leaves behind. The tests run in the same
 * order: install the modes, call a selection function, then read the surface, depth, size and
 * pitch. The planar test also reads the emulated VGA's port log and registers. These settings are
 * shared by the whole process, so each test ends by restoring the default modes.
 */
#include <gtest/gtest.h>

#include <vector>

#include "control/startup.h"
#include "platform/machine/display_test_hooks.h"
#include "platform/machine/vga.h"
#include "platform/machine/vga_emulation.h"
#include "video/display.h"

namespace {
// VBE attribute bits: bit 0 says the hardware supports the mode, bit 7 that it has a linear frame
// buffer. The tests pass 0x0001 for a mode that is supported but has no such buffer.
constexpr uint16_t supportedLinear = 0x0081;

OfferedMode mode(uint16_t number, int32_t width, int32_t height, int32_t depth, uint16_t attributes = supportedLinear,
                 uint16_t pitch = 0)
{
    OfferedMode m{};
    m.number = number;
    m.info.attributes = attributes;
    m.info.xResolution = static_cast<uint16_t>(width);
    m.info.yResolution = static_cast<uint16_t>(height);
    m.info.bitsPerPixel = static_cast<uint8_t>(depth);
    // Without an explicit pitch the rows are packed, with the depth rounded up to whole bytes: 15
    // bits give (15 + 7) / 8 = 2 bytes, so 320 pixels take 640.
    m.info.bytesPerScanLine = pitch ? pitch : static_cast<uint16_t>(width * ((depth + 7) / 8));
    return m;
}
}  // namespace

TEST(DisplayMode, StartUpFallsBackThroughTheDepthsToPlanar)
{
    struct Case {
        const char* name;
        std::vector<OfferedMode> modes;
        // Depth 0 stands for the planar fallback, which has 200 lines. Its pitch of -1 means the
        // pitch is not compared.
        int32_t depth, height, pitch;
    };
    // The second case also offers 32 bits, but at 320 x 200, so a deeper mode of the wrong height
    // must not win over 16 bits at 320 x 240. The third has a pitch of 1024 where packed rows
    // would need 640, which shows that the pitch is taken from the mode's description.
    const Case cases[] = {
        {"all three", {mode(0x100, 640, 480, 8), mode(0x120, 320, 240, 16), mode(0x121, 320, 240, 32)}, 32, 240, 1280},
        {"only 16 bits",
         {mode(0x100, 640, 480, 8), mode(0x120, 320, 240, 16), mode(0x122, 320, 200, 32)},
         16,
         240,
         640},
        {"only 15 bits", {mode(0x110, 320, 240, 15, supportedLinear, 1024)}, 15, 240, 1024},
        {"no linear frame buffer", {mode(0x121, 320, 240, 32, 0x0001), mode(0x120, 320, 240, 16, 0x0001)}, 0, 200, -1},
        {"nothing at all", {}, 0, 200, -1},
    };
    for (const Case& c : cases) {
        displayInstallTestModes(c.modes.data(), static_cast<int32_t>(c.modes.size()));
        selectDisplay();
        EXPECT_EQ(displayDepth, c.depth) << c.name;
        EXPECT_EQ(screenWidth, 320) << c.name;
        EXPECT_EQ(screenHeight, c.height) << c.name;
        EXPECT_EQ(pixelCount, 320 * c.height) << c.name;
        // The frame holds four bytes per pixel whatever the display depth, so planar mode still
        // expects 320 * 200 * 4 = 256000.
        EXPECT_EQ(frameBytes, 320 * c.height * 4) << c.name;
        EXPECT_NE(displaySurface, nullptr) << c.name;
        if (c.pitch > 0) {
            EXPECT_EQ(bytesPerScanLine, c.pitch) << c.name;
            // Counted in bits of depth without the pitch: 15 bits give 76800 * 15 / 8 = 144000.
            EXPECT_EQ(displayBytes, (320 * 240 * c.depth) >> 3) << c.name;
        }
    }
    displayRestoreDefaultModes();
}

TEST(DisplayMode, TheWalkTakesTheFirstUsableModeAndStopsOnAFailedInfoCall)
{
    // The candidates share size and depth, so the pitch tells which one was taken: 2048 for first,
    // 1280 for second.
    OfferedMode noLinear = mode(0x130, 320, 240, 32, 0x0001, 1280);
    OfferedMode first = mode(0x131, 320, 240, 32, supportedLinear, 2048);
    OfferedMode second = mode(0x132, 320, 240, 32, supportedLinear, 1280);
    OfferedMode broken = mode(0x133, 640, 480, 8);
    broken.infoCallFails = true;
    {
        const OfferedMode modes[] = {noLinear, first, second};
        displayInstallTestModes(modes, 3);
        selectDisplayMode(320, 240, 32);
        ASSERT_NE(displaySurface, nullptr);
        EXPECT_EQ(bytesPerScanLine, 2048);  // the second entry, not the one without a frame buffer
    }
    {
        const OfferedMode modes[] = {broken, first};
        displayInstallTestModes(modes, 2);
        selectDisplayMode(320, 240, 32);
        EXPECT_EQ(displaySurface, nullptr);  // the remaining modes are not examined
        EXPECT_EQ(displayDepth, 32);         // the description tells of the attempt
        EXPECT_EQ(pixelCount, 76800);
    }
    {
        // A mode that matches but cannot be mapped or set ends the attempt. The usable second
        // entry must not be tried, so the surface stays null.
        OfferedMode unmappable = first;
        unmappable.mappingFails = true;
        OfferedMode unsettable = first;
        unsettable.setModeFails = true;
        for (const OfferedMode& m : {unmappable, unsettable}) {
            const OfferedMode modes[] = {m, second};
            displayInstallTestModes(modes, 2);
            selectDisplayMode(320, 240, 32);
            EXPECT_EQ(displaySurface, nullptr);
        }
    }
    displayRestoreDefaultModes();
}

TEST(DisplayMode, PlanarRegisterProgramAndRampPalette)
{
    displayInstallNoVbe();
    setPlanarMode();
    const VgaPortAccess* log = vgaPortLog();
    const int32_t count = vgaPortLogCount();
    // The unlock read-modify-write of CRT register 11h, then the 47 writes, then the DAC.
    ASSERT_GE(count, 3 + 47 + 192 * 4);
    EXPECT_EQ(log[0].port, 0x3D4);
    EXPECT_EQ(log[1].port, 0x3D5);
    EXPECT_TRUE(log[1].isRead);
    EXPECT_EQ(log[2].port, 0x3D5);
    // Bit 7 of register 11h write-protects CRT registers 0 to 7, so it has to be cleared before
    // the timing values go in.
    EXPECT_FALSE(log[2].value & 0x80);
    EXPECT_EQ(log[3].port, 0x3C2);
    EXPECT_EQ(log[3].value, 0xE7);
    // The unlock takes entries 0 to 2, so the 47 writes are entries 3 to 49 and this is the last
    // of them.
    EXPECT_EQ(log[3 + 46].port, 0x3CF);
    EXPECT_EQ(vgaCrtcRegister(0x12), 0x57);  // vertical display end 599 (low byte)
    EXPECT_EQ(vgaCrtcRegister(0x17), 0xE3);
    EXPECT_EQ(vgaSequencerRegister(0x04), 0x06);  // chain-4 off
    EXPECT_EQ(vgaGraphicsRegister(0x06), 0x05);
    EXPECT_EQ(vgaMiscOutput(), 0xE7);
    // Three ramps of 64 entries, one per channel, at 0, 64 and 128. DAC components have six bits,
    // so n from 0 to 63 covers the full range.
    for (int n = 0; n < 64; ++n) {
        uint8_t red[3], green[3], blue[3];
        vgaDacEntry(static_cast<uint8_t>(n), red);
        vgaDacEntry(static_cast<uint8_t>(64 + n), green);
        vgaDacEntry(static_cast<uint8_t>(128 + n), blue);
        EXPECT_TRUE(red[0] == n && red[1] == 0 && red[2] == 0) << n;
        EXPECT_TRUE(green[0] == 0 && green[1] == n && green[2] == 0) << n;
        EXPECT_TRUE(blue[0] == 0 && blue[1] == 0 && blue[2] == n) << n;
    }
    EXPECT_EQ(displaySurface, vgaWindow());
    displayRestoreDefaultModes();
}
