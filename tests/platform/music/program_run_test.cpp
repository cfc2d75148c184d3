// The real program with the music kit: bad modules end at start-up with the kit's message, keys and
// Escape in stepped runs, and a stepped capture's music is the same on every run.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/music_test_support.h"

namespace {
int lineCount(const std::string& text)
{
    int lines = 0;
    for (char c : text) lines += c == '\n';
    return lines;
}

// A stepped run without pictures in directory/capture.
ProgramRunResult captureRun(const std::string& directory, const std::string& arguments)
{
    return runGlimmora(directory, "--capture capture --every 0 " + arguments);
}

struct Capture {
    std::string frames;
    std::string clock;
    std::string wav;
};

Capture readCapture(const std::string& directory)
{
    return {readWholeFile(directory + "/capture/frames.txt"), readWholeFile(directory + "/capture/clock.txt"),
            readWholeFile(directory + "/capture/sonora.wav")};
}

}  // namespace

TEST(ProgramRun, BadModuleEndsAtStartUpWithItsMessageAndExitCode)
{
    struct Case {
        const char* what;
        void (*prepare)(const std::string& file);
        int exitCode;
        const char* message;  // the kit's line, exactly
        const char* reason;   // the line before it, naming the file
        int seconds;          // a hang ends with 124
    };
    const Case cases[] = {
        {"missing file", [](const std::string&) {}, 255, "MIDAS Error: File does not exist\n", "no such file", 60},
        {"empty file", [](const std::string& file) { writeBytes(file, {}); }, 255,
         "MIDAS Error: Unexpected end of file\n", "empty", 60},
        {"truncated module",
         [](const std::string& file) {
             std::vector<uint8_t> bytes = buildTestModule({});
             bytes.resize(bytes.size() - 10);
             writeBytes(file, bytes);
         },
         255, "MIDAS Error: Unexpected end of file\n", "ends before", 60},
        {"random bytes",
         [](const std::string& file) {
             std::vector<uint8_t> bytes(3000);
             for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 2654435761u >> 13);
             writeBytes(file, bytes);
         },
         255, "MIDAS Error: Invalid module file\n", "not an XM module", 60},
        {"directory",
         [](const std::string& file) {
             std::error_code error;
             std::filesystem::create_directory(file, error);
         },
         255, "MIDAS Error: Unable to read file\n", "not a regular file", 60},
        {"FIFO that nobody writes", [](const std::string& file) { mkfifo(file.c_str(), 0644); }, 255,
         "MIDAS Error: Unable to read file\n", "not a regular file", 10},
        {"no order positions", [](const std::string& file) { writeBytes(file, buildTestModule({.orders = 0})); }, 255,
         "MIDAS Error: Invalid module file\n", "nothing to play", 10},
        {"every order names a missing pattern",
         [](const std::string& file) { writeBytes(file, buildTestModule({.missingPatternOrders = 29})); }, 255,
         "MIDAS Error: Invalid module file\n", "nothing to play", 10},
        {"no channels", [](const std::string& file) { writeBytes(file, buildTestModule({.channels = 0})); }, 255,
         "MIDAS Error: Invalid module file\n", "nothing to play", 10},
    };
    for (const char* mode : {"--capture capture --every 0", ""}) {
        for (const Case& c : cases) {
            TemporaryDirectory directory;
            c.prepare(directory.path + "/sonora.xm");
            const ProgramRunResult run = runGlimmora(directory.path, mode, c.seconds);
            const std::string label = std::string(c.what) + " [" + mode + "] " + run.err;
            EXPECT_EQ(run.exitCode, c.exitCode) << label;
            // The kit's text ends the output; the line before names the file with its path.
            const std::string named = "sonora.xm (" + directory.path + "/sonora.xm): ";
            const size_t line = run.err.find(named);
            EXPECT_NE(line, std::string::npos) << label;
            EXPECT_NE(run.err.find(c.reason, line), std::string::npos) << label;
            const size_t kitLine = run.err.size() - std::strlen(c.message);
            EXPECT_EQ(run.err.find(c.message), kitLine) << label;
            // A run that cannot start writes nothing into its capture directory.
            std::error_code error;
            EXPECT_TRUE(std::filesystem::is_empty(directory.path + "/capture", error) || error) << label;
        }
    }
}

TEST(ProgramRun, EscapeEndsTheShowAtTheFrameItIsPressed)
{
    const ShowDirectory show;
    const ProgramRunResult run = captureRun(show.path(), "--key 30:27");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(lineCount(readCapture(show.path()).frames), 30);
}

TEST(ProgramRun, OtherKeysAreConsumedOnePerFrame)
{
    const ShowDirectory show;
    ASSERT_EQ(captureRun(show.path(), "--key 30:27").exitCode, 0);
    const Capture escapeOnly = readCapture(show.path());

    // A letter earlier changes nothing at all.
    ASSERT_EQ(captureRun(show.path(), "--key 10:97 --key 30:27").exitCode, 0);
    const Capture withLetter = readCapture(show.path());
    EXPECT_EQ(withLetter.frames, escapeOnly.frames);
    EXPECT_EQ(withLetter.clock, escapeOnly.clock);
    EXPECT_TRUE(withLetter.wav == escapeOnly.wav);

    // A letter and Escape in the same frame: the Escape is read one frame later.
    ASSERT_EQ(captureRun(show.path(), "--key 30:97 --key 30:27").exitCode, 0);
    EXPECT_EQ(lineCount(readCapture(show.path()).frames), 31);
}

