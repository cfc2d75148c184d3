// The inside of the VGA stand-in, for the display's scan-out and for tests: the four planes, the
// DAC palette, the registers and a log of the port accesses.
#pragma once
#include <cstdint>

constexpr int32_t vgaPlaneBytes = 65536;
constexpr int32_t vgaScanWidth = 320;
constexpr int32_t vgaScanLines = 600;
constexpr int32_t vgaBytesPerLine = 80;

struct VgaPortAccess {
    uint16_t port;
    uint8_t value;
    bool isRead;
};

// The accesses since the last BIOS mode set (at most vgaPortLogCapacity are kept).
constexpr int32_t vgaPortLogCapacity = 4096;
int32_t vgaPortLogCount();
const VgaPortAccess* vgaPortLog();
void vgaClearPortLog();

uint8_t vgaCrtcRegister(uint8_t index);
uint8_t vgaSequencerRegister(uint8_t index);
uint8_t vgaGraphicsRegister(uint8_t index);
uint8_t vgaMiscOutput();
// One DAC entry's 6-bit red, green and blue.
void vgaDacEntry(uint8_t index, uint8_t rgb[3]);
// A plane's memory, with every write made through the window so far.
const uint8_t* vgaPlane(int32_t plane);

// Run when a BIOS mode set leaves graphics for text mode, after the display state says so: the
// run hands it the window's hide, so the picture is no longer shown (null: nothing to tell).
void vgaSetTextModeListener(void (*listener)());

// The 320 x 600 picture as the monitor sees it: plane x % 4, byte line x 80 + x / 4, through the
// DAC with 6-bit channels widened to 8 bits; 0x00RRGGBB words, row by row.
void vgaScanOut(uint32_t* picture);
