// The finale: the scene with motion trails up to position 20, edge lines from 21 into 23, texts
// from 25 and a fade to black from 26.

#include "control/music_clock.h"
#include "control/random.h"
#include "control/show_state.h"
#include "control/startup.h"
#include "control/timeline.h"
#include "control/timeline_steps.h"
#include "core/arena.h"
#include "core/arithmetic.h"
#include "core/band_pool.h"
#include "core/pixel_pairs.h"
#include "core/texture_slots.h"
#include "fx/effects.h"
#include "fx/font.h"
#include "render/glow.h"
#include "render/screen_vertex.h"
#include "scene/scene_update.h"
#include "video/display.h"
#include "video/present.h"

namespace {
struct Text {
    const char* text;
    int32_t x, y, shift;
};
// The last two entries repeat the two before them. Each takes its own jitter, so those words are
// drawn twice a frame, usually a little apart.
const Text texts[6] = {
    {"quorvex", 100, 70, 1},    {"dalmeno", 80, 110, 1},    {"the cobalts", 40, 50, 3},
    {"at zephyr", 120, 130, 3}, {"the cobalts", 40, 50, 3}, {"at zephyr", 120, 130, 3},
};

constexpr int32_t endPosition = showCues[finaleCue].endPosition;

// Both the trail and the frame become the average of the two; halving each channel before the
// sum keeps it from carrying into the next channel.
struct TrailDraw {
    uint32_t* trail;
    uint32_t* frame;
};

// The mix goes back into both buffers, so a past frame's share halves with each new one: 1/2 for
// the newest, then 1/4, 1/8 and so on.
void mixTrailRows(const TrailDraw& draw, int32_t rowBegin, int32_t rowEnd)
{
    int32_t begin = 0, end = 0;
    bandPixels(pixelCount, rowBegin, rowEnd, &begin, &end);
    uint32_t* const trail = draw.trail;
    uint32_t* const frame = draw.frame;
    int32_t i = begin;
    for (; i + 1 < end; i += 2) {
        const uint64_t mixed = halvedPair(loadPixelPair(trail + i)) + halvedPair(loadPixelPair(frame + i));
        storePixelPair(trail + i, mixed);
        storePixelPair(frame + i, mixed);
    }
    // An odd count leaves one pixel over. The mask drops the bit each channel receives from the
    // one above, and the top byte too: channels 0xFF and 0x01 give 127 + 0 = 127.
    if (i < end) {
        const uint32_t mixed = ((trail[i] >> 1) & 0x7F7F7F) + ((frame[i] >> 1) & 0x7F7F7F);
        trail[i] = mixed;
        frame[i] = mixed;
    }
}

void mixTrail() { drawInBands<TrailDraw, mixTrailRows>(TrailDraw{trailBuffer, backBuffer}, 0, screenHeight - 1); }

// The jitter is drawn even when pixels is false, y before x, so a hidden frame takes the same
// random numbers as a shown one and later frames get the same positions.
void drawTexts(bool pixels)
{
    for (const Text& text : texts) {
        const int32_t y = scaledLength(text.y + jitter(2));
        const int32_t x = frameColumn(scaledLength(text.x + jitter(2)));
        if (pixels) drawText(text.text, &textFont, text.shift, x, y);
    }
}

bool edgeLinesWanted()
{
    // Row 30 of position 23 still has edge lines, row 31 does not.
    return reached(trailGone, songPosition, patternRow) && !reached(edgesGone, songPosition, patternRow);
}
}  // namespace

bool finaleBegin()
{
    FinaleState& finale = showState.finale;
    RenderSettings& render = showState.render;
    finale = FinaleState{};
    render.renderMode = RenderMode::filled;
    // The flight leaves its letterbox closed in the shared render settings; without this reset the
    // scene would be clipped away.
    setDefaultClipWindow(&render);
    render.flareScale = fourThreeWidth() >> 2;
    // From here on faces that name texture 1 show what slot 2 held, and the other way round.
    applyTextureExchange(true);
    // Taken last, so the first frame's step does not include time from before the finale.
    readClock(&showState.clock.previousElapsed);
    return songPosition < endPosition;
}

bool finaleFrame()
{
    FinaleState& finale = showState.finale;
    RenderSettings& render = showState.render;
    const bool pixels = framePixelsWanted(finaleCue);
    if (pixels) {
        clearFrame(backBuffer);
        clearFrame(depthBuffer);
    }
    // Position and row are those of the previous clock read; this frame's own read comes after it
    // is presented.
    render.renderMode = edgeLinesWanted() ? RenderMode::filledWithEdges : RenderMode::filled;
    if (pixels)
        drawScene(&finaleScene, finale.sceneTime, render);
    else
        updateScene(&finaleScene, finale.sceneTime);
    if (pixels && !reached(trailGone, songPosition, patternRow)) mixTrail();
    if (reached(textsShown, songPosition, patternRow)) drawTexts(pixels);
    // Skipped at full level, where a fade would only cost the low bits. The level is truncated, so
    // 62.9 fades at 62.
    if (pixels && finale.fadeLevel < 63.0f) fadeFrame(backBuffer, truncToInt(finale.fadeLevel));
    if (pixels)
        presentFrame(backBuffer);
    else
        passUnseenFrame(backBuffer);
    int32_t elapsed = 0;
    readClock(&elapsed);
    const float frameStep = timeStep(elapsed, showState.clock.previousElapsed, 50.0);
    finale.fadeLevel = fallenFadeLevel(finale.fadeLevel, frameStep, songPosition);
    finale.sceneTime = finale.sceneTime + frameStep;
    showState.clock.previousElapsed = elapsed;
    // Whichever comes first ends the part: position 28 or a fade level of 0.
    return songPosition < endPosition && finale.fadeLevel > 0.0f;
}

void finalePart()
{
    if (!finaleBegin()) return;
    while (finaleFrame()) {}
}
