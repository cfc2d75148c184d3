// Starting further on, jumping, looping and screenshots in stepped runs: every frame shown after
// a fast-forward or a restart is the frame a whole run shows at that point, bit for bit, and so
// is its music.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/music_test_support.h"

namespace {
// 34 rows at speed 6: 204 ticks (frames) per order position, so row 32 exists and the whole
// show is short.
constexpr int32_t rows = 34;
constexpr int32_t framesPerPosition = rows * 6;

struct FrameLine {
    int32_t index;
    std::string hash;
};

std::vector<FrameLine> frameLines(const std::string& text)
{
    std::vector<FrameLine> lines;
    std::istringstream in(text);
    FrameLine line;
    while (in >> line.index >> line.hash) lines.push_back(line);
    return lines;
}

struct Capture {
    std::vector<FrameLine> frames;
    std::string wav;  // without its 44-byte header
};

Capture capture(const std::string& directory, const std::string& arguments)
{
    std::filesystem::remove_all(directory + "/capture");
    const ProgramRunResult run = runGlimmora(directory, "--capture capture --every 0 " + arguments);
    EXPECT_EQ(run.exitCode, 0) << arguments << ": " << run.err;
    const std::string wav = readWholeFile(directory + "/capture/sonora.wav");
    return {frameLines(readWholeFile(directory + "/capture/frames.txt")), wav.size() >= 44 ? wav.substr(44) : ""};
}

constexpr size_t wavBytesPerFrame = 735 * 4;

// The frames (and music) of part equal whole's from frame wholeFrom on.
void expectSameAsWhole(const Capture& whole, const Capture& part, size_t wholeFrom, const std::string& what)
{
    ASSERT_FALSE(part.frames.empty()) << what;
    ASSERT_LE(wholeFrom + part.frames.size(), whole.frames.size()) << what;
    for (size_t i = 0; i < part.frames.size(); ++i) {
        EXPECT_EQ(part.frames[i].hash, whole.frames[wholeFrom + i].hash) << what << ", frame " << part.frames[i].index;
        if (part.frames[i].hash != whole.frames[wholeFrom + i].hash) return;
    }
    EXPECT_TRUE(part.wav == whole.wav.substr(wholeFrom * wavBytesPerFrame, part.wav.size())) << what;
    EXPECT_EQ(part.wav.size(), part.frames.size() * wavBytesPerFrame) << what;
}
}  // namespace

TEST(ShowPosition, FromGivesTheWholeRunsFramesFromThatPointOn)
{
    const ShowDirectory show({.rows = rows});
    const Capture whole = capture(show.path(), "");
    ASSERT_GT(whole.frames.size(), 28u * framesPerPosition);

    struct Case {
        const char* from;
        int32_t position, row;
    };
    for (const Case& c :
         {Case{"0", 0, 0}, Case{"6", 6, 0}, Case{"9:32", 9, 32}, Case{"15", 15, 0}, Case{"28", 28, 0}}) {
        const Capture part = capture(show.path(), std::string("--from ") + c.from);
        // The clock read before the first frame shown is the first at or past the start; with
        // one tick per frame that read sees tick index = frame index - 1 (frame 0: none yet).
        const int32_t startTick = c.position * framesPerPosition + c.row * 6;
        const size_t first = c.position == 0 && c.row == 0 ? 0 : static_cast<size_t>(startTick + 1);
        // At 28 the show has ended: nothing is left to show.
        const size_t expectedCount = first < whole.frames.size() ? whole.frames.size() - first : 0;
        ASSERT_EQ(part.frames.size(), expectedCount) << c.from;
        if (expectedCount == 0) continue;
        EXPECT_EQ(static_cast<size_t>(part.frames.front().index), first) << c.from;
        expectSameAsWhole(whole, part, first, std::string("--from ") + c.from);
    }
}

