// The opening: the wire scene drawn twice a frame through jittered windows over the previous
// frame halved, with the credits at song positions 2 and 3.
#include "control/music_clock.h"
#include "control/random.h"
#include "control/show_state.h"
#include "control/startup.h"
#include "control/timeline.h"
#include "control/timeline_steps.h"
#include "core/arena.h"
#include "fx/effects.h"
#include "fx/font.h"
#include "render/screen_vertex.h"
#include "scene/scene_update.h"
#include "video/display.h"
#include "video/present.h"

namespace {
const char* const credits[5] = {"brisko", "k ran", "tandemo", "quillona", "pallo"};

void jitteredClipWindow(RenderSettings* render)
{
    // One pixel in from each edge and a jitter of up to three more, in pixels of the 320 x 240 grid.
    render->clipLeft = static_cast<float>(scaledLength(1 + jitter(4)));
    render->clipRight = static_cast<float>(screenWidth - scaledLength(1 + jitter(4)));
    render->clipTop = static_cast<float>(scaledLength(1 + jitter(4)));
    render->clipBottom = static_cast<float>(screenHeight - scaledLength(1 + jitter(4)));
    render->nearZ = 5.0f;
}

void drawCredits(bool pixels)
{
    for (uint32_t i = 0; i < 5; ++i) {
        const int32_t y = creditBaseY(i) + scaledLength(jitter(4));
        const int32_t x = frameColumn(scaledLength(170 + jitter(4)));
        if (pixels) drawText(credits[i], &textFont, 2, x, y);
    }
}

constexpr int32_t endPosition = showCues[openingCue].endPosition;
}  // namespace

bool openingBegin()
{
    OpeningState& opening = showState.opening;
    opening = OpeningState{};
    showState.render.renderMode = RenderMode::vertexGlowsAndEdges;
    showState.render.flareScale = fourThreeWidth() >> 2;
    readClock(&showState.clock.previousElapsed);
    clearFrame(backBuffer);
    clearFrame(depthBuffer);
    return songPosition < endPosition;
}

bool openingFrame()
{
    OpeningState& opening = showState.opening;
    const bool pixels = framePixelsWanted(openingCue);
    for (int pass = 0; pass < 2; ++pass) {
        jitteredClipWindow(&showState.render);
        if (pixels)
            drawScene(&openingScene, opening.sceneTime, showState.render);
        else
            updateScene(&openingScene, opening.sceneTime);
    }
    if (reached(creditsShown, songPosition, patternRow) && !reached(creditsGone, songPosition, patternRow))
        drawCredits(pixels);
    if (pixels)
        presentFrame(backBuffer);
    else
        passUnseenFrame(backBuffer);
    // depthBuffer is not cleared between frames: the wires never fill, so nothing reads it.
    if (pixels) halveFrame(backBuffer, pixelCount);
    int32_t elapsed = 0;
    readClock(&elapsed);
    opening.sceneTime = opening.sceneTime + timeStep(elapsed, showState.clock.previousElapsed, 30.0);
    showState.clock.previousElapsed = elapsed;
    return songPosition < endPosition;
}

void openingPart()
{
    if (!openingBegin()) return;
    while (openingFrame()) {}
}
