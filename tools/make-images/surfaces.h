// The two 64 x 64 surface textures (they wrap on the meshes, so both tile without a seam).
#pragma once
#include "picture.h"

// Warm brown-orange weathered stone with worn plates and fine grain.
ColourImage drawWarmSurface();
// Dark blue-violet with long wavy streaks.
ColourImage drawStreakedSurface();