TEST(ShowPosition, FromOutsideTheShowIsRefusedWithExitCode2)
{
    const ShowDirectory show({.orders = 10, .rows = 4});
    for (const char* from : {"29", "-1", "6:64", "abc", "3:", ":5", "1:-1"}) {
        const ProgramRunResult run = runGlimmora(show.path(), std::string("--capture --from ") + from, 30);
        EXPECT_EQ(run.exitCode, 2) << from;
        EXPECT_NE(run.err.find("--from needs a song position from 0 to 28"), std::string::npos)
            << from << ": " << run.err;
    }
    // Within the show, but past the end of this module's ten order positions.
    const ProgramRunResult beyond = runGlimmora(show.path(), "--capture --from 12", 30);
    EXPECT_EQ(beyond.exitCode, 2) << beyond.err;
    EXPECT_NE(beyond.err.find("order positions 0 to 9"), std::string::npos) << beyond.err;
    // Within its order positions, but past the last row its music plays (its patterns have 4).
    const ProgramRunResult pastTheEnd = runGlimmora(show.path(), "--capture --from 9:10", 30);
    EXPECT_EQ(pastTheEnd.exitCode, 2) << pastTheEnd.err;
    EXPECT_NE(pastTheEnd.err.find("--from 9:10 is past the show's end: the show ends at 9:03, where the music of "
                                  "sonora.xm ends"),
              std::string::npos)
        << pastTheEnd.err;
}

TEST(ShowPosition, LoopAndJumpsShowWhatAWholeRunShows)
{
    const ShowDirectory show({.rows = 2});  // 12 frames per position: a whole show in a few hundred
    const Capture whole = capture(show.path(), "");
    const size_t length = whole.frames.size();
    ASSERT_GT(length, 28u * 12u);

    // --loop: after the end, the show from its first frame again, music and all.
    const int32_t escapeAt = static_cast<int32_t>(length * 2 + 50);
    const Capture looped = capture(show.path(), "--loop --key " + std::to_string(escapeAt) + ":27");
    ASSERT_EQ(looped.frames.size(), static_cast<size_t>(escapeAt));
    Capture second{
        std::vector<FrameLine>(looped.frames.begin() + static_cast<std::ptrdiff_t>(length), looped.frames.end()),
        looped.wav.substr(length * wavBytesPerFrame)};
    second.frames.resize(length);
    second.wav.resize(length * wavBytesPerFrame);
    expectSameAsWhole(whole, second, 0, "the second time round");

    // Left (130) at frame 100, in position 8: a restart, shown from position 7 on.
    const Capture back = capture(show.path(), "--key 100:130 --key 200:27");
    ASSERT_GE(back.frames.size(), 100u);
    EXPECT_EQ(back.frames[99].index, 99);
    EXPECT_EQ(back.frames[100].index - 100, 7 * 12 + 1) << "the first frame after the restart";
    expectSameAsWhole(
        whole, Capture{{back.frames.begin(), back.frames.begin() + 100}, back.wav.substr(0, 100 * wavBytesPerFrame)}, 0,
        "before the jump back");
    Capture afterBack{{back.frames.begin() + 100, back.frames.end()}, back.wav.substr(100 * wavBytesPerFrame)};
    expectSameAsWhole(whole, afterBack, 7 * 12 + 1, "after the jump back");

    // Right (129) at frame 50, in position 4: the frames of position 5 on, at their own indices.
    const Capture forward = capture(show.path(), "--key 50:129 --key 200:27");
    ASSERT_GT(forward.frames.size(), 50u);
    EXPECT_EQ(forward.frames[50].index, 5 * 12 + 1);
    Capture afterForward{{forward.frames.begin() + 50, forward.frames.end()},
                         forward.wav.substr(50 * wavBytesPerFrame)};
    expectSameAsWhole(whole, afterForward, 5 * 12 + 1, "after the jump forward");
}

