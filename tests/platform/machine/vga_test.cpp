// The VGA stand-in: plane routing through the map mask, the DAC, the scan-out, and the register
// program of the planar mode as the display code writes it.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/machine/vga.h"
#include "platform/machine/vga_emulation.h"
#include "video/display.h"

namespace {
// Drives the emulated VGA as a program would, through port writes and the memory window, then
// checks the result through the functions that expose planes, DAC entries, registers, the port log
// and the scanned-out picture. The device is shared state, so each test begins with a mode set
// rather than relying on what the test before it left behind. Plane writes take two steps: the map
// mask goes to sequencer register 2, then bytes stored in the window land in the planes whose mask
// bits are set.
void selectPlane(uint8_t mask)
{
    vgaOut(0x3C4, 2);
    vgaOut(0x3C5, mask);
}

TEST(VgaPlanes, WritesLandInThePlanesTheMapMaskSelects)
{
    vgaSetBiosMode(0x13);
    uint8_t* window = vgaWindow();
    for (int plane = 0; plane < 4; ++plane) {
        selectPlane(static_cast<uint8_t>(1 << plane));
        // A different value for each plane (plane 2 gets 12h and 22h) makes a misrouted write
        // visible. Offset 65535 is the last byte of the 64 KiB window.
        window[100] = static_cast<uint8_t>(0x10 + plane);
        window[65535] = static_cast<uint8_t>(0x20 + plane);
    }
    selectPlane(0x06);  // planes 1 and 2 at once
    window[7] = 0x77;
    selectPlane(0x00);  // no plane: the write goes nowhere
    window[8] = 0x88;
    for (int plane = 0; plane < 4; ++plane) {
        SCOPED_TRACE(plane);
        EXPECT_EQ(vgaPlane(plane)[100], 0x10 + plane);
        EXPECT_EQ(vgaPlane(plane)[65535], 0x20 + plane);
        // The zeros expected here rely on the mode set having cleared the planes.
        EXPECT_EQ(vgaPlane(plane)[7], (plane == 1 || plane == 2) ? 0x77 : 0);
        EXPECT_EQ(vgaPlane(plane)[8], 0);
    }
}

TEST(VgaPlanes, SelectingAPlaneAgainKeepsWhatWasWrittenThere)
{
    vgaSetBiosMode(0x13);
    uint8_t* window = vgaWindow();
    selectPlane(0x01);
    window[5] = 0xA5;
    selectPlane(0x02);
    EXPECT_EQ(window[5], 0);  // the window now shows plane 1
    window[6] = 0x5A;
    selectPlane(0x01);
    EXPECT_EQ(window[5], 0xA5);
    // Offset 6 was written while plane 1 was selected, so plane 0 must still read zero there.
    EXPECT_EQ(window[6], 0);
    EXPECT_EQ(vgaPlane(1)[6], 0x5A);
}

TEST(VgaPlanes, BiosModeSetClearsThePlanes)
{
    vgaSetBiosMode(0x13);
    selectPlane(0x08);
    vgaWindow()[0] = 0xFF;
    vgaSetBiosMode(0x13);
    EXPECT_EQ(vgaPlane(3)[0], 0);
    // The mask was left at 08h, so 0Fh shows that the mode set selects all four planes again.
    EXPECT_EQ(vgaSequencerRegister(2), 0x0F);
}

TEST(VgaDac, WritesAutoIncrementAfterEveryThirdByteAndKeepSixBits)
{
    vgaSetBiosMode(0x13);
    vgaOut(0x3C8, 254);
    // Nine bytes fill three entries: 254, 255 and, after the wrap, 0. The last three check the
    // six-bit mask: FFh becomes 3Fh, 40h becomes 0 and 3Fh stays.
    const uint8_t values[] = {1, 2, 3, 4, 5, 6, 0xFF, 0x40, 0x3F};
    for (uint8_t value : values) vgaOut(0x3C9, value);
    uint8_t rgb[3];
    vgaDacEntry(254, rgb);
    EXPECT_EQ(rgb[0], 1);
    EXPECT_EQ(rgb[1], 2);
    EXPECT_EQ(rgb[2], 3);
    vgaDacEntry(255, rgb);
    EXPECT_EQ(rgb[0], 4);
    EXPECT_EQ(rgb[1], 5);
    EXPECT_EQ(rgb[2], 6);
    vgaDacEntry(0, rgb);  // the index wraps from 255 to 0
    EXPECT_EQ(rgb[0], 0x3F);
    EXPECT_EQ(rgb[1], 0x00);
    EXPECT_EQ(rgb[2], 0x3F);
}

TEST(VgaDac, ANewWriteIndexStartsAtRed)
{
    vgaSetBiosMode(0x13);
    vgaOut(0x3C8, 10);
    vgaOut(0x3C9, 9);
    // Entry 10 has received only its red byte. If the new index did not restart the component
    // count, the 7 would land in green.
    vgaOut(0x3C8, 20);
    vgaOut(0x3C9, 7);
    vgaOut(0x3C9, 8);
    vgaOut(0x3C9, 9);
    uint8_t rgb[3];
    vgaDacEntry(20, rgb);
    EXPECT_EQ(rgb[0], 7);
    EXPECT_EQ(rgb[1], 8);
    EXPECT_EQ(rgb[2], 9);
    // Port 3C7h sets the read index, and three reads of 3C9h then return red, green and blue.
    vgaOut(0x3C7, 20);
    EXPECT_EQ(vgaIn(0x3C9), 7);
    EXPECT_EQ(vgaIn(0x3C9), 8);
    EXPECT_EQ(vgaIn(0x3C9), 9);
}

TEST(VgaScanOut, ReadsPlaneXMod4AtLineTimes80PlusXDiv4ThroughTheDac)
{
    vgaSetBiosMode(0x13);
    // Entry n is (n, 63 - n, n / 2) for n < 64.
    vgaOut(0x3C8, 0);
    for (int n = 0; n < 64; ++n) {
        vgaOut(0x3C9, static_cast<uint8_t>(n));
        vgaOut(0x3C9, static_cast<uint8_t>(63 - n));
        vgaOut(0x3C9, static_cast<uint8_t>(n / 2));
    }
    // Byte o of plane p holds (o + p) % 64.
    for (int plane = 0; plane < 4; ++plane) {
        selectPlane(static_cast<uint8_t>(1 << plane));
        for (int offset = 0; offset < 65536; ++offset)
            vgaWindow()[offset] = static_cast<uint8_t>((offset + plane) % 64);
    }
    std::vector<uint32_t> picture(320 * 600);
    vgaScanOut(picture.data());
    // Six bits become eight by repeating the top two at the bottom, so 0 stays 0 and 63 becomes
    // 252 + 3 = 255.
    auto widen = [](uint32_t six) { return (six << 2) | (six >> 4); };
    const int points[][2] = {{0, 0}, {1, 0}, {3, 0}, {4, 0}, {319, 0}, {0, 1}, {5, 299}, {318, 599}};
    for (const auto& point : points) {
        const int x = point[0], line = point[1];
        SCOPED_TRACE(testing::Message() << "x " << x << " line " << line);
        const uint32_t n = static_cast<uint32_t>((line * 80 + x / 4 + x % 4) % 64);
        EXPECT_EQ(picture[line * 320 + x], widen(n) << 16 | widen(63 - n) << 8 | widen(n / 2));
    }
    // A literal check that does not depend on widen: entry 0 is (0, 63, 0), which is full green.
    EXPECT_EQ(picture[0], 0x00FF00u);
}

TEST(VgaRegisterProgram, PlanarModeUnlocksTheCrtcThenWritesItsProgramAndRampPalette)
{
    setPlanarMode();
    const VgaPortAccess* log = vgaPortLog();
    // Three accesses unlock, 47 follow as log[3] to log[49], and each of the 192 palette entries
    // takes four. The count must hold before the log is indexed, hence ASSERT.
    ASSERT_EQ(vgaPortLogCount(), 3 + 47 + 192 * 4);
    // The unlock: index 11h, read it (protected after mode 13h), write it back without bit 7.
    EXPECT_EQ(log[0].port, 0x3D4);
    EXPECT_EQ(log[0].value, 0x11);
    EXPECT_FALSE(log[0].isRead);
    EXPECT_EQ(log[1].port, 0x3D5);
    EXPECT_TRUE(log[1].isRead);
    EXPECT_EQ(log[1].value, 0x8E);
    EXPECT_EQ(log[2].port, 0x3D5);
    EXPECT_EQ(log[2].value, 0x0E);
    EXPECT_EQ(log[3].port, 0x3C2);
    EXPECT_EQ(log[3].value, 0xE7);
    EXPECT_EQ(log[49].port, 0x3CF);
    EXPECT_EQ(log[49].value, 0x05);

    // Only with the protection lifted do registers 0-7 take the new values.
    const uint8_t crtc[][2] = {{0x00, 0x5F}, {0x06, 0x70}, {0x07, 0xF0}, {0x09, 0x60}, {0x11, 0x8C},
                               {0x12, 0x57}, {0x13, 0x28}, {0x14, 0x00}, {0x17, 0xE3}};
    // Register 11h ends as 8Ch with bit 7 set, so the protection is on again once the program is
    // through.
    for (const auto& reg : crtc) EXPECT_EQ(vgaCrtcRegister(reg[0]), reg[1]) << "CRTC " << int(reg[0]);
    EXPECT_EQ(vgaMiscOutput(), 0xE7);
    EXPECT_EQ(vgaSequencerRegister(4), 0x06);
    EXPECT_EQ(vgaGraphicsRegister(5), 0x40);
    EXPECT_EQ(vgaGraphicsRegister(6), 0x05);
    // 600 visible lines: vertical display end 599 = 57h plus bit 9 from register 7 bit 6.
    const int displayEnd = vgaCrtcRegister(0x12) | (vgaCrtcRegister(7) & 0x02) << 7 | (vgaCrtcRegister(7) & 0x40) << 3;
    // Bit 1 of register 7 would add 256 but is clear in F0h, which leaves 87 + 512 = 599.
    EXPECT_EQ(displayEnd, 599);

    uint8_t rgb[3];
    // Each row is index, red, green, blue. The ramps hold 64 entries each: entry 100 is green 100
    // - 64 = 36, entry 191 is blue 191 - 128 = 63.
    const uint8_t entries[][4] = {{0, 0, 0, 0}, {63, 63, 0, 0}, {64, 0, 0, 0}, {100, 0, 36, 0}, {191, 0, 0, 63}};
    for (const auto& entry : entries) {
        vgaDacEntry(entry[0], rgb);
        EXPECT_EQ(rgb[0], entry[1]) << "entry " << int(entry[0]);
        EXPECT_EQ(rgb[1], entry[2]) << "entry " << int(entry[0]);
        EXPECT_EQ(rgb[2], entry[3]) << "entry " << int(entry[0]);
    }
    EXPECT_EQ(displaySurface, vgaWindow());
}

TEST(VgaRegisterProgram, WithoutTheUnlockRegisters0To7KeepTheirModeValues)
{
    vgaSetBiosMode(0x13);
    vgaOut(0x3D4, 0x06);
    vgaOut(0x3D5, 0x70);
    // Mode 13h leaves the protection on, so the 70h is dropped. This is what makes the unlock in
    // setPlanarMode necessary.
    EXPECT_EQ(vgaCrtcRegister(6), 0xBF);
}
}  // namespace
