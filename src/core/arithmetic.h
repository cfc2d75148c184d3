// Conversions with the x86 meaning the show's arithmetic is defined by.
#pragma once
#include <cmath>
#include <cstdint>

// Truncation toward zero; an out-of-range value gives the x86 "integer indefinite" 0x80000000
// instead of undefined behaviour.
inline int32_t truncToInt(double value)
{
    if (!(value > -2147483649.0 && value < 2147483648.0)) return INT32_MIN;
    return static_cast<int32_t>(value);
}

// Rounding to nearest, ties to even (the FPU's default rounding).
inline int32_t nearestInt(double value)
{
    return truncToInt(std::nearbyint(value));
}

// Arithmetic shift right of a signed value (well defined since C++20).
inline int32_t shiftRight(int32_t value, int bits) { return value >> bits; }
