// Display mode selection: a linear mode of the requested size and depth from the display's mode
// list, or the planar 320 x 200 form shown as 600 scan lines of blue, green and red.
#include "platform/machine/vbe.h"
#include "platform/machine/vga.h"
#include "video/display.h"


namespace {
constexpr uint16_t modeSupported = 0x0001;
constexpr uint16_t modeLinearFrameBuffer = 0x0080;
constexpr uint16_t linearFrameBufferFlag = 0x4000;

struct PortWrite {
    uint16_t port;
    uint8_t value;
};

// Together with BIOS mode 13h: 320 columns, 600 scan lines, four planes, 80 bytes per line.
constexpr PortWrite planarRegisterProgram[] = {
    {0x3C2, 0xE7}, {0x3D4, 0x00}, {0x3D5, 0x5F}, {0x3D4, 0x01}, {0x3D5, 0x4F}, {0x3D4, 0x02}, {0x3D5, 0x50},
    {0x3D4, 0x03}, {0x3D5, 0x82}, {0x3D4, 0x04}, {0x3D5, 0x54}, {0x3D4, 0x05}, {0x3D5, 0x80}, {0x3D4, 0x06},
    {0x3D5, 0x70}, {0x3D4, 0x07}, {0x3D5, 0xF0}, {0x3D4, 0x08}, {0x3D5, 0x00}, {0x3D4, 0x09}, {0x3D5, 0x60},
    {0x3D4, 0x10}, {0x3D5, 0x5B}, {0x3D4, 0x11}, {0x3D5, 0x8C}, {0x3D4, 0x12}, {0x3D5, 0x57}, {0x3D4, 0x13},
    {0x3D5, 0x28}, {0x3D4, 0x14}, {0x3D5, 0x00}, {0x3D4, 0x15}, {0x3D5, 0x58}, {0x3D4, 0x16}, {0x3D5, 0x70},
    {0x3D4, 0x17}, {0x3D5, 0xE3}, {0x3C4, 0x01}, {0x3C5, 0x01}, {0x3C4, 0x04}, {0x3C5, 0x06}, {0x3CE, 0x05},
    {0x3CF, 0x40}, {0x3CE, 0x06}, {0x3CF, 0x05}, {0x3CE, 0x06}, {0x3CF, 0x05},
};
static_assert(sizeof(planarRegisterProgram) / sizeof(planarRegisterProgram[0]) == 47);
}  // namespace

void selectDisplayMode(int32_t width, int32_t height, int32_t depth)
{
    describeScreen(width, height);
    displayDepth = depth;
    displayBytes = (pixelCount * depth) >> 3;
    displaySurface = nullptr;

    const uint16_t* mode = displayModeList();
    if (mode == nullptr) return;  // no VBE 2.0
    DisplayModeInfo info{};
    for (;; ++mode) {
        if (*mode & 0x8000) return;                  // the list is exhausted
        if (!displayModeInfo(*mode, &info)) return;  // the remaining modes are not examined
        const bool usable = (info.attributes & modeSupported) && (info.attributes & modeLinearFrameBuffer);
        if (usable && info.bitsPerPixel == depth && info.xResolution == width && info.yResolution == height) break;
    }
    bytesPerScanLine = info.bytesPerScanLine;
    uint8_t* mapped = displayMapFrameBuffer(*mode, 2 * static_cast<uint32_t>(displayBytes));
    if (mapped == nullptr) return;
    if (!displaySetMode(static_cast<uint16_t>(*mode | linearFrameBufferFlag))) return;
    displaySurface = mapped;
}

void setDacEntry(uint8_t index, uint8_t red, uint8_t green, uint8_t blue)
{
    vgaOut(0x3C8, index);
    vgaOut(0x3C9, red);
    vgaOut(0x3C9, green);
    vgaOut(0x3C9, blue);
}

void setPlanarMode()
{
    vgaSetBiosMode(0x13);
    // Unlock CRT controller registers 0-7 (bit 7 of register 11h protects them).
    vgaOut(0x3D4, 0x11);
    vgaOut(0x3D5, static_cast<uint8_t>(vgaIn(0x3D5) & 0x7F));
    for (const PortWrite& write : planarRegisterProgram) vgaOut(write.port, write.value);
    for (uint8_t n = 0; n < 64; ++n) {
        setDacEntry(n, n, 0, 0);
        setDacEntry(static_cast<uint8_t>(64 + n), 0, n, 0);
        setDacEntry(static_cast<uint8_t>(128 + n), 0, 0, n);
    }
    describeScreen(320, 200);
    displayDepth = 0;
    displaySurface = vgaWindow();
}

void restoreTextMode() { vgaSetBiosMode(0x03); }
