// Deterministic noise for the generated pictures: integer hashing and IEEE basic operations
// only, so every build of the generator produces the same bytes (no libm transcendentals).
#pragma once
#include <cstdint>

#include "core/arithmetic.h"

uint32_t hashBits(uint32_t a, uint32_t b, uint32_t seed);
// Uniform in [0, 1).
double hashUnit(uint32_t a, uint32_t b, uint32_t seed);

// Sine and cosine by range reduction and a Taylor series (accurate to about 1e-15).
double portableSin(double x);
double portableCos(double x);

// Value noise on a lattice of periodX x periodY cells that wraps around; (u, v) in cells.
// Result in [0, 1].
double tilingValueNoise(double u, double v, int periodX, int periodY, uint32_t seed);

// Sum of octaves over one tile: (x, y) in 0..1 of the tile, the first octave has
// baseX x baseY cells, each further octave doubles both. Result roughly in [0, 1].
double tilingFractalNoise(double x, double y, int baseX, int baseY, int octaves, double gain, uint32_t seed);

// Cellular noise over one tile of cells x cells, one feature point per cell, wrapping:
// distances (in cells) to the nearest and the second nearest feature point, and a number that
// tells the nearest cell apart from its neighbours.
struct CellDistances {
    double nearest;
    double second;
    uint32_t nearestCell;
};
CellDistances tilingCellNoise(double x, double y, int cells, uint32_t seed);
