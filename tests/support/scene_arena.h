// The arena the loader carves from, with the tables and clip window of start-up, built once per
// test program for a 320 x 240 display.
#pragma once
#include "core/arena.h"
#include "fx/lookup_tables.h"
#include "render/screen_vertex.h"
#include "video/display.h"

inline void prepareArena()
{
    static bool built = false;
    if (built) return;
    describeScreen(320, 240);
    buildArena();
    buildLookupTables();
    setDefaultClipWindow();
    built = true;
}
