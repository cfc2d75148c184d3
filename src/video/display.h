// Display mode selection: sets the display description and obtains the surface.
#pragma once
#include <cstdint>

#include "core/display_description.h"

// Tries a linear mode of that size and depth; displaySurface stays null when none is offered.
void selectDisplayMode(int32_t width, int32_t height, int32_t depth);
// 320 x 200 shown as 320 x 600 indexed scan lines; cannot fail.
void setPlanarMode();
void restoreTextMode();
void setDacEntry(uint8_t index, uint8_t red, uint8_t green, uint8_t blue);
