// The flight: the filled scene on a cleared frame; the window pulses open at position 9, edge
// lines from 9 on, and a letterbox closes over the last rows of position 14.
#include <cmath>

#include "control/music_clock.h"
#include "control/show_state.h"
#include "control/startup.h"
#include "control/timeline.h"
#include "core/arena.h"
#include "core/arithmetic.h"
#include "fx/effects.h"
#include "render/screen_vertex.h"
#include "scene/scene_update.h"
#include "video/display.h"
#include "video/present.h"

namespace {
constexpr double twoThirds = 0.6666666666666666;
// A float constant widened to double, so the products carry the float's rounding of 1/6; 1/64
// below is exact.
constexpr double sixth = 0.16666667f;
constexpr double sixtyFourth = 0.015625f;
constexpr int32_t endPosition = showCues[flightCue].endPosition;

// The window opens from a centred box while its corners swing round, over about 1.3 s.
void pulseWindow(FlightState* window, RenderSettings* render, float frameStep)
{
    // The decrease below can overshoot zero, and a negative amount would push the window out past
    // its margin.
    if (window->openAmount < 0.0f) window->openAmount = 0.0f;
    // A full swing takes 16 units of pulsePhase. At a multiple of 16 with openAmount 64, x is 32
    // and y is 64; at 320 x 240 the insets are then 53.3 at the sides and 20 at top and bottom, so
    // the window spans 55.3 to 264.7 across and 22 to 218 down.
    const double a = window->pulsePhase * 0.125;
    const float x = static_cast<float>((32.0 + 32.0 * std::sin(a * pi)) * window->openAmount / 64.0);
    const float y = static_cast<float>((32.0 + 32.0 * std::cos(a * pi)) * window->openAmount / 64.0);
    // The inset of the 4:3 picture, from each side of a wider one too.
    const double xInset = fourThreeWidth() * static_cast<double>(y) * sixth * sixtyFourth;
    const double yInset = screenHeight * static_cast<double>(x) * sixth * sixtyFourth;
    // Lowered after the insets are taken, so this frame still uses the old amount. Going from 64
    // to 0 takes 96 units of frameStep.
    window->openAmount = static_cast<float>(window->openAmount - frameStep * twoThirds);
    const int32_t margin = scaledLength(2);
    render->clipLeft = static_cast<float>(margin + xInset);
    render->clipRight = static_cast<float>((screenWidth - margin) - xInset);
    render->clipTop = static_cast<float>(margin + yInset);
    render->clipBottom = static_cast<float>((screenHeight - margin) - yInset);
}

// Closes to a line: at 63 the top bound passes the bottom one and nothing is drawn.
void closeLetterbox(FlightState* window, RenderSettings* render, float frameStep)
{
    if (window->closeAmount > 63.0f) window->closeAmount = 63.0f;
    const int32_t margin = scaledLength(2);
    render->clipLeft = static_cast<float>(margin);
    render->clipRight = static_cast<float>(screenWidth - margin);
    // Half the height, because both bounds move. At 240 rows and 63, v is 118.125, which puts the
    // top at 120.125 and the bottom at 119.875.
    const double v = screenHeight * static_cast<double>(window->closeAmount) * static_cast<double>(0.5f) * sixtyFourth;
    window->closeAmount = static_cast<float>(window->closeAmount + frameStep * twoThirds);
    render->clipTop = static_cast<float>(margin + v);
    render->clipBottom = static_cast<float>((screenHeight - margin) - v);
}
}  // namespace

bool flightBegin()
{
    FlightState& flight = showState.flight;
    flight = FlightState{};
    showState.render.renderMode = RenderMode::filled;
    showState.render.flareScale = fourThreeWidth() >> 1;
    // The flight does not use the trail. The finale mixes into it without clearing it first, so an
    // earlier run's picture would otherwise show through there.
    clearFrame(trailBuffer);
    readClock(&showState.clock.previousElapsed);
    // Replaces the last jittered window the opening left in the shared settings.
    setDefaultClipWindow(&showState.render);
    return songPosition < endPosition;
}

bool flightFrame()
{
    FlightState& flight = showState.flight;
    RenderSettings& render = showState.render;
    const bool pixels = framePixelsWanted(flightCue);
    render.renderMode = RenderMode::filled;
    if (pixels) {
        clearFrame(backBuffer);
        clearFrame(depthBuffer);
    }
    // The step is the one measured at the end of the previous frame. After position 9 the window
    // keeps its last bounds until the letterbox takes over.
    if (songPosition == windowPulse.position) pulseWindow(&flight, &render, flight.frameStep);
    if (songPosition == letterboxCloses.position && patternRow >= letterboxCloses.row)
        closeLetterbox(&flight, &render, flight.frameStep);
    if (reached(windowPulse, songPosition, patternRow)) render.renderMode = RenderMode::filledWithEdges;
    if (pixels)
        drawScene(&flightScene, flight.sceneTime, render);
    else
        updateScene(&flightScene, flight.sceneTime);
    if (pixels)
        presentFrame(backBuffer);
    else
        passUnseenFrame(backBuffer);
    int32_t elapsed = 0;
    readClock(&elapsed);
    // Measured after presenting, for the next frame's window; previousElapsed must still hold the
    // earlier read here.
    flight.frameStep = timeStep(elapsed, showState.clock.previousElapsed, 75.0);
    flight.sceneTime = flight.sceneTime + flight.frameStep;
    showState.clock.previousElapsed = elapsed;
    // Advances through the whole flight, so the angle at which the pulse begins depends on the
    // time already flown.
    flight.pulsePhase = flight.pulsePhase + flight.frameStep;
    return songPosition < endPosition;
}

void flightPart()
{
    if (!flightBegin()) return;
    while (flightFrame()) {}
}