TEST(ProgramRun, CapturedMusicIsTheSameOnEveryRunAndForEveryTicksPerFrame)
{
    const ShowDirectory show;
    ASSERT_EQ(captureRun(show.path(), "--key 60:27").exitCode, 0);
    const Capture first = readCapture(show.path());
    ASSERT_EQ(captureRun(show.path(), "--key 60:27").exitCode, 0);
    const Capture second = readCapture(show.path());
    EXPECT_EQ(first.frames, second.frames);
    EXPECT_TRUE(first.wav == second.wav);
    // 60 frames of one tick: 60 x 735 stereo 16-bit frames after the 44-byte header.
    ASSERT_EQ(first.wav.size(), 44u + 60u * 735u * 4u);
    EXPECT_NE(first.wav.find_first_not_of('\0', 44), std::string::npos);

    // Three ticks per frame, the same 60 ticks: the very same music.
    ASSERT_EQ(captureRun(show.path(), "--ticks-per-frame 3 --key 20:27").exitCode, 0);
    EXPECT_TRUE(readCapture(show.path()).wav == first.wav);
}

TEST(ProgramRun, EveryClockReadSeesThePositionAndRowOfTheTicksDelivered)
{
    const ShowDirectory show({.rows = 16});  // 16 rows at speed 6: 96 ticks per order position
    ASSERT_EQ(captureRun(show.path(), "--ticks-per-frame 7 --key 40:27").exitCode, 0);
    std::istringstream lines(readCapture(show.path()).clock);
    int32_t refreshes = 0;
    int32_t position = 0;
    int32_t row = 0;
    int32_t reads = 0;
    int32_t lastRefreshes = 0;
    while (lines >> refreshes >> position >> row) {
        ++reads;
        const int32_t tick = refreshes > 0 ? refreshes - 1 : 0;
        EXPECT_EQ(position, tick / 96) << refreshes;
        EXPECT_EQ(row, tick / 6 % 16) << refreshes;
        EXPECT_GE(refreshes, lastRefreshes);
        lastRefreshes = refreshes;
    }
    EXPECT_GE(reads, 40);
    EXPECT_EQ(lastRefreshes, 39 * 7);  // the read that saw Escape did not query the player
}

TEST(ProgramRun, SteppedRunEndsWithCode3WhenTheMusicLoopsBeforeTheShowEnds)
{
    struct Case {
        const char* what;
        TestModuleShape shape;
        bool warnsAtStart;
    };
    const Case cases[] = {
        {"two order positions", {.orders = 2, .rows = 8}, true},
        {"jump back to position 0", {.orders = 29, .rows = 8, .jumpAtOrder = 1}, false},
    };
    for (const Case& c : cases) {
        const ShowDirectory show(c.shape);
        const ProgramRunResult run = captureRun(show.path(), "");
        EXPECT_EQ(run.exitCode, 3) << c.what << ": " << run.err;
        EXPECT_NE(run.err.find("went back from order position 1 to 0"), std::string::npos) << c.what << ": " << run.err;
        EXPECT_EQ(run.err.find("has 2 order positions") != std::string::npos, c.warnsAtStart)
            << c.what << ": " << run.err;
        // The loop comes after 96 ticks, one per frame.
        EXPECT_EQ(lineCount(readCapture(show.path()).frames), 97) << c.what;
    }
}

namespace {
// Module files that are refused plainly: a huge one before any of it is read (with its size), a
// loop of symbolic links by that name, and a name whose control characters never reach the
// terminal as such.
TEST(ProgramRunModules, RefusedModuleFilesAreNamedPlainly)
{
    ShowDirectory show;
    const std::string dir = show.path();
    ASSERT_EQ(truncate((dir + "/sonora.xm").c_str(), 0), 0);
    {
        std::ofstream huge(dir + "/huge.xm", std::ios::binary);
        huge << "Extended Module: ";
    }
    ASSERT_EQ(truncate((dir + "/huge.xm").c_str(), 3221225472LL), 0);  // sparse: 3 GiB that take no room
    std::filesystem::create_symlink("loop-b.xm", dir + "/loop-a.xm");
    std::filesystem::create_symlink("loop-a.xm", dir + "/loop-b.xm");
    struct Case {
        const char* what;
        std::string module;
        std::string said;
    };
    const Case cases[] = {
        {"3 GiB", "huge.xm",
         "huge.xm): it is 3221225472 bytes, more than the 64 MiB that an XM module can come near\n"},
        {"a symbolic link loop", "loop-a.xm", "loop-a.xm): its path runs into a loop of symbolic links\n"},
        {"control characters", "bad\nname\x1b[31m\x7f.xm", "bad\\nname\\x1B[31m\\x7F.xm): there is no such file\n"},
    };
    for (const Case& c : cases) {
        const auto start = std::chrono::steady_clock::now();
        const ProgramRunResult run = runGlimmora(dir, "--capture --module '" + c.module + "'", 60);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_EQ(run.exitCode, 255) << c.what << ": " << run.err;
        EXPECT_NE(run.err.find(c.said), std::string::npos) << c.what << ": " << run.err;
        EXPECT_EQ(lineCount(run.err), 2) << c.what << ": " << run.err;  // and "MIDAS Error: ..."
        EXPECT_EQ(run.err.find('\x1b'), std::string::npos) << c.what;
        EXPECT_LT(seconds, 2.0) << c.what << ": read before it was refused";
    }
}
}  // namespace
