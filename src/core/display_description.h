// The display description: the picture's size and the chosen display form, read by everything
// sized from the screen.
#pragma once
#include <cstdint>

// The picture is the 320 x 240 show on a grid showScale times finer in each direction (1 to 12):
// every length the show measures in pixels is multiplied by it. 1 for the planar form.
constexpr int32_t baseWidth = 320;
constexpr int32_t baseHeight = 240;
constexpr int32_t largestShowScale = 12;

extern int32_t showScale;
extern int32_t screenWidth;
extern int32_t screenHeight;
extern int32_t pixelCount;
extern int32_t frameBytes;
extern int32_t displayDepth;  // 32, 16, 15, or 0 for the planar form
extern int32_t displayBytes;
extern int32_t bytesPerScanLine;
extern uint8_t* displaySurface;

// Sets screenWidth, screenHeight, pixelCount and frameBytes for a picture of that size, and
// showScale: S for S x 320 by S x 240, otherwise 1.
void describeScreen(int32_t width, int32_t height);

// A length of the 320 x 240 show on the current grid.
inline int32_t scaledLength(int32_t length) { return length * showScale; }
