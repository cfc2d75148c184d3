#include "platform/machine/refresh_estimate.h"

#include <algorithm>
#include <cmath>

void noteAnimationFrame(RefreshEstimate* estimate, double nowMs)
{
    const double lastMs = estimate->lastMs;
    estimate->lastMs = nowMs;
    if (lastMs < 0.0 || nowMs <= lastMs) return;
    estimate->intervalsMs[estimate->next] = static_cast<float>(nowMs - lastMs);
    estimate->next = (estimate->next + 1) % refreshIntervalsKept;
    if (estimate->kept < refreshIntervalsKept) ++estimate->kept;
    if (estimate->kept < refreshIntervalsNeeded) return;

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
        if (interval > 0.5f * median && interval < 1.5f * median) {
            sum += interval;
            ++near;
        }
    }
    estimate->rate = static_cast<int32_t>(std::lround(1000.0 * near / sum));
}
