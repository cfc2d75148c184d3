// Frame presentation in every display form: one 320 x 240 frame (320 x 200 for the planar form)
// converted into display memory.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/machine/display_test_hooks.h"
#include "video/display.h"
#include "video/present.h"

namespace {
// Multiplying the index by an odd constant and keeping the low 24 bits gives every pixel of the
// frame a different value, so no conversion meets a flat or repeating picture. Pixel 0 is 0 and
// pixel 1 is 0x3779B1.
std::vector<uint32_t> testFrame(int32_t pixels)
{
    std::vector<uint32_t> frame(static_cast<size_t>(pixels));
    for (size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<uint32_t>(i * 2654435761u) & 0xFFFFFF;
    return frame;
}

void presentLinear(benchmark::State& state, int32_t depth, void (*present)(const uint32_t*))
{
    describeScreen(320, 240);
    displayDepth = depth;
    // Depth 15 takes two bytes a pixel just as 16 does, so a line is 640 bytes for both and 1,280
    // at depth 32.
    bytesPerScanLine = 320 * (depth == 32 ? 4 : 2);
    std::vector<uint8_t> surface(static_cast<size_t>(bytesPerScanLine) * 240);
    displaySurface = surface.data();
    const std::vector<uint32_t> frame = testFrame(pixelCount);
    for (auto _ : state) {
        present(frame.data());
        benchmark::DoNotOptimize(surface.data());
    }
    state.SetItemsProcessed(state.iterations() * pixelCount);
}
}  // namespace

static void present32Frame(benchmark::State& state) { presentLinear(state, 32, present32); }
static void present16Frame(benchmark::State& state) { presentLinear(state, 16, present16); }
static void present15Frame(benchmark::State& state) { presentLinear(state, 15, present15); }
BENCHMARK(present32Frame);
BENCHMARK(present16Frame);
BENCHMARK(present15Frame);

static void presentPlanarFrame(benchmark::State& state)
{
    displayInstallNoVbe();
    // The mode is set before the frame is made, because testFrame is sized from pixelCount.
    setPlanarMode();
    const std::vector<uint32_t> frame = testFrame(pixelCount);
    for (auto _ : state) presentPlanar(frame.data());
    state.SetItemsProcessed(state.iterations() * pixelCount);
    // Undoes displayInstallNoVbe, so benchmarks run later in this process find the default modes
    // again.
    displayRestoreDefaultModes();
}
BENCHMARK(presentPlanarFrame);
