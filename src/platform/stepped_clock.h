// The stepped clock of capture runs: music and refresh ticks advance with presented frames.
#pragma once
#include <cstdint>

// Arms the clock once the refresh callback is installed; frames presented before do nothing.
// The sample buffer is sized here for ticksPerFrame ticks.
bool steppedClockArm(int32_t ticksPerFrame);
void steppedClockDisarm();
