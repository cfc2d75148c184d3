// Drawing in bands: every primitive drawn on N threads gives the frame, depth buffer and display
// memory that one thread gives, also where a band edge cuts through it, with bands of one row and
// with more threads than rows.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include "control/timeline_steps.h"
#include "core/arena.h"
#include "core/band_pool.h"
#include "core/display_description.h"
#include "core/texture_slots.h"
#include "data/embedded_data.h"
#include "fx/effects.h"
#include "fx/font.h"
#include "fx/lookup_tables.h"
#include "fx/palette_image.h"
#include "render/glow.h"
#include "render/screen_vertex.h"
#include "render/triangle_filler.h"
#include "support/screen_vertices.h"
#include "video/present.h"

namespace {

// Texels that differ from their neighbours in every channel, so that a texture coordinate off by
// one anywhere shows in the frame.
void fillTextures()
{
    for (uint32_t slot = 0; slot < textureSlotCount; ++slot) {
        uint32_t state = 0x9E3779B9u * (slot + 1);
        for (uint32_t i = 0; i < textureSlotTexels; ++i) {
            state = state * 1664525u + 1013904223u;
            textureBank[slot][i] = (state >> 8) & 0xFFFFFF;
        }
    }
}

struct Result {
    std::vector<uint32_t> frame;
    std::vector<uint32_t> depth;
    std::vector<uint8_t> display;
};

constexpr int32_t displayPitchGap = 12;

// Draws on `threads` threads in a fresh arena of width x height and returns what it left.
Result drawWith(int32_t threads, int32_t width, int32_t height, void (*draw)())
{
    describeScreen(width, height);
    buildArena();
    buildLookupTables();
    setDefaultClipWindow();
    fillTextures();
    buildFont(paletteImagePixels(fontImage), paletteImagePalette(fontImage), paletteImageWidth(fontImage),
              paletteImageHeight(fontImage), &textFont, embeddedFontFirstCode);
    renderSettings.flareScale = width >> 1;
    std::vector<uint8_t> display(static_cast<size_t>(width * 4 + displayPitchGap) * height, 0xA5);
    displaySurface = display.data();
    bytesPerScanLine = width * 4 + displayPitchGap;
    displayDepth = 32;

    startBandPool(threads);
    EXPECT_EQ(bandsAreQueued(), threads > 1);
    draw();
    finishBands();
    stopBandPool();

    Result result;
    result.frame.assign(backBuffer, backBuffer + pixelCount);
    result.depth.assign(depthBuffer, depthBuffer + pixelCount);
    result.display = display;
    displaySurface = nullptr;
    return result;
}

// The first pixel where two results differ, for the message.
std::string firstDifference(const Result& a, const Result& b, int32_t width)
{
    for (size_t i = 0; i < a.frame.size(); ++i)
        if (a.frame[i] != b.frame[i])
            return "frame differs first at x " + std::to_string(i % width) + " y " + std::to_string(i / width);
    for (size_t i = 0; i < a.depth.size(); ++i)
        if (a.depth[i] != b.depth[i])
            return "depth differs first at x " + std::to_string(i % width) + " y " + std::to_string(i / width);
    if (a.display != b.display) return "display memory differs";
    return "";
}

void expectSameOnAnyThreads(const char* name, int32_t width, int32_t height, void (*draw)(),
                            std::initializer_list<int32_t> threadCounts)
{
    SCOPED_TRACE(name);
    const Result alone = drawWith(1, width, height, draw);
    int32_t touched = 0;
    for (uint32_t pixel : alone.frame) touched += pixel != 0;
    EXPECT_GT(touched, 0) << "the case draws nothing";
    for (int32_t threads : threadCounts) {
        const Result banded = drawWith(threads, width, height, draw);
        EXPECT_EQ(firstDifference(alone, banded, width), "") << threads << " threads";
    }
}

// Each kind of primitive crossing the edges of the bands of 2, 3, 7 and 16 threads in a frame of
// 200 or 240 rows, in an order where each depends on what was drawn before it.
void drawTriangles()
{
    const uint32_t* texture = textureBank[pictureASlot];
    // A large triangle over most rows, a nearer one across it (depth test), a sliver one row high.
    fillTexturedTriangle(screenVertex(10.5f, 3.2f, 200.0f, 0.0f, 0.0f),
                         screenVertex(300.7f, 90.4f, 150.0f, 255.0f, 30.0f),
                         screenVertex(40.1f, 196.9f, 100.0f, 20.0f, 255.0f), texture);
    fillTexturedTriangle(screenVertex(150.5f, 20.5f, 60.0f, 0.0f, 0.0f),
                         screenVertex(250.3f, 190.6f, 60.0f, 128.0f, 0.0f),
                         screenVertex(100.2f, 180.1f, 500.0f, 0.0f, 200.0f), textureBank[pictureBSlot]);
    fillTexturedTriangle(screenVertex(5.5f, 119.6f, 80.0f), screenVertex(315.5f, 120.2f, 80.0f),
                         screenVertex(5.5f, 120.4f, 80.0f), texture);
}

void drawLines()
{
    // Down, up, flat, steep and over each other (their sums saturate in order).
    const uint32_t* lineTexture = textureBank[edgeLineSlot];
    drawAdditiveLine(screenVertex(3.5f, 2.5f, 1.0f, 0.0f, 0.0f), screenVertex(316.5f, 197.5f, 1.0f, 255.0f, 255.0f),
                     lineTexture);
    drawAdditiveLine(screenVertex(300.2f, 190.7f, 1.0f, 9.0f, 1.0f), screenVertex(20.9f, 4.1f, 1.0f, 100.0f, 50.0f),
                     lineTexture);
    drawAdditiveLine(screenVertex(2.5f, 80.0f, 1.0f), screenVertex(317.5f, 80.0f, 1.0f, 200.0f, 7.0f), lineTexture);
    drawAdditiveLine(screenVertex(160.5f, 2.5f, 1.0f), screenVertex(161.5f, 197.5f, 1.0f, 3.0f, 250.0f), lineTexture);
    drawAdditiveLine(screenVertex(3.5f, 2.5f, 1.0f, 5.0f, 5.0f), screenVertex(316.5f, 197.5f, 1.0f, 60.0f, 90.0f),
                     lineTexture);
    // Far outside the frame: the 16.16 rows wrap, and each band must find the same points.
    drawAdditiveLine(screenVertex(100.5f, 40000.0f, 1.0f), screenVertex(120.5f, -40000.0f, 1.0f), lineTexture);
}

void drawGlowsOverTriangles()
{
    drawTriangles();
    // Behind and in front of the triangles, single and stacked.
    drawGlowSprite(160, 100, 100, 90, 63, textureBank[lightGlowSlot]);
    drawGlowSprite(20, 30, 2, 25, 40, textureBank[redRingSlot]);
    drawStackedGlowSprites(280, 170, 5, 50, 20, textureBank[vertexGlowSlot], 5);
}

void drawTexts()
{
    drawText("glimmora", &textFont, 1, 10, 60);
    // Cut by the frame's bottom edge.
    drawText("the cobalts", &textFont, 3, 100, 175);
}

void drawLightsBehindATriangle()
{
    drawTriangles();
    // Half behind the near triangle: the flare waits on the visibility the bands count.
    drawLightGlow(20.0f, 9.0f, 90.0f, 40.0f);
    drawLightGlow(-0.9f, -0.6f, 30.0f, 30.0f);
    drawGlowSprite(100, 100, 1, 60, 63, textureBank[spotSlot]);
}

void drawEffectsAndPresent()
{
    drawTriangles();
    drawLines();
    blendFrames(backBuffer, backgroundBuffer, backBuffer, 21);
    fadeFrame(backBuffer, 50);
    halveFrame(backBuffer, pixelCount);
    drawTexts();
    present32(backBuffer);
}

// The interference pattern over the whole frame, the text on it, a clear of the depth buffer.
void drawPatternAndClears()
{
    drawInterference(17, -5, 400, 1023);
    drawText("source", &textFont, 3, 50, 100);
    clearFrame(depthBuffer);
    fillTexturedTriangle(screenVertex(10.5f, 10.5f, 50.0f), screenVertex(200.5f, 50.5f, 50.0f),
                         screenVertex(30.5f, 200.5f, 50.0f), textureBank[pictureASlot]);
    present32(backBuffer);
}

// For frames of a few rows: the same kinds of primitive, each over every row.
void drawAcrossAFewRows()
{
    const float bottom = static_cast<float>(screenHeight) - 0.6f;
    fillTexturedTriangle(screenVertex(2.5f, 0.2f, 90.0f), screenVertex(300.5f, bottom * 0.5f, 60.0f, 255.0f, 9.0f),
                         screenVertex(20.5f, bottom, 30.0f, 0.0f, 255.0f), textureBank[pictureASlot]);
    drawAdditiveLine(screenVertex(1.5f, 0.5f, 1.0f), screenVertex(318.5f, bottom, 1.0f, 90.0f, 90.0f),
                     textureBank[edgeLineSlot]);
    renderSettings.clipTop = 0.0f;
    renderSettings.clipBottom = static_cast<float>(screenHeight - 1);
    drawGlowSprite(150, screenHeight / 2, 50, 40, 63, textureBank[lightGlowSlot]);
    drawText("glimmora", &textFont, 1, 40, -20);
    fadeFrame(backBuffer, 40);
    present32(backBuffer);
}

}  // namespace

