// The stand-in for VBE 2.0 linear modes: the modes offered, their information, the frame buffer.
#pragma once
#include <cstdint>

struct DisplayModeInfo {
    uint16_t attributes;  // bit 0 supported, bit 7 linear frame buffer
    uint16_t bytesPerScanLine;
    uint16_t xResolution;
    uint16_t yResolution;
    uint8_t bitsPerPixel;
};
// The offered modes, ended by 0xFFFF; null when there is no VBE 2.0 at all.
const uint16_t* displayModeList();
// False when the mode information call fails.
bool displayModeInfo(uint16_t mode, DisplayModeInfo* info);
// Maps the mode's frame buffer (bytes long); null on failure.
uint8_t* displayMapFrameBuffer(uint16_t mode, uint32_t bytes);
// Sets the mode (mode number OR 0x4000 for the linear frame buffer); false on failure.
bool displaySetMode(uint16_t modeWithFlags);
