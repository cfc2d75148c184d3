// The interference: the full-screen pattern with scattered words up to position 16, then flashes
// towards the background picture on every 32nd row at positions 17 and 18.
#include "control/music_clock.h"
#include "control/random.h"
#include "control/timeline.h"
#include "control/timeline_steps.h"
#include "core/arena.h"
#include "core/arithmetic.h"
#include "fx/effects.h"
#include "fx/font.h"
#include "render/glow.h"
#include "video/display.h"
#include "video/present.h"

namespace {
struct Word {
    const char* text;
    int32_t x, y, shift, copies, jitter;
};
const Word words[6] = {
    {"the", 50, 60, 3, 2, 6},  {"original", 145, 110, 3, 2, 6}, {"source", 110, 65, 3, 2, 6},
    {"of", 110, 105, 3, 2, 6}, {"light", 40, 105, 3, 2, 6},     {"glimmora", 70, 80, 1, 1, 2},
};

void drawWords()
{
    for (const Word& word : words) {
        // Two draws that only move the generator on.
        nextRandom();
        nextRandom();
        for (int32_t copy = 0; copy < word.copies; ++copy) {
            const int32_t y = scaledLength(word.y + jitter(word.jitter));
            const int32_t x = scaledLength(word.x + jitter(word.jitter));
            drawText(word.text, &textFont, word.shift, x, y);
        }
    }
}
}  // namespace

void interferencePart()
{
    float flashLevel = 0.0f;
    int32_t phaseA = 0, phaseB = 10, phaseC = 90, phaseD = 190;
    int32_t previous = 0;
    readClock(&previous);
    flareScale = screenWidth >> 2;
    if (songPosition >= 19) return;
    do {
        drawInterference(phaseA, phaseB, phaseC, phaseD);
        int32_t elapsed = 0;
        readClock(&elapsed);
        if ((patternRow & 31) < 2) flashLevel = 64.0f;
        const float frameStep = timeStep(elapsed, previous, 15.0);
        // The fraction of each advance is dropped: a phase moves only when it reaches the next
        // whole number within one frame.
        phaseA = advancePhase(phaseA, 3.0f, frameStep);
        phaseB = advancePhase(phaseB, 7.0f, frameStep);
        phaseC = advancePhase(phaseC, 5.0f, frameStep);
        phaseD = advancePhase(phaseD, 3.0f, frameStep);
        previous = elapsed;
        if (songPosition <= 16) drawWords();
        flashLevel = fallenFlashLevel(flashLevel, frameStep, songPosition);
        if (flashLevel > 0.0f) blendFrames(backBuffer, backgroundBuffer, backBuffer, truncToInt(flashLevel));
        presentFrame(backBuffer);
    } while (songPosition < 19);
}
