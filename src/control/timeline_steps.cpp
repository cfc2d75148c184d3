// The small per-frame rules the timeline parts are made of.
#include "control/timeline_steps.h"

#include "control/cue_sheet.h"
#include "core/arithmetic.h"
#include "video/display.h"

void halveFrame(uint32_t* frame, int32_t count)
{
    for (int32_t i = 0; i < count; ++i) frame[i] = (frame[i] >> 1) & 0x7F7F7F;
}

int32_t creditBaseY(uint32_t index)
{
    return static_cast<int32_t>(static_cast<uint32_t>(screenHeight) * (10 + 40 * index) / 240);
}

int32_t advancePhase(int32_t phase, float rate, float frameStep)
{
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
