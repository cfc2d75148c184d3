// The opening: the wire scene drawn twice a frame through jittered windows over the previous
// frame halved, with the credits at song positions 2 and 3.
#include "control/music_clock.h"
#include "control/random.h"
#include "control/startup.h"
#include "control/timeline.h"
#include "control/timeline_steps.h"
#include "core/arena.h"
#include "fx/effects.h"
#include "fx/font.h"
#include "render/glow.h"
#include "render/screen_vertex.h"
#include "scene/scene_update.h"
#include "video/display.h"
#include "video/present.h"

namespace {
const char* const credits[5] = {"brisko", "k ran", "tandemo", "quillona", "pallo"};

void jitteredClipWindow()
{
    // One pixel in from each edge and a jitter of up to three more, in pixels of the 320 x 240 grid.
    clipLeft = static_cast<float>(scaledLength(1 + jitter(4)));
    clipRight = static_cast<float>(screenWidth - scaledLength(1 + jitter(4)));
    clipTop = static_cast<float>(scaledLength(1 + jitter(4)));
    clipBottom = static_cast<float>(screenHeight - scaledLength(1 + jitter(4)));
    nearZ = 5.0f;
}

void drawCredits()
{
    for (uint32_t i = 0; i < 5; ++i) {
        const int32_t y = creditBaseY(i) + scaledLength(jitter(4));
        const int32_t x = scaledLength(170 + jitter(4));
        drawText(credits[i], &textFont, 2, x, y);
    }
}
}  // namespace

void openingPart()
{
    float sceneTime = 200.0f;
    renderMode = RenderMode::vertexGlowsAndEdges;
    flareScale = screenWidth >> 2;
    int32_t previous = 0;
    readClock(&previous);
    clearFrame(backBuffer);
    clearFrame(depthBuffer);
    if (songPosition >= 6) return;
    do {
        jitteredClipWindow();
        drawScene(&openingScene, sceneTime);
        jitteredClipWindow();
        drawScene(&openingScene, sceneTime);
        if (songPosition > 1 && songPosition < 4) drawCredits();
        presentFrame(backBuffer);
        // depthBuffer is not cleared between frames: the wires never fill, so nothing reads it.
        halveFrame(backBuffer, pixelCount);
        int32_t elapsed = 0;
        readClock(&elapsed);
        sceneTime = sceneTime + timeStep(elapsed, previous, 30.0);
        previous = elapsed;
    } while (songPosition < 6);
}
