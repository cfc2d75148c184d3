// Full-screen 2D effects: the interference pattern, blends, fades and clears, drawn in bands.
#pragma once
#include <cstdint>

// Sets every pixel of a frame-sized buffer to 0.
void clearFrame(uint32_t* frame);
void blendFrames(uint32_t* destination, const uint32_t* first, const uint32_t* second, int32_t level);
void fadeFrame(uint32_t* frame, int32_t level);
void drawInterference(int32_t phaseA, int32_t phaseB, int32_t phaseC, int32_t phaseD);
