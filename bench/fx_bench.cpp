// The per-frame 2D work: interference, blends, fades and text, at 320 x 240.
#include <benchmark/benchmark.h>

#include "core/arena.h"
#include "data/embedded_data.h"
#include "fx/effects.h"
#include "fx/font.h"
#include "fx/lookup_tables.h"
#include "fx/palette_image.h"
#include "fx/textures.h"
#include "video/display.h"

namespace {
// The arena, textures and font as start-up leaves them, built once for all benchmarks here.
void prepareShow()
{
    static bool prepared = false;
    if (prepared) return;
    describeScreen(320, 240);
    buildArena();
    buildLookupTables();
    prepareTextures();
    buildFont(paletteImagePixels(fontImage), paletteImagePalette(fontImage), paletteImageWidth(fontImage),
              paletteImageHeight(fontImage), &textFont, embeddedFontFirstCode);
    prepared = true;
}

void setFrameProcessed(benchmark::State& state)
{
    state.SetItemsProcessed(state.iterations() * pixelCount);
    state.SetBytesProcessed(state.iterations() * frameBytes);
}
}  // namespace

static void drawInterferenceFrame(benchmark::State& state)
{
    prepareShow();
    int32_t phase = 0;
    for (auto _ : state) {
        drawInterference(phase, 10 + 2 * phase, 90 + phase, 190 + phase);
        ++phase;
        benchmark::ClobberMemory();
    }
    setFrameProcessed(state);
}
BENCHMARK(drawInterferenceFrame);

static void blendFramesTowardsBackground(benchmark::State& state)
{
    prepareShow();
    drawInterference(0, 10, 90, 190);
    for (auto _ : state) {
        blendFrames(backBuffer, backgroundBuffer, backBuffer, 40);
        benchmark::ClobberMemory();
    }
    setFrameProcessed(state);
}
BENCHMARK(blendFramesTowardsBackground);

static void fadeFrameInPlace(benchmark::State& state)
{
    prepareShow();
    for (int32_t i = 0; i < pixelCount; ++i) backBuffer[i] = backgroundBuffer[i];
    for (auto _ : state) {
        // Level 63 keeps the picture (apart from its two low bits), so every round fades the same.
        fadeFrame(backBuffer, 63);
        benchmark::ClobberMemory();
    }
    setFrameProcessed(state);
}
BENCHMARK(fadeFrameInPlace);

static void drawTextLine(benchmark::State& state)
{
    prepareShow();
    for (auto _ : state) {
        drawText("the original source of light", &textFont, 3, 10, 95);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 28);
}
BENCHMARK(drawTextLine);
