// The show's one pseudo-random generator: fixed seed, 15-bit results.
#pragma once
#include <cstdint>

// The generator's seed; its running state is ShowState::random.
constexpr uint32_t initialRandomState[8] = {0x00000009, 0x000BFF91, 0x0095E5B8, 0x00C24F17,
                                            0x1829ABF9, 0x9AD7B3F8, 0xD9AC431B, 0x49BEF123};

uint32_t nextRandom();
// One draw turned into a jitter of 0 .. 2k - 1.
inline int32_t jitter(int32_t k) { return static_cast<int32_t>((nextRandom() * static_cast<uint32_t>(k)) >> 14); }
// Puts the generator back to its initial state (a restart of the show, and tests).
void resetRandom();
