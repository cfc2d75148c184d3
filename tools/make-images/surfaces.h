// The two 64 x 64 surface textures (they wrap on the meshes, so both tile without a seam).
#pragma once
#include "picture.h"

// Amber stone: worn plates from dark rust to pale gold, dark grooves and fine grain.
ColourImage drawWarmSurface();
// Dark blue-violet with long wavy streaks.
ColourImage drawStreakedSurface();
