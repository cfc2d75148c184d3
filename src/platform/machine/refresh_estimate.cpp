/*
 * Estimates the display's refresh rate from animation frame times and words a note when drawing
 * falls behind. Intervals fill a ring; once enough are kept, each new one recomputes the rate. The
 * note relies only on its arguments.
 */
#include "platform/machine/refresh_estimate.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

void noteAnimationFrame(RefreshEstimate* estimate, double nowMs)
{
    const double lastMs = estimate->lastMs;
    estimate->lastMs = nowMs;
    // A first call or a clock that stood still adds no interval, yet lastMs has already moved to
    // this call.
    if (lastMs < 0.0 || nowMs <= lastMs) return;
    estimate->intervalsMs[estimate->next] = static_cast<float>(nowMs - lastMs);
    estimate->next = (estimate->next + 1) % refreshIntervalsKept;
    if (estimate->kept < refreshIntervalsKept) ++estimate->kept;
    if (estimate->kept < refreshIntervalsNeeded) return;

    // nth_element reorders its input, so it gets a copy: the ring's order decides which interval
    // is overwritten next.
    float sorted[refreshIntervalsKept];
    std::copy(estimate->intervalsMs, estimate->intervalsMs + estimate->kept, sorted);
    float* middle = sorted + estimate->kept / 2;
    std::nth_element(sorted, middle, sorted + estimate->kept);
    // The median finds the refresh; the mean of the intervals near it measures it, as the jitter of
    // single frames comes and goes on both sides.
    const float median = *middle;
    double sum = 0.0;
    int32_t near = 0;
    for (int32_t i = 0; i < estimate->kept; ++i) {
        const float interval = estimate->intervalsMs[i];
        // With a median of 16.7 ms, a missed frame's 33.3 ms lies outside and cannot lower the
        // rate.
        if (interval > 0.5f * median && interval < 1.5f * median) {
            sum += interval;
            ++near;
        }
    }
    estimate->rate = static_cast<int32_t>(std::lround(1000.0 * near / sum));
}

bool pageSpeedNote(int32_t width, int32_t height, double medianIntervalMs, int32_t displayRate, char* text,
                   size_t size)
{
    const int32_t showRate = displayRate > 0 && displayRate < 60 ? displayRate : 60;
    const double frameMs = 1000.0 / showRate;
    // At 60 Hz the note starts above about 20.8 ms; a NaN median gives none.
    if (!(medianIntervalMs > 1.25 * frameMs)) return false;
    const int32_t scale = width / 320;
    if (scale <= 1) {
        std::snprintf(text, size,
                      "the page draws a frame in about %.0f ms here, the show needs one every %.0f ms: some frames "
                      "are missed (320 x 240 is the smallest picture)",
                      medianIntervalMs, frameMs);
        return true;
    }
    // The drawing grows with the picture's area: the largest grid whose share of the time fits.
    int32_t smaller = scale - 1;
    while (smaller > 1 && medianIntervalMs * (smaller * smaller) / (scale * scale) > frameMs) --smaller;
    // Example: 1280 x 960 at 40 ms against 16.7: scale 3 predicts 22.5, scale 2 predicts 10, so
    // 640x480 is suggested. Scale 1 is offered even if it misses.
    std::snprintf(text, size,
                  "%d x %d is too slow to keep up here: %.0f ms a frame, the display shows one every %.0f ms; "
                  "?resolution=%dx%d keeps up better",
                  width, height, medianIntervalMs, frameMs, 320 * smaller, 240 * smaller);
    return true;
}
