// The stand-in for the VGA: BIOS mode sets, the registers behind their ports, four 64 KiB planes
// and the 64 KiB window at 0xA0000.
//
// The window is ordinary memory, so writes to it cannot be routed as they happen. Instead it works
// as a write-back buffer: it is filled from the lowest plane the map mask selects, and whenever
// the map mask changes (and before every scan-out) each byte that differs from what was filled in
// is copied into every selected plane. With one plane selected this is exact. With several, a byte
// written with the value the first plane already held is not copied to the others; the show only
// ever selects one plane at a time.
#include <cstring>

#include "platform/machine/display_state.h"
#include "platform/machine/vga.h"
#include "platform/machine/vga_emulation.h"

namespace {
constexpr uint16_t portMiscWrite = 0x3C2;
constexpr uint16_t portSequencerIndex = 0x3C4;
constexpr uint16_t portSequencerData = 0x3C5;
constexpr uint16_t portDacReadIndex = 0x3C7;
constexpr uint16_t portDacWriteIndex = 0x3C8;
constexpr uint16_t portDacData = 0x3C9;
constexpr uint16_t portMiscRead = 0x3CC;
constexpr uint16_t portGraphicsIndex = 0x3CE;
constexpr uint16_t portGraphicsData = 0x3CF;
constexpr uint16_t portCrtcIndex = 0x3D4;
constexpr uint16_t portCrtcData = 0x3D5;
constexpr uint8_t mapMaskIndex = 2;

// Register values after BIOS mode 13h (320 x 200, 256 colours, chain-4).
constexpr uint8_t mode13Misc = 0x63;
constexpr uint8_t mode13Crtc[25] = {0x5F, 0x4F, 0x50, 0x82, 0x54, 0x80, 0xBF, 0x1F, 0x00, 0x41, 0x00, 0x00, 0x00,
                                    0x00, 0x00, 0x00, 0x9C, 0x8E, 0x8F, 0x28, 0x40, 0x96, 0xB9, 0xA3, 0xFF};
constexpr uint8_t mode13Sequencer[5] = {0x03, 0x01, 0x0F, 0x00, 0x0E};
constexpr uint8_t mode13Graphics[9] = {0x00, 0x00, 0x00, 0x00, 0x00, 0x40, 0x05, 0x0F, 0xFF};

struct Vga {
    uint8_t misc = 0;
    uint8_t crtcIndex = 0;
    uint8_t crtc[32] = {};
    uint8_t sequencerIndex = 0;
    uint8_t sequencer[8] = {};
    uint8_t graphicsIndex = 0;
    uint8_t graphics[16] = {};
    uint8_t dacWriteIndex = 0;
    uint8_t dacWritePhase = 0;
    uint8_t dacReadIndex = 0;
    uint8_t dacReadPhase = 0;
    uint8_t dac[256][3] = {};
    uint8_t planes[4][vgaPlaneBytes] = {};
    uint8_t window[vgaPlaneBytes] = {};
    uint8_t windowAsFilled[vgaPlaneBytes] = {};
    uint8_t windowMask = 0;  // the map mask the window's writes are for
    int32_t logCount = 0;
    VgaPortAccess log[vgaPortLogCapacity] = {};
};

Vga vga;
void (*textModeListener)() = nullptr;  // kept apart from the state a mode set resets

void logAccess(uint16_t port, uint8_t value, bool isRead)
{
    if (vga.logCount < vgaPortLogCapacity) vga.log[vga.logCount++] = {port, value, isRead};
}

void commitWindow()
{
    for (int32_t plane = 0; plane < 4; ++plane) {
        if (!(vga.windowMask & (1u << plane))) continue;
        uint8_t* target = vga.planes[plane];
        for (int32_t i = 0; i < vgaPlaneBytes; ++i)
            if (vga.window[i] != vga.windowAsFilled[i]) target[i] = vga.window[i];
    }
}

void fillWindow(uint8_t mapMask)
{
    int32_t first = 0;
    while (first < 4 && !(mapMask & (1u << first))) ++first;
    if (first == 4) first = 0;
    std::memcpy(vga.window, vga.planes[first], vgaPlaneBytes);
    std::memcpy(vga.windowAsFilled, vga.planes[first], vgaPlaneBytes);
    vga.windowMask = mapMask & 0x0F;
}

void syncWindow()
{
    commitWindow();
    fillWindow(vga.sequencer[mapMaskIndex]);
}

// The BIOS default palette, as far as anything here can see it: the sixteen text colours, a grey
// ramp, and black for the rest.
void loadDefaultPalette()
{
    std::memset(vga.dac, 0, sizeof vga.dac);
    for (int32_t n = 0; n < 16; ++n) {
        const uint8_t low = (n & 8) ? 0x15 : 0x00;
        const uint8_t high = static_cast<uint8_t>(low + 0x2A);
        vga.dac[n][0] = (n & 4) ? high : low;
        vga.dac[n][1] = (n & 2) ? high : low;
        vga.dac[n][2] = (n & 1) ? high : low;
    }
    vga.dac[6][1] = 0x15;  // brown, not dark yellow
    for (int32_t n = 0; n < 16; ++n) {
        const uint8_t grey = static_cast<uint8_t>(n * 63 / 15);
        vga.dac[16 + n][0] = vga.dac[16 + n][1] = vga.dac[16 + n][2] = grey;
    }
}

void setMode13()
{
    vga.misc = mode13Misc;
    std::memset(vga.crtc, 0, sizeof vga.crtc);
    std::memcpy(vga.crtc, mode13Crtc, sizeof mode13Crtc);
    std::memset(vga.sequencer, 0, sizeof vga.sequencer);
    std::memcpy(vga.sequencer, mode13Sequencer, sizeof mode13Sequencer);
    std::memset(vga.graphics, 0, sizeof vga.graphics);
    std::memcpy(vga.graphics, mode13Graphics, sizeof mode13Graphics);
    vga.crtcIndex = vga.sequencerIndex = vga.graphicsIndex = 0;
    vga.dacWriteIndex = vga.dacWritePhase = vga.dacReadIndex = vga.dacReadPhase = 0;
    loadDefaultPalette();
    std::memset(vga.planes, 0, sizeof vga.planes);
    fillWindow(vga.sequencer[mapMaskIndex]);
    vga.logCount = 0;
}

uint8_t sixToEightBits(uint8_t value) { return static_cast<uint8_t>((value << 2) | (value >> 4)); }
}  // namespace