// Every position reached both ways: a fast-forward from the start (hidden frames that skip the
// pixels no later frame can see) and a jump back (a restored snapshot). The table ends with jumps
// that find no exact snapshot (the fast-forward past the opening skipped its pixels) and so
// replay the show from its start.
TEST(ShowPosition, EveryPositionReachedByFromOrAJumpBackShowsTheWholeRunsFrames)
{
    const ShowDirectory show({.rows = 2});  // 12 frames per position
    constexpr int32_t perPosition = 12;
    const Capture whole = capture(show.path(), "");
    ASSERT_GT(whole.frames.size(), 28u * perPosition);
    const size_t length = whole.frames.size();
    for (int32_t p = 0; p <= 27; ++p) {
        const size_t first = p == 0 ? 0 : static_cast<size_t>(p * perPosition + 1);
        if (p > 0) {
            const Capture from = capture(show.path(), "--from " + std::to_string(p));
            ASSERT_EQ(from.frames.size(), length - first) << "--from " << p;
            EXPECT_EQ(static_cast<size_t>(from.frames.front().index), first) << "--from " << p;
            expectSameAsWhole(whole, from, first, "--from " + std::to_string(p));
        }
        // Left in the middle of position p + 1, after its snapshot was saved (the show ends when
        // it reaches 28, so 27 is reached only forwards).
        if (p > 26) continue;
        const int32_t leftAt = (p + 1) * perPosition + 6;
        const Capture back = capture(show.path(), "--key " + std::to_string(leftAt) + ":130");
        ASSERT_GT(back.frames.size(), static_cast<size_t>(leftAt)) << "back to " << p;
        EXPECT_EQ(static_cast<size_t>(back.frames[leftAt].index - leftAt), first) << "back to " << p;
        expectSameAsWhole(whole,
                          Capture{{back.frames.begin() + leftAt, back.frames.end()},
                                  back.wav.substr(static_cast<size_t>(leftAt) * wavBytesPerFrame)},
                          first, "back to " + std::to_string(p));
    }

    struct Case {
        const char* arguments;
        int32_t framesBeforeJump;
        int32_t target;
    };
    // --from 7 shows frames 85 to 89, then Left twice (the second key is pressed among the frames
    // the first jump skips) lands at 5, in the opening, whose pixels the fast-forward skipped.
    // --from 27 shows 325 to 329 before Left goes to 26 (a snapshot saved while hidden).
    for (const Case& c : {Case{"--from 7 --key 90:130 --key 91:130", 5, 5}, Case{"--from 27 --key 330:130", 5, 26}}) {
        const Capture run = capture(show.path(), c.arguments);
        const size_t first = static_cast<size_t>(c.target * perPosition + 1);
        ASSERT_GT(run.frames.size(), static_cast<size_t>(c.framesBeforeJump)) << c.arguments;
        Capture after{{run.frames.begin() + c.framesBeforeJump, run.frames.end()},
                      run.wav.substr(static_cast<size_t>(c.framesBeforeJump) * wavBytesPerFrame)};
        expectSameAsWhole(whole, after, first, c.arguments);
    }
}

// Pause (131, Space or P in the window) stops the show's frames: the picture and the clock stand
// still, so the frames written while paused repeat the last one and the music waits; after the
// resume the show goes on with the frame a run without the pause shows next. F12 while paused
// saves the same picture every time.
TEST(ShowPosition, PauseHoldsThePictureAndTheShowGoesOnWhereItStopped)
{
    const ShowDirectory show({.rows = 8});
    const Capture whole = capture(show.path(), "--key 300:27");
    const std::string shots = show.path() + "/shots";
    std::filesystem::create_directory(shots);
    const Capture paused =
        capture(show.path(), "--shots shots --key 100:131 --key 110:128 --key 140:128 --key 160:131 --key 360:27");
    ASSERT_EQ(paused.frames.size(), 360u);
    for (size_t i = 100; i < 160; ++i) EXPECT_EQ(paused.frames[i].hash, whole.frames[99].hash) << "frame " << i;
    expectSameAsWhole(
        whole,
        Capture{{paused.frames.begin(), paused.frames.begin() + 100}, paused.wav.substr(0, 100 * wavBytesPerFrame)}, 0,
        "before the pause");
    // No music while paused: the WAV goes on from where it stopped.
    expectSameAsWhole(
        whole, Capture{{paused.frames.begin() + 160, paused.frames.end()}, paused.wav.substr(100 * wavBytesPerFrame)},
        100, "after the pause");
    std::vector<std::string> pictures;
    for (const auto& entry : std::filesystem::directory_iterator(shots))
        pictures.push_back(readWholeFile(entry.path().string()));
    ASSERT_EQ(pictures.size(), 2u);
    EXPECT_TRUE(pictures[0] == pictures[1]);

    // Escape while paused (closing the window) ends the show there, without another frame.
    const Capture ended = capture(show.path(), "--key 100:131 --key 120:27");
    ASSERT_EQ(ended.frames.size(), 120u);
    EXPECT_EQ(ended.frames.back().hash, whole.frames[99].hash);
}

