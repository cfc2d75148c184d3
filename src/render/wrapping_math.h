// Integer helpers with the machine's wrap-around meaning, free of signed-overflow UB.
#pragma once
#include <cstdint>
#include <cstring>

inline int32_t wrappingAdd(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

inline int32_t wrappingSubtract(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

// |INT32_MIN| stays INT32_MIN, as NEG leaves it.
inline int32_t wrappingAbs(int32_t value)
{
    return value < 0 ? static_cast<int32_t>(0u - static_cast<uint32_t>(value)) : value;
}

inline int32_t wrappingMultiply(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

// nearestInt without the library call: adding 1.5 x 2^52 rounds a double of this range to a
// whole number, ties to even, in the default rounding mode, and leaves that number, in two's
// complement, in the low 32 bits of the sum's mantissa (the sum lies in [2^52, 2^53), where the
// mantissa counts whole units from 2^52). Reading those bits saves the conversion back from a
// double, which costs a WebAssembly engine a round trip of checks. Out of range (and NaN) gives
// 0x80000000 as nearestInt does.
inline int32_t roundToNearestInt(double value)
{
    if (!(value > -2147483648.5 && value < 2147483647.5)) return INT32_MIN;
    constexpr double shifter = 6755399441055744.0;
    const double sum = value + shifter;
    uint64_t bits;
    std::memcpy(&bits, &sum, sizeof bits);
    return static_cast<int32_t>(static_cast<uint32_t>(bits));
}
