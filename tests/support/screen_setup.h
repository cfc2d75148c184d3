// Shared set-up of the fx and data tests: a display description and a freshly carved arena.
#pragma once
#include <cstdint>

#include "core/arena.h"
#include "fx/lookup_tables.h"
#include "video/display.h"

inline void setScreen(int32_t width, int32_t height) { describeScreen(width, height); }

// A zeroed arena with its tables built for a screen of width x height.
inline void buildArenaFor(int32_t width, int32_t height)
{
    setScreen(width, height);
    buildArena();
    buildLookupTables();
}
