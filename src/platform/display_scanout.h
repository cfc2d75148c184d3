// The picture the display shows, read back from display memory as 0x00RRGGBB words.
#pragma once
#include <cstdint>

// Large enough for the planar form's 320 x 600 scan lines and every linear 320 x 240 form.
constexpr int32_t displayPictureCapacity = 320 * 600;

// Linear modes: each row of the frame buffer at its pitch, 16- and 15-bit pixels widened by bit
// replication (so full intensity stays 255). Planar form: the VGA scan-out through the DAC.
// False when no graphics picture is shown (or it does not fit the capacity).
bool scanOutDisplay(uint32_t* picture, int32_t* width, int32_t* height);

// One pixel of a 16-bit (5:6:5) or 15-bit (5:5:5) display as 0x00RRGGBB.
uint32_t widenPixel16(uint16_t value);
uint32_t widenPixel15(uint16_t value);
