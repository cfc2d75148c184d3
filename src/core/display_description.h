// The display description: the picture's size and the chosen display form, read by everything
// sized from the screen.
#pragma once
#include <cstdint>

// The picture is the 320 x 240 show on a grid showScale times finer in each direction (1 to 12):
// every length the show measures in pixels is multiplied by it. 1 for the planar form.
// A wider picture is 240 S lines high and wider than 320 S: the 4:3 picture seen wider, its
// 320 S columns in the middle with sideMargin columns more at each side.
constexpr int32_t baseWidth = 320;
constexpr int32_t baseHeight = 240;
constexpr int32_t largestShowScale = 12;

// The width of a picture of aspect across:down, 240 S lines high: rounded down to a multiple of
// 8 (so that it never exceeds the aspect, the margins are whole multiples of 4 and a video
// encoder takes it). 4:3 gives 320 S; 16:9 gives 3840 at S = 9.
constexpr int32_t aspectWidth(int32_t across, int32_t down, int32_t scale)
{
    return baseHeight * scale * across / down / 8 * 8;
}
// The widest picture of any aspect the show is drawn at (16:9 at S = 12).
constexpr int32_t largestScreenWidth = aspectWidth(16, 9, largestShowScale);

extern int32_t showScale;
extern int32_t sideMargin;  // columns left and right of the 4:3 picture's 320 S; 0 at 4:3
extern int32_t screenWidth;
extern int32_t screenHeight;
extern int32_t pixelCount;
extern int32_t frameBytes;
extern int32_t displayDepth;  // 32, 16, 15, or 0 for the planar form
extern int32_t displayBytes;
extern int32_t bytesPerScanLine;
extern uint8_t* displaySurface;

// Sets screenWidth, screenHeight, pixelCount and frameBytes for a picture of that size, and
// showScale and sideMargin: S for a picture 240 S lines high and from 320 S to the 16:9 width
// wide (by a multiple of 8), the margin half the width beyond 320 S; otherwise 1 and 0.
void describeScreen(int32_t width, int32_t height);

// A length of the 320 x 240 show on the current grid.
inline int32_t scaledLength(int32_t length) { return length * showScale; }
// The width of the 4:3 picture inside the frame: 320 S (320 for the planar form).
inline int32_t fourThreeWidth() { return screenWidth - 2 * sideMargin; }
// A column of the 4:3 picture (on the current grid) in the frame.
inline int32_t frameColumn(int32_t fourThreeColumn) { return fourThreeColumn + sideMargin; }
