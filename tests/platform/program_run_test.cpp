// The real program in stepped runs: its options at the command line, the files of a capture, the
// statistics, and a digest that does not depend on which outputs are written.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "support/program_run.h"

// Runs the built binary in a fresh temporary directory and judges it from outside: exit code,
// standard output and error, and the files it leaves. Runs that reach the show use a silent module
// written by the fixture, whose tick of 1/60 s matches one picture. A scripted key press, Escape
// at a given frame, fixes the length of such a run, so line counts, clock values and WAV sizes can
// be checked exactly. The interrupt test is the exception: it starts the program itself, sends a
// signal, and takes the frame count from the log.
extern char** environ;

namespace {
// GLIMMORA_BINARY_DIR must be a string literal macro, since it is joined to the file name at
// compile time. Only the interrupt test uses this path, because it needs the process id.
const std::string program = GLIMMORA_BINARY_DIR "/glimmora";

// True for a file or a directory alike; a failure of stat for whatever reason counts as absent.
bool exists(const std::string& path)
{
    // The word struct is needed here because a function has the same name.
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

// A module of 29 orders of one empty 64-row pattern, speed 6 at 150 BPM: silence, but a clock.
std::string silentModule()
{
    // The fixed-width fields make up the first 60 bytes: 17 of signature, 20 of title, the 0x1a
    // mark, 20 of tracker name and 2 of version. Text must be padded exactly or every later field
    // shifts.
    std::string xm = "Extended Module: ";
    xm += std::string("silence") + std::string(13, ' ');
    xm += '\x1a';
    xm += std::string("test") + std::string(16, ' ');
    // XM numbers are little-endian, so the low byte goes first; put32 likewise writes its low half
    // first.
    auto put16 = [&xm](uint32_t v) { xm += static_cast<char>(v & 255); xm += static_cast<char>(v >> 8); };
    auto put32 = [&](uint32_t v) { put16(v & 0xFFFF); put16(v >> 16); };
    put16(0x0104);
    // The header size counts itself: 4 bytes, eight 16-bit fields (16) and the 256-byte order
    // table make 276.
    put32(276);
    // In order: 29 orders, restart at 0, 2 channels, 1 pattern, no instruments, flags 1, speed 6,
    // 150 BPM. A tick lasts 2.5 / 150 s = 1/60 s, or 735 frames at 44,100 Hz, and the song runs 29
    // x 64 x 6 = 11,136 ticks, about 186 s, far longer than these runs.
    for (uint32_t v : {29u, 0u, 2u, 1u, 0u, 1u, 6u, 150u}) put16(v);
    xm += std::string(256, '\0');
    // The pattern header is 9 bytes: this length, the packing type, the row count and the packed
    // size. The data is one 0x80 byte, an empty packed note, for each of 64 rows x 2 channels =
    // 128.
    put32(9);
    xm += '\0';
    put16(64);
    put16(128);
    xm += std::string(128, '\x80');
    return xm;
}

using Outcome = ProgramRunResult;

class ProgramRun : public testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the chosen name over the X's, so this has to be a writable array.
        char pattern[] = "/tmp/glimmora-run-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        std::ofstream(dir + "/sonora.xm", std::ios::binary) << silentModule();
    }
    void TearDown() override { std::system(("rm -rf '" + dir + "'").c_str()); }

    // Relative paths in the arguments resolve inside dir, which is why "cap" is read back as dir +
    // "/cap".
    Outcome run(const std::string& arguments, const std::string& environment = "")
    {
        return runProgram(dir, arguments, environment);
    }

    std::string dir;
};

TEST_F(ProgramRun, HelpListsEveryOptionAndBadOptionsExitWith2)
{
    const Outcome help = run("--help");
    EXPECT_EQ(help.exitCode, 0);
    for (const char* option : {"--display", "--scale", "--fullscreen", "--integer-scale", "--no-vsync", "--capture",
                               "--every", "--frames", "--ticks-per-frame", "--stats", "--video", "--key", "--help"})
        EXPECT_NE(help.out.find(option), std::string::npos) << option;

    const Outcome bad = run("--scale huge");
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_NE(bad.err.find("--scale"), std::string::npos) << bad.err;
    EXPECT_FALSE(exists(dir + "/cap"));
}

