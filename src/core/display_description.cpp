// The display description: written by mode selection, read by everything sized from the screen.
#include "core/display_description.h"

// Keeps the picture's size and grid in shared globals; describeScreen sets the first six together,
// so they stay consistent with one another.
int32_t showScale = 1;
int32_t sideMargin = 0;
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
    // Rounds down, so the test below multiplies back: 1280 x 720 gives scale 3 and margin 160, but
    // 1080 lines give 4, and 240 x 4 is 960, so scale 1 and margin 0 are used.
    const int32_t scale = height / baseHeight;
    const bool onAGrid = scale >= 1 && scale <= largestShowScale && height == baseHeight * scale &&
                         width >= baseWidth * scale && width <= aspectWidth(16, 9, scale) &&
                         (width - baseWidth * scale) % 8 == 0;
    showScale = onAGrid ? scale : 1;
    sideMargin = onAGrid ? (width - baseWidth * scale) / 2 : 0;
}