TEST(ShowPosition, F12SavesThePictureShownInItsDisplayForm)
{
    const ShowDirectory show({.rows = 8});
    for (const char* display : {"32", "16", "planar"}) {
        const std::string shots = show.path() + "/shots";
        std::filesystem::remove_all(shots);
        std::filesystem::create_directory(shots);
        // F12 before frame 41 is drawn: frame 40 is on the screen.
        const ProgramRunResult run =
            runGlimmora(show.path(), std::string("--display ") + display +
                                         " --capture capture --frames 40-40 --shots shots --key 41:128 --key 45:27");
        ASSERT_EQ(run.exitCode, 0) << display << ": " << run.err;
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(shots)) files.push_back(entry.path());
        ASSERT_EQ(files.size(), 1u) << display;
        const std::string name = files[0].filename().string();
        EXPECT_TRUE(name.size() == 28 && name.rfind("glimmora-", 0) == 0 && name.substr(name.size() - 4) == ".png")
            << name;
        EXPECT_NE(run.err.find("saved shots/" + name), std::string::npos) << run.err;
        EXPECT_TRUE(readWholeFile(files[0].string()) == readWholeFile(show.path() + "/capture/frame-000040.png"))
            << display;
    }
}

// A jump while paused shows the target's picture and stays paused: after the held frames, the
// next frame written is the whole run's frame at the target, and every frame after it repeats it
// until Escape (the show does not start playing again). Right and Left alike.
TEST(ShowPosition, AJumpWhilePausedShowsTheTargetAndStaysPaused)
{
    const ShowDirectory show({.rows = rows});
    const Capture whole = capture(show.path(), "");
    struct Case {
        const char* arguments;
        size_t pausedAt;  // the frame index of the pause key
        int32_t target;   // the song position jumped to
    };
    for (const Case& c : {Case{"--key 100:131 --key 120:129 --key 300:27", 100, 1},
                          Case{"--key 450:131 --key 470:130 --key 900:27", 450, 1}}) {
        const Capture run = capture(show.path(), c.arguments);
        ASSERT_GT(run.frames.size(), c.pausedAt + 40) << c.arguments;
        for (size_t i = c.pausedAt; i < c.pausedAt + 20; ++i)
            ASSERT_EQ(run.frames[i].hash, whole.frames[c.pausedAt - 1].hash) << c.arguments << ", frame " << i;
        size_t landing = c.pausedAt;
        while (landing < run.frames.size() && run.frames[landing].hash == whole.frames[c.pausedAt - 1].hash) ++landing;
        ASSERT_LT(landing, run.frames.size()) << c.arguments << ": the jump never showed its target";
        // The picture --from gives for the target (the pause keeps the music back, so the frame
        // numbers after it differ from a whole run's).
        const FrameLine& target = run.frames[landing];
        EXPECT_EQ(target.hash, whole.frames[static_cast<size_t>(c.target * framesPerPosition + 1)].hash)
            << c.arguments << ", frame " << target.index;
        for (size_t i = landing; i < run.frames.size(); ++i)
            ASSERT_EQ(run.frames[i].hash, target.hash)
                << c.arguments << ": playing again at frame " << run.frames[i].index;
        EXPECT_GT(run.frames.size() - landing, 20u) << c.arguments << ": held until Escape";
    }
}