TEST_F(ProgramRun, UnwritableCaptureDirectoryOrMissingFfmpegEndAtOnce)
{
    // A regular file as the parent blocks the directory even for root, whom permission bits would
    // not stop.
    std::ofstream(dir + "/plain-file") << "x";
    const Outcome blocked = run("--capture plain-file/cap");
    EXPECT_NE(blocked.exitCode, 0);
    EXPECT_NE(blocked.err.find("plain-file/cap"), std::string::npos) << blocked.err;

    const Outcome noEncoder = run("--video show.mp4", "PATH=/nonexistent");
    EXPECT_NE(noEncoder.exitCode, 0);
    EXPECT_NE(noEncoder.err.find("ffmpeg"), std::string::npos) << noEncoder.err;
}

// Only text ended by a newline counts: "a\nb" gives just "a". A log read while the program is
// still writing it therefore never yields half a line.
std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> result;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        result.push_back(text.substr(start, end - start));
    return result;
}

// The digest must end the output. Without one the result is empty, and two empty results would
// compare equal, so a caller also has to check for that.
std::string digestOf(const std::string& statsOutput)
{
    std::smatch match;
    static const std::regex digest("digest ([0-9a-f]{16})\n$");
    return std::regex_search(statsOutput, match, digest) ? match[1].str() : "";
}

TEST_F(ProgramRun, CaptureWritesFramesLogsAndMusicUntilEscape)
{
    const Outcome capture = run("--capture cap --every 10 --frames 5-25 --key 30:27 --stats");
    ASSERT_EQ(capture.exitCode, 0) << capture.err;

    const std::vector<std::string> frames = lines(readWholeFile(dir + "/cap/frames.txt"));
    ASSERT_EQ(frames.size(), 30u);   // frames 0 to 29; Escape is read before frame 30 is drawn
    const std::regex frameLine("([0-9]+) [0-9a-f]{16}");
    for (size_t i = 0; i < frames.size(); ++i) {
        std::smatch match;
        ASSERT_TRUE(std::regex_match(frames[i], match, frameLine)) << frames[i];
        EXPECT_EQ(match[1].str(), std::to_string(i));
    }
    for (int index = 0; index < 30; ++index) {
        char name[64];
        std::snprintf(name, sizeof name, "/cap/frame-%06d.png", index);
        // The step of 10 counts from the start of the range, giving 5, 15 and 25 rather than 10
        // and 20.
        EXPECT_EQ(exists(dir + name), index == 5 || index == 15 || index == 25) << name;
    }
    const std::string png = readWholeFile(dir + "/cap/frame-000015.png");
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    // PNG stores the width big-endian in bytes 16 to 19; the low two are enough here, as 320 = 1 x
    // 256 + 64.
    EXPECT_EQ(static_cast<uint8_t>(png[18]) << 8 | static_cast<uint8_t>(png[19]), 320);   // IHDR width
    EXPECT_EQ(static_cast<uint8_t>(png[22]) << 8 | static_cast<uint8_t>(png[23]), 240);   // IHDR height

    // The first clock read comes before any frame; the last one after frame 28, since the read
    // after frame 29 takes the Escape and ends the show.
    const std::vector<std::string> clock = lines(readWholeFile(dir + "/cap/clock.txt"));
    ASSERT_GE(clock.size(), 30u);
    EXPECT_EQ(clock.front().substr(0, 2), "0 ");
    EXPECT_EQ(clock.back().substr(0, 3), "29 ");

    const std::string wav = readWholeFile(dir + "/cap/sonora.wav");
    // A 44-byte header, then 735 sample frames of 4 bytes for each picture: 88,244 bytes for 30.
    EXPECT_EQ(wav.size(), 44u + 30u * 735u * 4u);

    const std::vector<std::string> out = lines(capture.out);
    ASSERT_GE(out.size(), 2u);
    const std::regex partLine("[a-z-]+: [0-9]+ frames in [0-9.]+ s, [0-9.]+ fps, slowest frame [0-9.]+ ms");
    for (size_t i = 0; i + 1 < out.size(); ++i) EXPECT_TRUE(std::regex_match(out[i], partLine)) << out[i];
    const std::regex showLine("show: 30 frames in [0-9.]+ s, [0-9.]+ fps, slowest frame [0-9.]+ ms, "
                              "start-up [0-9.]+ ms, digest [0-9a-f]{16}");
    EXPECT_TRUE(std::regex_match(out.back(), showLine)) << out.back();

    // The digest is the show's, whatever is written along the way.
    const Outcome bare = run("--capture --stats --key 30:27");
    ASSERT_EQ(bare.exitCode, 0) << bare.err;
    EXPECT_EQ(digestOf(bare.out), digestOf(capture.out));
    EXPECT_FALSE(digestOf(bare.out).empty());
    const Outcome again = run("--capture again --every 0 --stats --key 30:27");
    EXPECT_EQ(readWholeFile(dir + "/again/frames.txt"), readWholeFile(dir + "/cap/frames.txt"));
    EXPECT_EQ(readWholeFile(dir + "/again/sonora.wav"), wav);
    EXPECT_EQ(digestOf(again.out), digestOf(capture.out));
}

