// The arena the loader carves from, built once per test program for a 320 x 240 display.
#pragma once
#include "control/arena.h"
#include "video/display.h"

inline void prepareArena()
{
    static bool built = false;
    if (built) return;
    screenWidth = 320;
    screenHeight = 240;
    pixelCount = screenWidth * screenHeight;
    frameBytes = pixelCount * 4;
    buildArena();
    built = true;
}