TEST(BandCut, EveryRowInOneBandInOrderAsEvenAsWholeRowsAllow)
{
    const struct {
        int32_t threads, height, bands;
    } cases[] = {
        {1, 240, 1}, {2, 240, 2}, {3, 240, 3}, {7, 240, 7}, {16, 240, 16}, {16, 200, 16},
        {7, 7, 7},   {16, 5, 5},  {3, 1, 1},   {256, 2880, 256},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.threads) + " threads, " + std::to_string(c.height) + " rows");
        const int32_t bands = bandCount(c.threads, c.height);
        EXPECT_EQ(bands, c.bands);
        int32_t next = 0;
        for (int32_t band = 0; band < bands; ++band) {
            int32_t begin = -1, end = -1;
            bandRows(band, bands, c.height, &begin, &end);
            EXPECT_EQ(begin, next);
            EXPECT_GE(end - begin, c.height / bands);
            EXPECT_LE(end - begin, c.height / bands + 1);
            next = end;
        }
        EXPECT_EQ(next, c.height);
    }
}

TEST(BandCut, PixelsOfABandAndWhatLiesPastTheLastRow)
{
    describeScreen(10, 4);
    const struct {
        int32_t count, rowBegin, rowEnd, begin, end;
    } cases[] = {
        {40, 0, 2, 0, 20},  {40, 2, 4, 20, 40},  // the frame's own pixels
        {45, 2, 4, 20, 45},                      // the last band takes the rest
        {15, 2, 4, 15, 15}, {15, 0, 2, 0, 15},   // fewer pixels than the frame
    };
    for (const auto& c : cases) {
        int32_t begin = -1, end = -1;
        bandPixels(c.count, c.rowBegin, c.rowEnd, &begin, &end);
        EXPECT_EQ(begin, c.begin) << c.count << " " << c.rowBegin;
        EXPECT_EQ(end, c.end) << c.count << " " << c.rowBegin;
    }
}

