// The stepped clock: each presented frame renders exactly 735 samples per tick, hands them to the
// capture and runs the refresh callback once per tick, so a capture never depends on real time.
#include "platform/stepped_clock.h"

#include <cstdio>
#include <cstdlib>

#include "platform/audio_stream.h"
#include "platform/capture.h"
#include "platform/music_backend.h"
#include "platform/options.h"
#include "platform/platform.h"

namespace {
// A stepped run whose music loops or stops would capture for ever: it ends with this code instead.
constexpr int loopExitCode = 3;

struct SteppedClock {
    bool armed = false;
    int16_t* samples = nullptr;
    int32_t capacityTicks = 0;
};

SteppedClock clock;

void endIfLooped()
{
    if (audioStreamEnded()) {
        std::fprintf(stderr,
                     "glimmora: the music stopped at order position %d before the show ended; the run stops "
                     "here instead of capturing silence\n",
                     audioStreamPlayState().songPosition);
        platformExit(loopExitCode);
    }
    int32_t from = 0;
    int32_t to = 0;
    if (!audioStreamLooped(&from, &to)) return;
    std::fprintf(stderr,
                 "glimmora: the music went back from order position %d to %d before the show ended; "
                 "the module is too short for the show, so the run stops here\n",
                 from, to);
    platformExit(loopExitCode);
}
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
    // A real-time run fast-forwards on this clock too; there the player may go round freely.
    if (platformOptions.stepped) endIfLooped();
}
