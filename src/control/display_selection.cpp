// The first step of start-up: 32, 16 or 15 bits per pixel at W x 240 S (S and the aspect's width
// W from the options, 320 x 240 unless told), else the planar form (which the options allow only
// at 320 x 240).
#include "control/startup.h"
#include "platform/run/program.h"
#include "video/display.h"

void selectDisplay()
{
    const int32_t scale = platformShowScale();
    const int32_t width = platformShowWidth();
    const int32_t height = baseHeight * scale;
    selectDisplayMode(width, height, 32);
    if (displaySurface == nullptr) selectDisplayMode(width, height, 16);
    if (displaySurface == nullptr) selectDisplayMode(width, height, 15);
    if (displaySurface == nullptr) setPlanarMode();
}
