// The display's rate as the times of a browser's animation frames tell it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/machine/refresh_estimate.h"

namespace {
// The frames of a display of `hz`, each read the next of `jitterMs` in turn after its refresh, and
// every `lateEvery`-th refresh (0: none) missed, as by a page that was busy.
std::vector<double> frameTimes(double hz, int frames, std::vector<double> jitterMs, int lateEvery)
{
    std::vector<double> times;
    int refresh = 0;
    for (int i = 0; i < frames; ++i) {
        times.push_back(1000.0 + refresh * 1000.0 / hz + (jitterMs.empty() ? 0.0 : jitterMs[i % jitterMs.size()]));
        refresh += (lateEvery > 0 && i % lateEvery == lateEvery - 1) ? 2 : 1;
    }
    return times;
}

TEST(RefreshEstimate, TheMedianIntervalGivesTheRateThroughJitterAndMissedFrames)
{
    struct Case {
        const char* what;
        double hz;
        std::vector<double> jitterMs;
        int lateEvery;
        int32_t rate;
    };
    const Case cases[] = {
        {"60 Hz", 60.0, {}, 0, 60},
        {"59.94 Hz", 59.94, {}, 0, 60},
        {"120 Hz with jitter", 120.0, {0.6, 1.5, 0.1, 2.0, 0.4}, 0, 120},
        {"144 Hz, every fifth refresh missed", 144.0, {}, 5, 144},
        {"75 Hz with jitter", 75.0, {1.0, 3.0, 0.0}, 0, 75},
        {"165 Hz with jitter, every third refresh missed", 165.0, {0.2, 0.9}, 3, 165},
        {"30 Hz (a browser saving power)", 30.0, {}, 0, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RefreshEstimate estimate;
        for (const double t : frameTimes(c.hz, 100, c.jitterMs, c.lateEvery)) noteAnimationFrame(&estimate, t);
        // The jitter of the first and last frames kept stays in their span: 1 Hz either way.
        EXPECT_NEAR(estimate.rate, c.rate, c.jitterMs.empty() ? 0 : 1);
    }
}

TEST(RefreshEstimate, UnknownUntilEnoughFramesAndFollowsADisplayChange)
{
    RefreshEstimate estimate;
    const std::vector<double> first = frameTimes(60.0, refreshIntervalsNeeded, {}, 0);
    for (const double t : first) noteAnimationFrame(&estimate, t);
    EXPECT_EQ(estimate.rate, 0) << "one interval short of enough";
    noteAnimationFrame(&estimate, first.back() + 1000.0 / 60.0);
    EXPECT_EQ(estimate.rate, 60);

    // A hidden tab gets no frames for seconds; a clock that stands still gives no interval.
    double t = first.back() + 1000.0 / 60.0 + 5000.0;
    noteAnimationFrame(&estimate, t);
    noteAnimationFrame(&estimate, t);
    EXPECT_EQ(estimate.rate, 60);

    // The window moved to a 144 Hz display: the rate follows once most kept intervals are its.
    for (int i = 0; i < refreshIntervalsKept; ++i) noteAnimationFrame(&estimate, t += 1000.0 / 144.0);
    EXPECT_EQ(estimate.rate, 144);
}

// The page's speed note: only for frames that really miss the show's rate, and never advice to go
// below 320 x 240.
TEST(PageSpeedNote, OnlyWhenFramesMissTheRateByAMargin)
{
    struct Case {
        int32_t width, height;
        double medianMs;
        int32_t displayRate;
        const char* note;  // the start of the note, or null for none
    };
    const Case cases[] = {
        {320, 240, 16.7, 60, nullptr},  // keeps up: 17 ms against the display's 17 ms is no fault
        {320, 240, 17.4, 60, nullptr},
        {320, 240, 20.0, 60, nullptr},  // the jitter of animation frames
        {320, 240, 8.3, 120, nullptr},  // a faster display: the show still needs 60 new frames
        {320, 240, 33.4, 30, nullptr},  // a 30 Hz display: one frame each refresh is all it shows
        {320, 240, 40.0, 60, "the page draws a frame in about 40 ms here, the show needs one every 17 ms"},
        {640, 480, 16.9, 0, nullptr},   // the display's rate not known yet: 60
        {640, 480, 25.0, 60, "640 x 480 is too slow to keep up here: 25 ms a frame, the display shows one every "
                             "17 ms; ?resolution=320x240 keeps up better"},
        {3840, 2880, 200.0, 60, "3840 x 2880 is too slow to keep up here: 200 ms a frame, the display shows one "
                                "every 17 ms; ?resolution=960x720 keeps up better"},
        {1920, 1440, 17.0, 144, nullptr},
        {1920, 1440, 30.0, 144, "1920 x 1440 is too slow to keep up here: 30 ms a frame, the display shows one "
                                "every 17 ms; ?resolution=1280x960 keeps up better"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + ", " + std::to_string(c.medianMs) +
                     " ms at " + std::to_string(c.displayRate) + " Hz");
        char text[256] = "";
        const bool told = pageSpeedNote(c.width, c.height, c.medianMs, c.displayRate, text, sizeof text);
        EXPECT_EQ(told, c.note != nullptr) << text;
        if (c.note == nullptr || !told) continue;
        EXPECT_EQ(std::string(text).rfind(c.note, 0), 0u) << text;
        EXPECT_EQ(std::string(text).find("resolution=160"), std::string::npos) << text;
    }
}
}  // namespace
