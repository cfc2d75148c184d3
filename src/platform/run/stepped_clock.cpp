// The stepped clock: each presented frame renders exactly 735 samples per tick, hands them to the
// capture and runs the refresh callback once per tick, so a capture never depends on real time.
#include "platform/run/stepped_clock.h"

#include <cstdlib>

#include "platform/music/audio_stream.h"
#include "platform/music/music_backend.h"
#include "platform/run/capture.h"
#include "platform/run/run_backend.h"

namespace {
struct SteppedClock {
    bool armed = false;
    int16_t* samples = nullptr;
    int32_t capacityTicks = 0;
};

SteppedClock clock;
}  // namespace

bool steppedClockArm(int32_t ticksPerFrame)
{
    steppedClockDisarm();
    clock.capacityTicks = ticksPerFrame > 0 ? ticksPerFrame : 1;
    clock.samples = static_cast<int16_t*>(
        std::malloc(static_cast<size_t>(clock.capacityTicks) * samplesPerTick * 2 * sizeof(int16_t)));
    clock.armed = clock.samples != nullptr;
    return clock.armed;
}

void steppedClockDisarm()
{
    std::free(clock.samples);
    clock = SteppedClock{};
}

void musicStepFrame(int32_t ticks)
{
    if (!clock.armed) return;
    while (ticks > 0) {
        const int32_t piece = ticks < clock.capacityTicks ? ticks : clock.capacityTicks;
        audioStreamRender(clock.samples, piece * samplesPerTick);
        captureAudio(clock.samples, piece * samplesPerTick);
        ticks -= piece;
    }
    runBackend().musicStepped();
}
