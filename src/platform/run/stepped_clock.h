// The stepped clock of capture runs: music and refresh ticks advance with presented frames.
#pragma once
#include <cstdint>

// Arms the clock once the refresh callback is installed; frames presented before do nothing.
// The sample buffer is sized here for ticksPerFrame ticks.
bool steppedClockArm(int32_t ticksPerFrame);
void steppedClockDisarm();
// Renders exactly 735 x ticks samples, hands them to captureAudio and runs the refresh callback
// once per tick. Called by displayFrameDone after every presented frame.
void musicStepFrame(int32_t ticks);