// On a grid fine enough that only some positions have room for a snapshot (every seventh at
// 1920 x 1440), a jump back lands on the one before its target, or restarts the show when there
// is none, and fast-forwards from there to the whole run's frames and music.
TEST(ShowPosition, AJumpBackOnAFinerGridFastForwardsFromTheSnapshotBeforeIt)
{
    const ShowDirectory show({.rows = 2});  // 12 frames per position
    constexpr int32_t perPosition = 12;
    const std::string grid = "--resolution 1920x1440 ";
    const Capture whole = capture(show.path(), grid);
    ASSERT_GT(whole.frames.size(), 28u * perPosition);
    for (const int32_t target : {5, 10, 14}) {
        const int32_t leftAt = (target + 1) * perPosition + 6;
        const size_t first = static_cast<size_t>(target * perPosition + 1);
        const Capture back = capture(show.path(), grid + "--key " + std::to_string(leftAt) + ":130");
        ASSERT_GT(back.frames.size(), static_cast<size_t>(leftAt)) << "back to " << target;
        EXPECT_EQ(static_cast<size_t>(back.frames[leftAt].index - leftAt), first) << "back to " << target;
        expectSameAsWhole(whole,
                          Capture{{back.frames.begin() + leftAt, back.frames.end()},
                                  back.wav.substr(static_cast<size_t>(leftAt) * wavBytesPerFrame)},
                          first, "back to " + std::to_string(target));
    }
    // --from 16 saves the snapshots of 7 and 14 while hidden, shows frames 193 to 197, then six
    // Left keys go back to 10: the snapshot of 7, not the latest one saved.
    std::string keys;
    for (int32_t frame = 198; frame < 204; ++frame) keys += " --key " + std::to_string(frame) + ":130";
    const Capture run = capture(show.path(), grid + "--from 16" + keys);
    ASSERT_GT(run.frames.size(), 5u);
    expectSameAsWhole(whole, Capture{{run.frames.begin() + 5, run.frames.end()}, run.wav.substr(5 * wavBytesPerFrame)},
                      static_cast<size_t>(10 * perPosition + 1), "six positions back from 16");
}

// A wider picture's jumps and starts: --from and a jump back (into the opening, the interference
// and the finale) show the whole wider run's frames and music, as at 4:3.
TEST(ShowPosition, AWiderPicturesFromAndJumpsShowTheWholeRunsFrames)
{
    const ShowDirectory show({.rows = 2});  // 12 frames per position
    constexpr int32_t perPosition = 12;
    const std::string wide = "--aspect 16:9 ";
    const Capture whole = capture(show.path(), wide);
    ASSERT_GT(whole.frames.size(), 28u * perPosition);
    for (const int32_t target : {3, 16, 22}) {
        const size_t first = static_cast<size_t>(target * perPosition + 1);
        const Capture from = capture(show.path(), wide + "--from " + std::to_string(target));
        ASSERT_FALSE(from.frames.empty()) << "--from " << target;
        expectSameAsWhole(whole, from, first, "--from " + std::to_string(target));
        const int32_t leftAt = (target + 1) * perPosition + 6;
        const Capture back = capture(show.path(), wide + "--key " + std::to_string(leftAt) + ":130");
        ASSERT_GT(back.frames.size(), static_cast<size_t>(leftAt)) << "back to " << target;
        expectSameAsWhole(whole,
                          Capture{{back.frames.begin() + leftAt, back.frames.end()},
                                  back.wav.substr(static_cast<size_t>(leftAt) * wavBytesPerFrame)},
                          first, "back to " + std::to_string(target));
    }
}
