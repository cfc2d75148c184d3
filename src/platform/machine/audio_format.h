// The form of the music's samples everywhere: 44,100 Hz stereo 16-bit, cut into refresh ticks.
#pragma once
#include <cstdint>

constexpr int32_t audioRate = 44100;
constexpr int32_t samplesPerTick = 735;  // 44,100 / 60: one refresh of the show's clock
