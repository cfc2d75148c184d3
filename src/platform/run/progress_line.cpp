// The progress line of a long stepped run, as pure functions of what the run knows.
#include "platform/run/progress_line.h"

#include <cstdio>

// Turns a stepped run's frame numbers, ticks and elapsed seconds into the text of its progress
// line. planProgress first fixes how many frames and pictures the run will have, and
// formatProgress then measures the work done against that plan. On the way it asks
// estimateProgress for speed and time left, and the small formatters for the pieces of text.
// Nothing is kept between calls, and each formatter writes into the caller's buffer and returns
// it.
ProgressPlan planProgress(const ProgressInputs& in)
{
    const int32_t ticks = in.ticksPerFrame > 0 ? in.ticksPerFrame : 1;
    // Frame i reads the clock at tick i x K, the last read at endTick: frames up to and with
    // ceil(endTick / K) - 1 are drawn.
    int64_t end = (in.endTick + ticks - 1) / ticks;
    if (in.escapeFrame >= 0 && in.escapeFrame < end) end = in.escapeFrame;
    ProgressPlan plan{in.firstFrame, 0, 0};
    if (end > in.firstFrame) plan.frameCount = static_cast<int32_t>(end - in.firstFrame);
    // Leaving here also keeps an `every` of zero away from the divisions below.
    if (!in.pictures || in.every <= 0 || plan.frameCount == 0) return plan;
    // Pictures at A, A + every, ... up to B, within [firstFrame, end).
    const int64_t last = in.picturesTo < end - 1 ? in.picturesTo : end - 1;
    int64_t first = in.picturesFrom;
    // Moves up to the first multiple of `every` past A that is not before firstFrame: with A = 0,
    // every = 10 and firstFrame = 25, (25 + 9) / 10 * 10 gives 30.
    if (first < in.firstFrame) first += (in.firstFrame - first + in.every - 1) / in.every * in.every;
    // Both ends count, so first = 30, last = 59 and every = 10 give 29 / 10 + 1 = 3 pictures: 30,
    // 40 and 50.
    if (first <= last) plan.pictureCount = static_cast<int32_t>((last - first) / in.every + 1);
    return plan;
}

ProgressEstimate estimateProgress(int32_t framesDone, int32_t framesToDo, double seconds)
{
    // The -1 marks an unknown time left; formatProgress tests for it and leaves that part out.
    if (framesDone <= 0 || seconds <= 0) return ProgressEstimate{0, -1};
    const double speed = framesDone / seconds;
    const int32_t left = framesToDo > framesDone ? framesToDo - framesDone : 0;
    return ProgressEstimate{speed, left / speed};
}

const char* formatDuration(char* text, size_t size, double seconds)
{
    const int64_t whole = seconds > 0 ? static_cast<int64_t>(seconds) : 0;
    if (whole >= 3600)
        std::snprintf(text, size, "%lld:%02lld:%02lld", static_cast<long long>(whole / 3600),
                      static_cast<long long>(whole / 60 % 60), static_cast<long long>(whole % 60));
    else
        std::snprintf(text, size, "%lld:%02lld", static_cast<long long>(whole / 60), static_cast<long long>(whole % 60));
    return text;
}

const char* formatCount(char* text, size_t size, int64_t count)
{
    char digits[32];
    const int length = std::snprintf(digits, sizeof digits, "%lld", static_cast<long long>(count < 0 ? -count : count));
    size_t at = 0;
    if (count < 0 && at + 1 < size) text[at++] = '-';
    for (int i = 0; i < length && at + 1 < size; ++i) {
        // A comma goes before a digit when the digits still to come, this one included, are a
        // multiple of three: 1234567 gets them at i = 1 and i = 4, giving 1,234,567.
        if (i > 0 && (length - i) % 3 == 0 && at + 1 < size) text[at++] = ',';
        if (at + 1 < size) text[at++] = digits[i];
    }
    if (size > 0) text[at < size ? at : size - 1] = '\0';
    return text;
}

const char* formatFileSize(char* text, size_t size, int64_t bytes)
{
    if (bytes >= 1000 * 1000 * 1000)
        std::snprintf(text, size, "%.1f GB", bytes / 1e9);
    else if (bytes >= 1000 * 1000)
        std::snprintf(text, size, "%.1f MB", bytes / 1e6);
    else if (bytes >= 1000)
        std::snprintf(text, size, "%lld KB", static_cast<long long>(bytes / 1000));
    else
        std::snprintf(text, size, "%lld bytes", static_cast<long long>(bytes));
    return text;
}

const char* formatProgress(char* text, size_t size, const char* what, int32_t framesDone, const ProgressPlan& plan,
                           int32_t picturesDone, double seconds)
{
    // Held to the plan, so the line never shows more frames done than there are to do.
    const int32_t done = framesDone < plan.frameCount ? framesDone : plan.frameCount;
    const ProgressEstimate estimate = estimateProgress(done, plan.frameCount, seconds);
    char doneText[32], toDoText[32], elapsed[32], left[64], pictures[80] = "";
    formatCount(doneText, sizeof doneText, done);
    formatCount(toDoText, sizeof toDoText, plan.frameCount);
    formatDuration(elapsed, sizeof elapsed, seconds);
    if (plan.pictureCount > 0) {
        char picturesDoneText[32], picturesText[32];
        std::snprintf(pictures, sizeof pictures, ", %s of %s pictures",
                      formatCount(picturesDoneText, sizeof picturesDoneText,
                                  picturesDone < plan.pictureCount ? picturesDone : plan.pictureCount),
                      formatCount(picturesText, sizeof picturesText, plan.pictureCount));
    }
    if (estimate.secondsLeft < 0) {
        std::snprintf(left, sizeof left, "%s", "");
    } else {
        char leftTime[32];
        // formatDuration rounds down, so the added half second rounds to the nearest: 6.6 s left
        // becomes 7.1 and shows as 0:07.
        std::snprintf(left, sizeof left, ", about %s left", formatDuration(leftTime, sizeof leftTime, estimate.secondsLeft + 0.5));
    }
    std::snprintf(text, size, "%s: %s of %s frames%s, %s elapsed%s, %.0f frames/s", what, doneText, toDoText, pictures,
                  elapsed, left, estimate.framesPerSecond);
    return text;
}