TEST_F(ProgramRun, PlanarCaptureIsThe600LinePictureAndTicksPerFrameStepTheClock)
{
    const Outcome planar = run("--display planar --capture cap --frames 3-3 --ticks-per-frame 3 --key 5:27");
    ASSERT_EQ(planar.exitCode, 0) << planar.err;
    const std::string png = readWholeFile(dir + "/cap/frame-000003.png");
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(static_cast<uint8_t>(png[18]) << 8 | static_cast<uint8_t>(png[19]), 320);
    EXPECT_EQ(static_cast<uint8_t>(png[22]) << 8 | static_cast<uint8_t>(png[23]), 600);
    EXPECT_EQ(lines(readWholeFile(dir + "/cap/frames.txt")).size(), 5u);
    // The last read follows frame 3, so four frames of 3 ticks have passed: 12.
    EXPECT_EQ(lines(readWholeFile(dir + "/cap/clock.txt")).back().substr(0, 3), "12 ");
    EXPECT_EQ(readWholeFile(dir + "/cap/sonora.wav").size(), 44u + 5u * 3u * 735u * 4u);
}

TEST_F(ProgramRun, InterruptEndsTheRunLikeEscapeWithFinishedFiles)
{
    // With exec the program replaces the shell and keeps its process id, so SIGINT reaches the
    // program itself.
    const std::string command = "cd '" + dir + "' && exec '" + program + "' --capture cap --every 0 2> err.txt";
    const char* const arguments[] = {"sh", "-c", command.c_str(), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, "/bin/sh", nullptr, nullptr, const_cast<char* const*>(arguments), environ), 0);
    // Wait until the show is under way, then interrupt it.
    for (int wait = 0; wait < 600 && lines(readWholeFile(dir + "/cap/frames.txt")).size() < 20; ++wait) usleep(50000);
    kill(pid, SIGINT);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by a signal";
    EXPECT_EQ(WEXITSTATUS(status), 0) << readWholeFile(dir + "/err.txt");
    const size_t frames = lines(readWholeFile(dir + "/cap/frames.txt")).size();
    EXPECT_GE(frames, 20u);
    const std::string wav = readWholeFile(dir + "/cap/sonora.wav");
    ASSERT_EQ(wav.size(), 44u + frames * 735u * 4u);
    // The WAV data size, little-endian in bytes 40 to 43. The top byte is widened to unsigned
    // before its shift by 24, which could overflow an int.
    const uint32_t dataBytes = static_cast<uint8_t>(wav[40]) | static_cast<uint8_t>(wav[41]) << 8 |
                               static_cast<uint8_t>(wav[42]) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(wav[43])) << 24;
    EXPECT_EQ(dataBytes, wav.size() - 44);
}

TEST_F(ProgramRun, VideoIsEncodedWithPicturesAndMusic)
{
    if (std::system("command -v ffmpeg > /dev/null && command -v ffprobe > /dev/null") != 0)
        GTEST_SKIP() << "ffmpeg is not installed";
    const Outcome video = run("--video show.mp4 --key 20:27");
    ASSERT_EQ(video.exitCode, 0) << video.err;
    EXPECT_NE(video.err.find("video:"), std::string::npos);
    ASSERT_TRUE(exists(dir + "/show.mp4"));
    // The separate picture and music files must be gone once the video is finished.
    EXPECT_FALSE(exists(dir + "/show.mp4.pictures.mkv"));
    EXPECT_FALSE(exists(dir + "/show.mp4.music.wav"));
    std::system(("cd '" + dir + "' && ffprobe -v error -show_entries stream=codec_name,width,height -of csv=p=0 show.mp4 > probe.txt").c_str());
    const std::string probe = readWholeFile(dir + "/probe.txt");
    // 960 x 720 is the 320 x 240 picture enlarged three times.
    EXPECT_NE(probe.find("h264,960,720"), std::string::npos) << probe;
    EXPECT_NE(probe.find("aac"), std::string::npos) << probe;
}
}  // namespace
