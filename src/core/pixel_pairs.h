// Two frame pixels (0x00RRGGBB words) read and written as one 64-bit word, so that a rule that
// shifts and masks every channel alike runs on both at once: half the loads, stores and
// arithmetic of a pass over the frame, on any host's byte order.
#pragma once
#include <cstdint>
#include <cstring>

inline uint64_t loadPixelPair(const uint32_t* pixels)
{
    uint64_t pair;
    std::memcpy(&pair, pixels, sizeof pair);
    return pair;
}

inline void storePixelPair(uint32_t* pixels, uint64_t pair) { std::memcpy(pixels, &pair, sizeof pair); }

// Every channel of both pixels halved: a bit shifted out of one pixel lands in the other's top
// byte, which the mask clears as it clears the top byte of a single pixel halved.
inline uint64_t halvedPair(uint64_t pair) { return (pair >> 1) & 0x007F7F7F007F7F7Full; }
