// The whole state of the show between two frames, as one record that can be reset and copied:
// each part's record, the driver's place, the render settings, the random generator, the last
// clock reading and the texture-slot exchange. The scenes' track cursors and the frame buffers
// that carry over between frames live in the arena; show_snapshots.h copies them with it.
#pragma once
#include <cstdint>

#include "render/screen_vertex.h"

// The random generator's seed (random.h draws from ShowState::random).
constexpr uint32_t initialRandomState[8] = {0x00000009, 0x000BFF91, 0x0095E5B8, 0x00C24F17,
                                            0x1829ABF9, 0x9AD7B3F8, 0xD9AC431B, 0x49BEF123};

struct OpeningState {
    float sceneTime = 200.0f;
};

struct FlightState {
    float sceneTime = 500.0f;
    float frameStep = 0.0f;
    // The window's pulse at position 9 and the letterbox over the end of position 14.
    float openAmount = 63.0f;
    float closeAmount = 0.0f;
    float pulsePhase = 0.0f;
};

struct InterferenceState {
    float flashLevel = 0.0f;
    int32_t phaseA = 0, phaseB = 10, phaseC = 90, phaseD = 190;
};

struct FinaleState {
    float sceneTime = 1300.0f;
    float fadeLevel = 64.0f;
};

// Where the driver is: the part (an index into the cue sheet; showPartCount when the show is
// over), whether its begin step has run, and the frames presented since the show's start.
struct DriverPlace {
    int32_t part = 0;
    bool partRunning = false;
    int32_t framesPresented = 0;
};

// The last clock read: the player's position and row, and the elapsed time the parts measure
// their next step from.
struct ClockReading {
    int32_t songPosition = 0;
    int32_t patternRow = 0;
    int32_t previousElapsed = 0;
};

struct ShowState {
    OpeningState opening;
    FlightState flight;
    InterferenceState interference;
    FinaleState finale;
    DriverPlace driver;
    RenderSettings render;
    uint32_t random[8] = {initialRandomState[0], initialRandomState[1], initialRandomState[2], initialRandomState[3],
                          initialRandomState[4], initialRandomState[5], initialRandomState[6], initialRandomState[7]};
    ClockReading clock;
    // The finale exchanges texture slots 1 and 2 for the rest of the show.
    bool texturesExchanged = false;
};

extern ShowState showState;

// The state where start-up leaves it: every record at its initial value, the generator at its seed.
void resetShowState();
// Puts texture slots 1 and 2 in the order the state says.
void applyTextureExchange(bool exchanged);
