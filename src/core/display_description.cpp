// The display description: written by mode selection, read by everything sized from the screen.
#include "core/display_description.h"

int32_t showScale = 1;
int32_t screenWidth = 0;
int32_t screenHeight = 0;
int32_t pixelCount = 0;
int32_t frameBytes = 0;
int32_t displayDepth = 0;
int32_t displayBytes = 0;
int32_t bytesPerScanLine = 0;
uint8_t* displaySurface = nullptr;

void describeScreen(int32_t width, int32_t height)
{
    screenWidth = width;
    screenHeight = height;
    pixelCount = width * height;
    frameBytes = pixelCount * 4;
    const int32_t scale = width / baseWidth;
    showScale = scale >= 1 && scale <= largestShowScale && width == baseWidth * scale && height == baseHeight * scale
                    ? scale
                    : 1;
}
