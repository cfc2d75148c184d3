// The per-frame time step every timeline part takes from the music clock.
#include "control/timeline.h"

float timeStep(int32_t elapsed, int32_t previousElapsed, double factor)
{
    // The difference wraps like the 32-bit counter it comes from; a negative step is dropped.
    const int32_t difference =
        static_cast<int32_t>(static_cast<uint32_t>(elapsed) - static_cast<uint32_t>(previousElapsed));
    const float step = static_cast<float>(static_cast<double>(difference) * factor * (1.0 / 65536.0));
    return step < 0.0f ? 0.0f : step;
}
