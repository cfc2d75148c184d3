// The flight: the filled scene on a cleared frame; the window pulses open at position 9, edge
// lines from 9 on, and a letterbox closes over the last rows of position 14.
#include <cmath>

#include "control/music_clock.h"
#include "control/startup.h"
#include "control/timeline.h"
#include "core/arena.h"
#include "core/arithmetic.h"
#include "fx/effects.h"
#include "render/glow.h"
#include "render/screen_vertex.h"
#include "scene/scene_update.h"
#include "video/display.h"
#include "video/present.h"

namespace {
constexpr double twoThirds = 0.6666666666666666;
constexpr double sixth = 0.16666667f;
constexpr double sixtyFourth = 0.015625f;

struct FlightWindow {
    float openAmount = 63.0f;
    float closeAmount = 0.0f;
    float pulsePhase = 0.0f;
};

// The window opens from a centred box while its corners swing round, over about 1.3 s.
void pulseWindow(FlightWindow* window, float frameStep)
{
    if (window->openAmount < 0.0f) window->openAmount = 0.0f;
    const double a = window->pulsePhase * 0.125;
    const float x = static_cast<float>((32.0 + 32.0 * std::sin(a * pi)) * window->openAmount / 64.0);
    const float y = static_cast<float>((32.0 + 32.0 * std::cos(a * pi)) * window->openAmount / 64.0);
    const double xInset = screenWidth * static_cast<double>(y) * sixth * sixtyFourth;
    const double yInset = screenHeight * static_cast<double>(x) * sixth * sixtyFourth;
    window->openAmount = static_cast<float>(window->openAmount - frameStep * twoThirds);
    const int32_t margin = scaledLength(2);
    clipLeft = static_cast<float>(margin + xInset);
    clipRight = static_cast<float>((screenWidth - margin) - xInset);
    clipTop = static_cast<float>(margin + yInset);
    clipBottom = static_cast<float>((screenHeight - margin) - yInset);
}

// Closes to a line: at 63 the top bound passes the bottom one and nothing is drawn.
void closeLetterbox(FlightWindow* window, float frameStep)
{
    if (window->closeAmount > 63.0f) window->closeAmount = 63.0f;
    const int32_t margin = scaledLength(2);
    clipLeft = static_cast<float>(margin);
    clipRight = static_cast<float>(screenWidth - margin);
    const double v = screenHeight * static_cast<double>(window->closeAmount) * static_cast<double>(0.5f) * sixtyFourth;
    window->closeAmount = static_cast<float>(window->closeAmount + frameStep * twoThirds);
    clipTop = static_cast<float>(margin + v);
    clipBottom = static_cast<float>((screenHeight - margin) - v);
}
}  // namespace

void flightPart()
{
    FlightWindow window;
    float frameStep = 0.0f;
    float sceneTime = 500.0f;
    renderMode = RenderMode::filled;
    flareScale = screenWidth >> 1;
    clearFrame(trailBuffer);
    int32_t previous = 0;
    readClock(&previous);
    setDefaultClipWindow();
    if (songPosition >= 15) return;
    do {
        renderMode = RenderMode::filled;
        clearFrame(backBuffer);
        clearFrame(depthBuffer);
        if (songPosition == 9) pulseWindow(&window, frameStep);
        if (songPosition == 14 && patternRow > 46) closeLetterbox(&window, frameStep);
        if (songPosition > 8) renderMode = RenderMode::filledWithEdges;
        drawScene(&flightScene, sceneTime);
        presentFrame(backBuffer);
        int32_t elapsed = 0;
        readClock(&elapsed);
        frameStep = timeStep(elapsed, previous, 75.0);
        sceneTime = sceneTime + frameStep;
        previous = elapsed;
        window.pulsePhase = window.pulsePhase + frameStep;
    } while (songPosition < 15);
}
