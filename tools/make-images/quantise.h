// Reduction of a full-colour draft to a 6-bit palette picture.
#pragma once
#include "picture.h"

// Median cut in 6-bit colour space into exactly `entries` palette entries (1..256), each used by
// at least one pixel; entries are ordered by brightness, darkest first, and the rest stay 0.
// Returns false when the draft has fewer distinct 6-bit colours than entries.
bool quantiseToPalette(const ColourImage& draft, int entries, PalettePicture* picture);
