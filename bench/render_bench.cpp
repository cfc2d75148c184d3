// The renderer's hot paths: the textured filler at three sizes, glow sprites, lens flares, and
// whole objects of the embedded scenes through the mesh pipeline.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "control/startup.h"
#include "core/arena.h"
#include "render/glow.h"
#include "render/mesh_pipeline.h"
#include "render/screen_vertex.h"
#include "render/triangle_filler.h"
#include "scene/scene_update.h"
#include "video/display.h"

namespace {

// A static flag makes the set-up run on the first call alone. Each benchmark here calls it before
// its timed loop, since the buffers and texture slots it uses must exist by then and the cost must
// stay out of the timing.
void prepareOnce()
{
    static bool prepared = false;
    if (prepared) return;
    describeScreen(320, 240);
    prepareShowData();
    prepared = true;
}

ScreenVertex corner(float x, float y, float z, float u, float v)
{
    ScreenVertex vertex{};
    vertex.x = x;
    vertex.y = y;
    vertex.z = z;
    vertex.u = u;
    vertex.v = v;
    return vertex;
}

// Counts by depth: the buffer is zeroed, the triangle filled once, and each entry that is no
// longer zero is one covered pixel. The depths stay behind afterwards, so a timed loop that
// follows starts over them.
int64_t drawnPixelsOf(const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c)
{
    std::fill(depthBuffer, depthBuffer + pixelCount, 0u);
    fillTexturedTriangle(a, b, c, textureBank[0]);
    int64_t count = 0;
    for (int32_t i = 0; i < pixelCount; ++i) count += depthBuffer[i] != 0;
    return count;
}

// A slanted triangle of the given extent, its depth growing from left to right so every span
// has a real perspective division.
void BM_FillTexturedTriangle(benchmark::State& state)
{
    prepareOnce();
    const float size = static_cast<float>(state.range(0));
    const ScreenVertex a = corner(3.3f, 2.7f, 20.0f, 0.0f, 0.0f);
    // The corners scale with size from a fixed first corner: size 60 puts this one near (21.3,
    // 45.9) and the next near (81.3, 14.7). At 230, the largest size registered, they reach x =
    // 302.3 and y = 168.3, still inside 320 x 240.
    const ScreenVertex b = corner(3.3f + size * 0.3f, 2.7f + size * 0.72f, 30.0f, 40.0f, 200.0f);
    const ScreenVertex c = corner(3.3f + size * 1.3f, 2.7f + size * 0.2f, 60.0f, 300.0f, 20.0f);
    // Counted once outside the loop, so neither the clearing nor the scan is timed. The loop does
    // not clear depth again, so its fills meet the depths this call wrote.
    const int64_t pixels = drawnPixelsOf(a, b, c);
    for (auto _ : state) {
        fillTexturedTriangle(a, b, c, textureBank[0]);
        benchmark::ClobberMemory();
    }
    state.counters["pixels/triangle"] = static_cast<double>(pixels);
    // kIsRate divides the total by the elapsed time, so the total must cover all iterations, not
    // one.
    state.counters["pixels/s"] =
        benchmark::Counter(static_cast<double>(pixels * state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FillTexturedTriangle)->Arg(8)->Arg(60)->Arg(230);

// The whole window in two triangles.
void BM_FillScreen(benchmark::State& state)
{
    prepareOnce();
    const ScreenVertex a = corner(2.0f, 2.0f, 10.0f, 0.0f, 0.0f);
    const ScreenVertex b = corner(318.0f, 2.0f, 40.0f, 512.0f, 0.0f);
    const ScreenVertex c = corner(318.0f, 238.0f, 40.0f, 512.0f, 384.0f);
    const ScreenVertex d = corner(2.0f, 238.0f, 10.0f, 0.0f, 384.0f);
    // Both triangles share the diagonal from a to c. Each count clears the depth first, so the
    // second one does not include pixels of the first.
    int64_t pixels = drawnPixelsOf(a, c, b);
    pixels += drawnPixelsOf(a, d, c);
    for (auto _ : state) {
        fillTexturedTriangle(a, c, b, textureBank[0]);
        fillTexturedTriangle(a, d, c, textureBank[0]);
        benchmark::ClobberMemory();
    }
    state.counters["pixels/s"] =
        benchmark::Counter(static_cast<double>(pixels * state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FillScreen);

// Edge lines over a lit frame, so the additions saturate part of the time.
void BM_DrawAdditiveLine(benchmark::State& state)
{
    prepareOnce();
    // Filled once and not between rounds, so each round draws over what the earlier rounds left.
    std::fill(backBuffer, backBuffer + pixelCount, 0x80C040u);
    const ScreenVertex a = corner(3.5f, 5.25f, 20.0f, 10.0f, 3.0f);
    const ScreenVertex b = corner(300.75f, 230.5f, 20.0f, 200.0f, 90.0f);
    for (auto _ : state) {
        drawAdditiveLine(a, b, textureBank[0]);
        // The same line with its ends swapped, so the figure covers both drawing directions.
        drawAdditiveLine(b, a, textureBank[0]);
        benchmark::ClobberMemory();
    }
    // One round is two lines of 297 pixels, 594 in all. The 297 is the whole part of the longer
    // extent, 300.75 - 3.5 = 297.25 across, against 225.25 down.
    state.counters["pixels/s"] =
        benchmark::Counter(static_cast<double>(2 * 297 * state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DrawAdditiveLine);

void BM_DrawGlowSprite(benchmark::State& state)
{
    prepareOnce();
    setDefaultClipWindow();
    const int32_t radius = static_cast<int32_t>(state.range(0));
    // The depth stays zero everywhere, so nothing lies in front of the sprite in any round.
    std::fill(depthBuffer, depthBuffer + pixelCount, 0u);
    for (auto _ : state) {
        drawGlowSprite(160, 120, 40, radius, 63, textureBank[5]);
        benchmark::ClobberMemory();
    }
    // The rate counts the sprite's whole bounding square: radius 6 gives 13 x 13 = 169 pixels,
    // radius 110 gives 221 x 221 = 48,841. Centred at (160, 120), even the largest spans rows 10
    // to 230 and is not cut by the frame.
    const int64_t side = 2 * radius + 1;
    state.counters["pixels/s"] =
        benchmark::Counter(static_cast<double>(side * side * state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DrawGlowSprite)->Arg(6)->Arg(40)->Arg(110);

// An uncovered light off centre at the flight part's flare size.
void BM_DrawLensFlare(benchmark::State& state)
{
    prepareOnce();
    setDefaultClipWindow();
    // The two sizes registered are the ones the parts set at a width of 320: 320 >> 2 = 80 in the
    // finale and 320 >> 1 = 160 in the flight.
    renderSettings.flareScale = static_cast<int32_t>(state.range(0));
    std::fill(depthBuffer, depthBuffer + pixelCount, 0u);
    for (auto _ : state) {
        drawLensFlare(100, 80, 30, 31);
        benchmark::ClobberMemory();
    }
    // The settings are shared by all benchmarks here, so the flare size must not carry over into
    // the next one.
    renderSettings.flareScale = 0;
}
BENCHMARK(BM_DrawLensFlare)->Arg(80)->Arg(160);

// Every visible object of a scene at a time well into its part, in a given render mode.
void drawSceneObjects(benchmark::State& state, Scene* scene, float time, RenderMode mode)
{
    prepareOnce();
    setDefaultClipWindow();
    renderSettings.renderMode = mode;
    drawScene(scene, time);  // the camera basis and the placements of this time
    int64_t objects = 0;
    int64_t faces = 0;
    for (auto _ : state) {
        for (int32_t i = 0; i < scene->objectCount; ++i) {
            const SceneObject& object = scene->objects[i];
            // Skipped before the counters, so hidden objects add nothing to either rate.
            if (object.hiddenTrack.hidden) continue;
            drawObject(&object, &object.placement, scene->camera);
            ++objects;
            // Adds the object's full face count: the rate is faces handed to drawObject, whether
            // or not they end up on the screen.
            faces += object.faceCount;
        }
        benchmark::ClobberMemory();
    }
    state.counters["objects/s"] = benchmark::Counter(static_cast<double>(objects), benchmark::Counter::kIsRate);
    state.counters["faces/s"] = benchmark::Counter(static_cast<double>(faces), benchmark::Counter::kIsRate);
    // Puts back the plain mode, so the scene's mode does not reach a benchmark run later.
    renderSettings.renderMode = RenderMode::filled;
}

void BM_DrawObjects_Opening(benchmark::State& state)
{
    drawSceneObjects(state, &openingScene, 900.0f, RenderMode::vertexGlowsAndEdges);
}
void BM_DrawObjects_Flight(benchmark::State& state)
{
    // Edges are on because flightFrame draws in this mode from windowPulse to its end.
    drawSceneObjects(state, &flightScene, 2500.0f, RenderMode::filledWithEdges);
}
void BM_DrawObjects_Finale(benchmark::State& state)
{
    drawSceneObjects(state, &finaleScene, 2500.0f, RenderMode::filled);
}
BENCHMARK(BM_DrawObjects_Opening);
BENCHMARK(BM_DrawObjects_Flight);
BENCHMARK(BM_DrawObjects_Finale);

}  // namespace
