// The small per-frame rules the timeline parts are made of, each with its own rounding.
#pragma once
#include <cstdint>

// Every pixel's channels halved with truncation.
void halveFrame(uint32_t* frame, int32_t count);
// Top of credit line i before its jitter, for the current screen height.
int32_t creditBaseY(uint32_t index);
// A phase moved by rate x step with the fraction dropped.
int32_t advancePhase(int32_t phase, float rate, float frameStep);
// The flash after a frame's fall: 0 before wordsGone's position and from the finale's, never
// negative.
float fallenFlashLevel(float flashLevel, float frameStep, int32_t position);
// The fade after a frame: it falls by step / 7 from fadeStarts' position on, never below 0.
float fallenFadeLevel(float fadeLevel, float frameStep, int32_t position);
