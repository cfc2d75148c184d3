// Elementary functions built from +, -, *, / and exact library calls only (floor, ldexp), so the
// synthesised samples are the same bytes whatever the machine or the C library.
#pragma once

#include <cstdint>

#include "core/arithmetic.h"

namespace det {

using ::pi;
inline constexpr double ln2 = 0.6931471805599453;

// sin(2π · turns)
double sinTurns(double turns);
double exp(double x);
double pow2(double x);
double tanh(double x);

// Uniform white noise in [-1, 1) from a 32-bit xorshift generator.
struct Noise {
    uint32_t state;
    double next();
};

}  // namespace det
