// The music kit's side of the platform layer that the rest of the layer calls.
#pragma once
#include <cstdint>

// Stepped clock: renders exactly 735 x ticks samples, hands them to captureAudio and runs the
// refresh callback once per tick. Called by displayFrameDone after every presented frame.
void musicStepFrame(int32_t ticks);
// Order positions of the loaded module (0 before one is loaded).
int32_t musicOrderCount();
// Stops any audio device or timer still running (before the process ends).
void musicShutdownAudio();
