// The picture the display shows, read back from display memory as 0x00RRGGBB words.
#pragma once
#include <cstdint>

#include "core/display_description.h"

// Large enough for the planar form's 320 x 600 scan lines and every linear form up to the finest
// grid's widest picture, 5120 x 2880 (16:9 at S = 12).
constexpr int32_t displayPictureCapacity = largestScreenWidth * baseHeight * largestShowScale;

// A picture store of the size the display shows, obtained on the first call and kept (the
// display keeps its size for the whole run); null if there is no memory for it.
uint32_t* shownPictureStore();

// Linear modes: each row of the frame buffer at its pitch, 16- and 15-bit pixels widened by bit
// replication (so full intensity stays 255). Planar form: the VGA scan-out through the DAC.
// False when no graphics picture is shown (or it does not fit the capacity).
bool scanOutDisplay(uint32_t* picture, int32_t* width, int32_t* height);

// One pixel of a 16-bit (5:6:5) or 15-bit (5:5:5) display as 0x00RRGGBB.
uint32_t widenPixel16(uint16_t value);
uint32_t widenPixel15(uint16_t value);
