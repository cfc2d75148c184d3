// The arena the loader carves from, built once per test program for a 320 x 240 display.
#pragma once
#include "control/arena.h"
#include "video/display.h"

inline void prepareArena()
{
    static bool built = false;
    if (built) return;
    describeScreen(320, 240);
    buildArena();
    built = true;
}
