// The display description and display mode selection.
#pragma once
#include <cstdint>

extern int32_t screenWidth;
extern int32_t screenHeight;
extern int32_t pixelCount;
extern int32_t frameBytes;
extern int32_t displayDepth;      // 32, 16, 15, or 0 for the planar form
extern int32_t displayBytes;
extern int32_t bytesPerScanLine;
extern uint8_t* displaySurface;

// Sets screenWidth, screenHeight, pixelCount and frameBytes for a picture of that size.
void describeScreen(int32_t width, int32_t height);
// Tries a linear mode of that size and depth; displaySurface stays null when none is offered.
void selectDisplayMode(int32_t width, int32_t height, int32_t depth);
// 320 x 200 shown as 320 x 600 indexed scan lines; cannot fail.
void setPlanarMode();
void restoreTextMode();
void setDacEntry(uint8_t index, uint8_t red, uint8_t green, uint8_t blue);
