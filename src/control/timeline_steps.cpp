// The small per-frame rules the timeline parts are made of.
#include "control/timeline_steps.h"

#include "control/cue_sheet.h"
#include "core/arithmetic.h"
#include "core/band_pool.h"
#include "core/pixel_pairs.h"
#include "video/display.h"

namespace {
// Halves the frame in row bands and computes the next phase, flash and fade values, which callers
// must store. The record holds only a pointer, so queued pixels must stay valid until finishBands.
struct HalveDraw {
    uint32_t* frame;
    int32_t count;
};

void halveRows(const HalveDraw& halve, int32_t rowBegin, int32_t rowEnd)
{
    int32_t begin = 0, end = 0;
    bandPixels(halve.count, rowBegin, rowEnd, &begin, &end);
    uint32_t* const frame = halve.frame;
    int32_t i = begin;
    for (; i + 1 < end; i += 2) storePixelPair(frame + i, halvedPair(loadPixelPair(frame + i)));
    // The shift drops each channel's low bit into the channel below, and the mask removes it:
    // 0x0301FF becomes 0x0180FF, then 0x01007F.
    if (i < end) frame[i] = (frame[i] >> 1) & 0x7F7F7F;
}
}  // namespace

void halveFrame(uint32_t* frame, int32_t count)
{
    drawInBands<HalveDraw, halveRows>(HalveDraw{frame, count}, 0, screenHeight - 1);
}

int32_t creditBaseY(uint32_t index)
{
    // Multiplying before dividing keeps the scaling exact until the end: index 1 at height 480
    // gives 480 * 50 / 240 = 100.
    return static_cast<int32_t>(static_cast<uint32_t>(screenHeight) * (10 + 40 * index) / 240);
}

int32_t advancePhase(int32_t phase, float rate, float frameStep)
{
    // The lost fraction is not carried over: phase 5 plus 0.9 stays 5 every frame.
    return truncToInt(phase + static_cast<double>(rate) * frameStep);
}

float fallenFlashLevel(float flashLevel, float frameStep, int32_t position)
{
    float level = static_cast<float>(flashLevel - 2.0 * frameStep);
    if (position < wordsGone.position || position >= finaleStarts.position) level = 0.0f;
    return level < 0.0f ? 0.0f : level;
}

float fallenFadeLevel(float fadeLevel, float frameStep, int32_t position)
{
    float level = fadeLevel;
    if (position >= fadeStarts.position) level = static_cast<float>(level - frameStep * 0.14285714285714285);
    return level < 0.0f ? 0.0f : level;
}
