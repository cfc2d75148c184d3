// The arithmetic helpers: conversions with the x86 meaning the show's arithmetic is defined by,
// pi, the integer square root and the order of three values.
#pragma once
#include <cmath>
#include <cstdint>
#include <utility>

// The double nearest pi (the tools use the same constant).
constexpr double pi = 3.141592653589793;

// Truncation toward zero; an out-of-range value gives the x86 "integer indefinite" 0x80000000
// instead of undefined behaviour.
inline int32_t truncToInt(double value)
{
    if (!(value > -2147483649.0 && value < 2147483648.0)) return INT32_MIN;
    return static_cast<int32_t>(value);
}

// Rounding to nearest, ties to even (the FPU's default rounding).
inline int32_t nearestInt(double value) { return truncToInt(std::nearbyint(value)); }

// Arithmetic shift right of a signed value (well defined since C++20).
inline int32_t shiftRight(int32_t value, int bits) { return value >> bits; }

// The largest root with root x root <= value, for 0 <= value < 46340 x 46340 (above that the
// check of root + 1 would overflow); exact where the double square root is off by one near a
// perfect square.
inline int32_t integerSquareRoot(int32_t value)
{
    int32_t root = static_cast<int32_t>(std::sqrt(static_cast<double>(value)));
    while (root * root > value) --root;
    while ((root + 1) * (root + 1) <= value) ++root;
    return root;
}

// Puts three values in ascending order of `less` by three compare-and-swaps: first with second,
// first with third, second with third. Equal values (and NaN) end where exactly these three steps
// leave them, not always in their given order: the filler's choice of corners depends on it.
template <class Value, class Less>
inline void sortThree(Value& first, Value& second, Value& third, Less less)
{
    if (less(second, first)) std::swap(first, second);
    if (less(third, first)) std::swap(first, third);
    if (less(third, second)) std::swap(second, third);
}
