// The show's one pseudo-random generator: fixed seed, 15-bit results.
#pragma once
#include <cstdint>

// Its running state is ShowState::random, from initialRandomState (show_state.h).

uint32_t nextRandom();
// One draw turned into a jitter of 0 .. 2k - 1.
inline int32_t jitter(int32_t k) { return static_cast<int32_t>((nextRandom() * static_cast<uint32_t>(k)) >> 14); }
// Puts the generator back to its initial state (a restart of the show, and tests).
void resetRandom();
