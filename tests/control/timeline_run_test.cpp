// The timeline's end conditions in runs of the real program, with modules that skip positions.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "support/music_test_support.h"

namespace {
int partFrames(const std::string& stats, const std::string& part)
{
    std::smatch match;
    if (!std::regex_search(stats, match, std::regex(part + ": ([0-9]+) frames"))) return -1;
    return std::stoi(match[1]);
}

std::string lastLine(const std::string& text)
{
    const size_t end = text.find_last_not_of('\n');
    if (end == std::string::npos) return {};
    const size_t start = text.rfind('\n', end);
    return text.substr(start == std::string::npos ? 0 : start + 1,
                       end - (start == std::string::npos ? 0 : start + 1) + 1);
}

// FNV-1a of a whole black 320 x 240 frame, as frames.txt would give it.
std::string blackFrameHash()
{
    uint64_t hash = 0xcbf29ce484222325ull;
    for (int i = 0; i < 320 * 240 * 4; ++i) hash *= 0x100000001b3ull;
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}
}  // namespace

TEST(TimelineRun, PartsWhoseEndHasPassedReturnWithoutAFrame)
{
    // Position 0 jumps straight to 20: the opening ends after one position, the flight and the
    // interference find their end passed, and the finale plays from 20 to its fade.
    ShowDirectory show({.orders = 29, .rows = 64, .jumpAtOrder = 0, .jumpTo = 20});
    const ProgramRunResult run = runGlimmora(show.path(), "--stats");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string stats = readWholeFile(show.path() + "/run-stdout.txt");
    const int opening = partFrames(stats, "opening");
    EXPECT_GE(opening, 384);
    EXPECT_LE(opening, 386);
    EXPECT_EQ(partFrames(stats, "flight"), 0);
    EXPECT_EQ(partFrames(stats, "interference"), 0);
    // 20 to 26 and the 9 s fade: about (6 x 6.4 + 9) s of frames.
    EXPECT_NEAR(partFrames(stats, "finale"), (6 * 6.4 + 8.96) * 60, 30);
}

TEST(TimelineRun, TheFinaleStopsAtPositionTwentyEightBeforeTheFadeIsBlack)
{
    // Position 26 jumps to 28: the fade has run for one position only when the finale stops.
    ShowDirectory show({.orders = 29, .rows = 64, .jumpAtOrder = 26, .jumpTo = 28});
    const ProgramRunResult run = runGlimmora(show.path(), "--capture capture --every 0");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string frames = readWholeFile(show.path() + "/capture/frames.txt");
    const std::string last = lastLine(frames);
    const int lastIndex = std::stoi(last.substr(0, last.find(' ')));
    EXPECT_NEAR(lastIndex, 27 * 384, 3);
    EXPECT_NE(last.substr(last.find(' ') + 1), blackFrameHash());
}
