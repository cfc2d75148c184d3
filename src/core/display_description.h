// The display description: the picture's size and the chosen display form, read by everything
// sized from the screen.
#pragma once
#include <cstdint>

extern int32_t screenWidth;
extern int32_t screenHeight;
extern int32_t pixelCount;
extern int32_t frameBytes;
extern int32_t displayDepth;  // 32, 16, 15, or 0 for the planar form
extern int32_t displayBytes;
extern int32_t bytesPerScanLine;
extern uint8_t* displaySurface;

// Sets screenWidth, screenHeight, pixelCount and frameBytes for a picture of that size.
void describeScreen(int32_t width, int32_t height);