// The next epoch's cut moves rows from the bands that took long to those that did not, half way,
// and stays a cut: every row in one band, in order, each band at least one row.
TEST(BandCut, RowsMoveHalfWayFromSlowBandsToQuickOnes)
{
    const struct {
        const char* name;
        std::vector<int32_t> edges;
        std::vector<int64_t> times;
        std::vector<int32_t> next;
    } cases[] = {
        {"even times keep the cut", {0, 60, 120, 180, 240}, {5, 5, 5, 5}, {0, 60, 120, 180, 240}},
        {"no time at all keeps it too", {0, 60, 120, 180, 240}, {0, 0, 0, 0}, {0, 60, 120, 180, 240}},
        // Band 1 took three times as long, 6000 in all: the shares of 1500 end at rows 70, 100
        // and 150 (the time spread evenly over each band's rows), taken half way from 60, 120, 180.
        {"a slow band gives rows away", {0, 60, 120, 180, 240}, {1000, 3000, 1000, 1000}, {0, 65, 110, 165, 240}},
        // Shares of 902 / 3 end 26 and 53 rows into the last band: half way from 80 and 160.
        {"all of the time in the last band", {0, 80, 160, 240}, {0, 0, 900}, {0, 133, 187, 240}},
        {"one row a band stays so", {0, 1, 2, 3}, {1, 100, 1}, {0, 1, 2, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int32_t bands = static_cast<int32_t>(c.times.size());
        std::vector<int32_t> next(bands + 1, -1);
        balancedBandEdges(c.edges.data(), c.times.data(), bands, next.data());
        EXPECT_EQ(next, c.next);
        for (int32_t b = 0; b < bands; ++b) EXPECT_LT(next[b], next[b + 1]);
    }
}

TEST(BandedDrawing, EveryPrimitiveAcrossBandEdgesAsOnOneThread)
{
    const struct {
        const char* name;
        void (*draw)();
    } cases[] = {
        {"triangles", drawTriangles},
        {"lines", drawLines},
        {"glows", drawGlowsOverTriangles},
        {"text", drawTexts},
        {"lights and their flares", drawLightsBehindATriangle},
        {"effects and presentation", drawEffectsAndPresent},
        {"pattern and clears", drawPatternAndClears},
    };
    for (const auto& c : cases) {
        expectSameOnAnyThreads(c.name, 320, 240, c.draw, {2, 3, 7, 16});
        // The planar form's 320 x 200 frame.
        expectSameOnAnyThreads(c.name, 320, 200, c.draw, {3, 16});
    }
}

TEST(BandedDrawing, LightsMeasuredTogetherDrawAsOneByOne)
{
    // A scene measures all its lights before it draws their glows and flares; overlapping lights,
    // part behind a triangle, give the picture of drawing each light in turn.
    auto oneByOne = [] {
        drawTriangles();
        drawLightGlow(20.0f, 9.0f, 90.0f, 40.0f);
        drawLightGlow(30.0f, 0.0f, 80.0f, 60.0f);
        drawLightGlow(-0.9f, -0.6f, 30.0f, 30.0f);
    };
    auto together = [] {
        drawTriangles();
        reserveLightRecords(3);
        MeasuredLight lights[3];
        measureLightGlow(20.0f, 9.0f, 90.0f, 40.0f, &lights[0]);
        measureLightGlow(30.0f, 0.0f, 80.0f, 60.0f, &lights[1]);
        measureLightGlow(-0.9f, -0.6f, 30.0f, 30.0f, &lights[2]);
        for (const MeasuredLight& light : lights) drawMeasuredLight(light);
    };
    const Result alone = drawWith(1, 320, 240, oneByOne);
    for (int32_t threads : {1, 2, 5}) {
        const Result banded = drawWith(threads, 320, 240, together);
        EXPECT_EQ(firstDifference(alone, banded, 320), "") << threads << " threads";
    }
    // The lights draw: without them the picture differs.
    EXPECT_NE(firstDifference(alone, drawWith(1, 320, 240, drawTriangles), 320), "");
}

TEST(BandedDrawing, BandsOfOneRowAndMoreThreadsThanRows)
{
    expectSameOnAnyThreads("one row a band", 320, 7, drawAcrossAFewRows, {7});
    expectSameOnAnyThreads("more threads than rows", 320, 5, drawAcrossAFewRows, {16});
    expectSameOnAnyThreads("a frame of one row", 320, 1, drawAcrossAFewRows, {3});
}

TEST(BandedDrawing, AFullQueueIsFinishedPartWayWithTheSamePicture)
{
    // More records than the queue holds: it is run part way through, in order.
    expectSameOnAnyThreads(
        "forty thousand glows", 320, 240,
        [] {
            for (int32_t i = 0; i < 40000; ++i)
                drawGlowSprite((i * 37) % 320, (i * 91) % 240, 10, 6 + i % 9, 1 + i % 60, textureBank[spotSlot]);
        },
        {4});
}

TEST(BandedDrawing, OneThreadDrawsAtOnceAndQueuesNothing)
{
    describeScreen(320, 240);
    buildArena();
    buildLookupTables();
    setDefaultClipWindow();
    startBandPool(1);
    EXPECT_EQ(bandThreadCount(), 1);
    EXPECT_FALSE(bandsAreQueued());
    drawGlowSprite(160, 120, 10, 20, 63, textureBank[spotSlot]);
    // No finishBands: the pixels are there already.
    fillTextures();
    drawGlowSprite(160, 120, 10, 20, 63, textureBank[spotSlot]);
    int32_t touched = 0;
    for (int32_t i = 0; i < pixelCount; ++i) touched += backBuffer[i] != 0;
    EXPECT_GT(touched, 0);
}

// A reader beside the bands (the digest of a shown frame) sees the frame as it was shown: while the
// frame's buffers are lent, no band draws and finishBands waits; once they are back the drawing
// goes on.
TEST(FrameLoan, NothingIsDrawnUntilTheBuffersAreBack)
{
    for (const int32_t threads : {2, 4}) {
        SCOPED_TRACE(threads);
        describeScreen(320, 240);
        buildArena();
        startBandPool(threads);
        for (int32_t i = 0; i < pixelCount; ++i) backBuffer[i] = 0x123456;
        lendFrameBuffers();
        std::atomic<bool> returned{false};
        int32_t changedWhileLent = -1;
        std::thread reader([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            changedWhileLent = 0;
            for (int32_t i = 0; i < pixelCount; ++i) changedWhileLent += backBuffer[i] != 0x123456;
            returned = true;
            returnFrameBuffers();
        });
        clearInBands(backBuffer, pixelCount);
        finishBands();
        EXPECT_TRUE(returned.load());
        reader.join();
        EXPECT_EQ(changedWhileLent, 0);
        int32_t cleared = 0;
        for (int32_t i = 0; i < pixelCount; ++i) cleared += backBuffer[i] == 0;
        EXPECT_EQ(cleared, pixelCount);
        stopBandPool();
    }
}

namespace {
struct CountedRun {
    std::atomic<int32_t>* runs;
};

void countRun(const void* record, int32_t, int32_t)
{
    static_cast<const CountedRun*>(record)->runs->fetch_add(1, std::memory_order_relaxed);
}
}  // namespace

// A pool stopped and started again, with another number of threads, runs every band of every
// frame exactly once: the workers of a new pool first see the epoch that stopped the last one, and
// must not take its bands (they would run the new frame's records a second time, or count bands
// that never were and leave finishBands waiting for ever).
TEST(BandPool, APoolStartedAgainRunsEveryBandOnce)
{
    describeScreen(320, 240);
    int32_t wrong = 0;
    for (int32_t round = 0; round < 1000; ++round) {
        const int32_t threads = (round % 3 == 0) ? 7 : (round % 3 == 1 ? 2 : 3);
        startBandPool(threads);
        for (int32_t frame = 0; frame < 3; ++frame) {
            std::atomic<int32_t> runs{0};
            const CountedRun record{&runs};
            queueBandWork(&countRun, &record, sizeof record, 0, screenHeight - 1);
            finishBands();
            if (runs.load() != threads) ++wrong;
        }
        stopBandPool();
    }
    EXPECT_EQ(wrong, 0);
}

namespace {
int64_t workerCpu(int32_t worker) { return bandWorkerCpuNanoseconds(worker); }

// One frame of a record that every band runs once, counted.
int32_t countedFrame()
{
    std::atomic<int32_t> runs{0};
    const CountedRun record{&runs};
    queueBandWork(&countRun, &record, sizeof record, 0, screenHeight - 1);
    finishBands();
    return runs.load();
}
}  // namespace

// Between frames the workers sleep: a pool given no frame for 100 ms costs each of its threads
// under 1 ms of processor time (their own clocks), once the spin after the last frame is over.
TEST(BandPool, WorkersWithNoFrameToDrawSleep)
{
    describeScreen(320, 240);
    ASSERT_EQ(startBandPool(4), 4);
    EXPECT_EQ(countedFrame(), 4);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    int64_t before[4];
    for (int32_t w = 0; w < 4; ++w) before[w] = workerCpu(w);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    for (int32_t w = 0; w < 4; ++w) {
        SCOPED_TRACE(w);
        ASSERT_GE(before[w], 0);
        EXPECT_LT(workerCpu(w) - before[w], 1000000);
    }
    stopBandPool();
}

// A frame that needs fewer threads than the pool holds wakes only their workers: the others are
// never woken and use nothing; on one thread the frame is drawn at once and no worker wakes.
TEST(BandPool, AFrameWakesOnlyTheWorkersItNeeds)
{
    describeScreen(320, 240);
    ASSERT_EQ(startBandPool(6), 6);
    EXPECT_EQ(bandPoolCapacity(), 6);
    for (const int32_t threads : {3, 1, 2}) {
        SCOPED_TRACE(threads);
        setBandThreads(threads);
        EXPECT_EQ(bandThreadCount(), threads);
        EXPECT_EQ(bandsAreQueued(), threads > 1);
        // Workers woken for the last frames may join them late: they settle first.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        uint32_t joined[6];
        int64_t cpu[6];
        for (int32_t w = 0; w < 6; ++w) {
            joined[w] = bandWorkerEpochsJoined(w);
            cpu[w] = workerCpu(w);
        }
        for (int32_t frame = 0; frame < 20; ++frame) {
            if (threads > 1) {
                EXPECT_EQ(countedFrame(), threads);
            } else {
                describeScreen(320, 240);
                buildArena();
                clearInBands(backBuffer, pixelCount);  // at once: nothing queued, nothing to finish
            }
        }
        // The frames' own workers wake, if only after the show's thread has run their bands.
        uint32_t joinedByNeeded = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        while (threads > 1 && joinedByNeeded == 0 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            for (int32_t w = 0; w < threads; ++w) joinedByNeeded += bandWorkerEpochsJoined(w) - joined[w];
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        for (int32_t w = 0; w < 6; ++w) {
            SCOPED_TRACE(w);
            if (w >= threads || threads == 1) {
                EXPECT_EQ(bandWorkerEpochsJoined(w), joined[w]);
                EXPECT_LT(workerCpu(w) - cpu[w], 1000000);
            }
        }
        if (threads > 1) {
            EXPECT_GT(joinedByNeeded, 0u);
        }
    }
    setBandThreads(100);  // no more than the pool holds
    EXPECT_EQ(bandThreadCount(), 6);
    stopBandPool();
}

// A band that no worker takes (every worker held, as by a system that does not schedule them) is
// run by the show's thread: the frame ends within a bound, with every band run once. Run on a
// thread of its own standing in for the show's, so that a pool that waits for the workers fails
// the bound instead of hanging; letting the workers go then ends that frame.
TEST(BandPool, TheShowsThreadRunsTheBandsNoWorkerTakes)
{
    describeScreen(320, 240);
    ASSERT_EQ(startBandPool(3), 3);
    for (int32_t w = 0; w < 3; ++w) holdBandWorker(w, true);
    std::atomic<bool> finished{false};
    int32_t runs = 0;
    std::thread show([&] {
        runs = countedFrame();
        finished = true;
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!finished && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(finished.load()) << "the frame waited for held workers";
    for (int32_t w = 0; w < 3; ++w) holdBandWorker(w, false);
    show.join();
    EXPECT_EQ(runs, 3);
    // Let go, the workers take their bands again.
    EXPECT_EQ(countedFrame(), 3);
    stopBandPool();
}
