// The first step of start-up: 32, 16 or 15 bits per pixel at S x 320 x 240 (S from the options,
// 1 unless told), else the planar form (which the options allow only at S = 1).
#include "control/startup.h"
#include "platform/run/program.h"
#include "video/display.h"

void selectDisplay()
{
    const int32_t scale = platformShowScale();
    const int32_t width = baseWidth * scale;
    const int32_t height = baseHeight * scale;
    selectDisplayMode(width, height, 32);
    if (displaySurface == nullptr) selectDisplayMode(width, height, 16);
    if (displaySurface == nullptr) selectDisplayMode(width, height, 15);
    if (displaySurface == nullptr) setPlanarMode();
}
