// The interference: the full-screen pattern with scattered words up to position 16, then flashes
// towards the background picture on every 32nd row at positions 17 and 18.
#include "control/music_clock.h"
#include "control/random.h"
#include "control/show_state.h"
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

constexpr int32_t endPosition = showCues[interferenceCue].endPosition;

void drawWords(bool pixels)
{
    for (const Word& word : words) {
        // Two draws that only move the generator on.
        nextRandom();
        nextRandom();
        for (int32_t copy = 0; copy < word.copies; ++copy) {
            const int32_t y = scaledLength(word.y + jitter(word.jitter));
            const int32_t x = frameColumn(scaledLength(word.x + jitter(word.jitter)));
            if (pixels) drawText(word.text, &textFont, word.shift, x, y);
        }
    }
}
}  // namespace

bool interferenceBegin()
{
    showState.interference = InterferenceState{};
    readClock(&showState.clock.previousElapsed);
    showState.render.flareScale = fourThreeWidth() >> 2;
    return songPosition < endPosition;
}

bool interferenceFrame()
{
    InterferenceState& part = showState.interference;
    const bool pixelsBeforeRead = framePixelsWanted(interferenceCue);
    if (pixelsBeforeRead) drawInterference(part.phaseA, part.phaseB, part.phaseC, part.phaseD);
    int32_t elapsed = 0;
    readClock(&elapsed);
    // Escape ends the show at this read, before the frame is shown.
    if (escapeRead()) return false;
    // This frame is presented after its read: a fast-forward that ends at the read shows it, so
    // the pattern it skipped is drawn now (from the phases before the update, as it would have been).
    const bool pixels = framePixelsWanted(interferenceCue);
    if (pixels && !pixelsBeforeRead) drawInterference(part.phaseA, part.phaseB, part.phaseC, part.phaseD);
    if (patternRow % flashRowPeriod < 2) part.flashLevel = 64.0f;
    const float frameStep = timeStep(elapsed, showState.clock.previousElapsed, 15.0);
    // The fraction of each advance is dropped: a phase moves only when it reaches the next
    // whole number within one frame.
    part.phaseA = advancePhase(part.phaseA, 3.0f, frameStep);
    part.phaseB = advancePhase(part.phaseB, 7.0f, frameStep);
    part.phaseC = advancePhase(part.phaseC, 5.0f, frameStep);
    part.phaseD = advancePhase(part.phaseD, 3.0f, frameStep);
    showState.clock.previousElapsed = elapsed;
    if (!reached(wordsGone, songPosition, patternRow)) drawWords(pixels);
    part.flashLevel = fallenFlashLevel(part.flashLevel, frameStep, songPosition);
    if (pixels && part.flashLevel > 0.0f)
        blendFrames(backBuffer, backgroundBuffer, backBuffer, truncToInt(part.flashLevel));
    if (pixels)
        presentFrame(backBuffer);
    else
        passUnseenFrame(backBuffer);
    return songPosition < endPosition;
}

void interferencePart()
{
    if (!interferenceBegin()) return;
    while (interferenceFrame()) {}
}