void vgaSetTextModeListener(void (*listener)()) { textModeListener = listener; }

void vgaSetBiosMode(uint8_t mode)
{
    if (mode == 0x13) {
        setMode13();
        activeDisplay = ActiveDisplay{};
        activeDisplay.form = DisplayForm::planar;
        return;
    }
    // Any other mode stands for text mode: the graphics picture is no longer shown.
    activeDisplay = ActiveDisplay{};
    activeDisplay.form = DisplayForm::text;
    if (textModeListener != nullptr) textModeListener();
}

void vgaOut(uint16_t port, uint8_t value)
{
    logAccess(port, value, false);
    switch (port) {
        case portMiscWrite: vga.misc = value; break;
        case portCrtcIndex: vga.crtcIndex = value & 0x1F; break;
        case portCrtcData:
            // Bit 7 of register 11h write-protects registers 0-7 (bit 4 of register 7 stays free).
            if ((vga.crtc[0x11] & 0x80) && vga.crtcIndex <= 7) {
                if (vga.crtcIndex == 7) vga.crtc[7] = static_cast<uint8_t>((vga.crtc[7] & ~0x10) | (value & 0x10));
                break;
            }
            vga.crtc[vga.crtcIndex] = value;
            break;
        case portSequencerIndex: vga.sequencerIndex = value & 0x07; break;
        case portSequencerData:
            if (vga.sequencerIndex == mapMaskIndex) commitWindow();
            vga.sequencer[vga.sequencerIndex] = value;
            if (vga.sequencerIndex == mapMaskIndex) fillWindow(value);
            break;
        case portGraphicsIndex: vga.graphicsIndex = value & 0x0F; break;
        case portGraphicsData: vga.graphics[vga.graphicsIndex] = value; break;
        case portDacReadIndex:
            vga.dacReadIndex = value;
            vga.dacReadPhase = 0;
            break;
        case portDacWriteIndex:
            vga.dacWriteIndex = value;
            vga.dacWritePhase = 0;
            break;
        case portDacData:
            vga.dac[vga.dacWriteIndex][vga.dacWritePhase] = value & 0x3F;
            if (++vga.dacWritePhase == 3) {
                vga.dacWritePhase = 0;
                ++vga.dacWriteIndex;
            }
            break;
        default: break;
    }
}

uint8_t vgaIn(uint16_t port)
{
    uint8_t value = 0xFF;
    switch (port) {
        case portMiscRead: value = vga.misc; break;
        case portCrtcIndex: value = vga.crtcIndex; break;
        case portCrtcData: value = vga.crtc[vga.crtcIndex]; break;
        case portSequencerIndex: value = vga.sequencerIndex; break;
        case portSequencerData: value = vga.sequencer[vga.sequencerIndex]; break;
        case portGraphicsIndex: value = vga.graphicsIndex; break;
        case portGraphicsData: value = vga.graphics[vga.graphicsIndex]; break;
        case portDacWriteIndex: value = vga.dacWriteIndex; break;
        case portDacData:
            value = vga.dac[vga.dacReadIndex][vga.dacReadPhase];
            if (++vga.dacReadPhase == 3) {
                vga.dacReadPhase = 0;
                ++vga.dacReadIndex;
            }
            break;
        default: break;
    }
    logAccess(port, value, true);
    return value;
}

uint8_t* vgaWindow() { return vga.window; }

int32_t vgaPortLogCount() { return vga.logCount; }
const VgaPortAccess* vgaPortLog() { return vga.log; }
void vgaClearPortLog() { vga.logCount = 0; }
uint8_t vgaCrtcRegister(uint8_t index) { return vga.crtc[index & 0x1F]; }
uint8_t vgaSequencerRegister(uint8_t index) { return vga.sequencer[index & 0x07]; }
uint8_t vgaGraphicsRegister(uint8_t index) { return vga.graphics[index & 0x0F]; }
uint8_t vgaMiscOutput() { return vga.misc; }

void vgaDacEntry(uint8_t index, uint8_t rgb[3])
{
    for (int32_t c = 0; c < 3; ++c) rgb[c] = vga.dac[index][c];
}

const uint8_t* vgaPlane(int32_t plane)
{
    syncWindow();
    return vga.planes[plane & 3];
}

void vgaScanOut(uint32_t* picture)
{
    syncWindow();
    uint32_t colours[256];
    for (int32_t n = 0; n < 256; ++n)
        colours[n] = static_cast<uint32_t>(sixToEightBits(vga.dac[n][0])) << 16 |
                     static_cast<uint32_t>(sixToEightBits(vga.dac[n][1])) << 8 | sixToEightBits(vga.dac[n][2]);
    for (int32_t line = 0; line < vgaScanLines; ++line) {
        const int32_t base = line * vgaBytesPerLine;
        uint32_t* out = picture + line * vgaScanWidth;
        for (int32_t x = 0; x < vgaScanWidth; ++x) out[x] = colours[vga.planes[x & 3][base + (x >> 2)]];
    }
}
