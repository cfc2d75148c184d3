// The first step of start-up: 32, 16 or 15 bits per pixel at 320 x 240, else the planar form.
#include "control/startup.h"
#include "video/display.h"

void selectDisplay()
{
    selectDisplayMode(320, 240, 32);
    if (displaySurface == nullptr) selectDisplayMode(320, 240, 16);
    if (displaySurface == nullptr) selectDisplayMode(320, 240, 15);
    if (displaySurface == nullptr) setPlanarMode();
}
