// The real program in stepped runs: its options at the command line, the files of a capture, the
// statistics, and a digest that does not depend on which outputs are written.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "control/cue_sheet.h"
#include "support/program_run.h"

extern char** environ;

namespace {
const std::string program = GLIMMORA_BINARY_DIR "/glimmora";

bool exists(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

// A module of `orders` orders (29: as many as the show) of one empty 64-row pattern, speed 6 at
// 150 BPM by default: silence, but a clock.
std::string silentModule(uint32_t orders = 29, uint32_t speed = 6, uint32_t bpm = 150)
{
    std::string xm = "Extended Module: ";
    xm += std::string("silence") + std::string(13, ' ');
    xm += '\x1a';
    xm += std::string("test") + std::string(16, ' ');
    auto put16 = [&xm](uint32_t v) {
        xm += static_cast<char>(v & 255);
        xm += static_cast<char>(v >> 8);
    };
    auto put32 = [&](uint32_t v) {
        put16(v & 0xFFFF);
        put16(v >> 16);
    };
    put16(0x0104);
    put32(276);
    for (uint32_t v : {orders, 0u, 2u, 1u, 0u, 1u, speed, bpm}) put16(v);
    xm += std::string(256, '\0');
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
        char pattern[] = "/tmp/glimmora-run-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        std::ofstream(dir + "/sonora.xm", std::ios::binary) << silentModule();
    }
    void TearDown() override { std::system(("rm -rf '" + dir + "'").c_str()); }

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
    for (const char* option : {"--display",         "--scale",         "--fullscreen", "--integer-scale", "--no-vsync",
                               "--max-fps",         "--audio-latency", "--capture",    "--every",         "--frames",
                               "--ticks-per-frame", "--stats",         "--video",      "--key",           "--help",
                               "--module",          "--from",          "--loop",       "--shots",         "--version",
                               "--threads"})
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    // The range of --from is the cue sheet's, in the help as in the refusal.
    const std::string lastPosition = std::to_string(showEndPosition);
    EXPECT_NE(help.out.find("song position 0-" + lastPosition + " "), std::string::npos) << help.out;
    const Outcome beyond = run("--from " + std::to_string(showEndPosition + 1));
    EXPECT_EQ(beyond.exitCode, 2);
    EXPECT_NE(beyond.err.find("from 0 to " + lastPosition + ","), std::string::npos) << beyond.err;

    // A bad option anywhere on the line: exit code 2, the option named, and nothing ran (the
    // capture directory given beside it is never made).
    for (const char* arguments : {"--scale huge --capture cap", "--capture cap --scale huge"}) {
        const Outcome bad = run(arguments);
        EXPECT_EQ(bad.exitCode, 2) << arguments;
        EXPECT_NE(bad.err.find("--scale"), std::string::npos) << arguments << ": " << bad.err;
        EXPECT_FALSE(exists(dir + "/cap")) << arguments;
    }
}

// The sound device options: a name the sound system does not know is a bad option (exit code 2,
// the known names listed), the list itself ends the program at once.
TEST_F(ProgramRun, SoundDeviceOptions)
{
    const Outcome unknown = run("--audio-device 'no such device'", "SDL_AUDIODRIVER=dummy");
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_NE(unknown.err.find("--audio-device no such device is not a sound device here"), std::string::npos)
        << unknown.err;
    EXPECT_NE(unknown.err.find("--list-audio-devices"), std::string::npos) << unknown.err;
    const Outcome list = run("--list-audio-devices", "SDL_AUDIODRIVER=dummy");
    EXPECT_EQ(list.exitCode, 0) << list.err;
    EXPECT_FALSE(exists(dir + "/frames.txt"));
    // A stepped run plays on no device: the name is not looked up.
    EXPECT_EQ(run("--capture --every 0 --audio-device 'no such device' --key 3:27").exitCode, 0);
}

// The settings file belongs to the window: a stepped run neither reads it (a damaged one is not
// even named) nor writes it, whatever keys change the volume, so captures are the same anywhere.
TEST_F(ProgramRun, SteppedRunsLeaveTheSettingsAlone)
{
    std::system(("mkdir -p '" + dir + "/cfg/glimmora'").c_str());
    const std::string settings = dir + "/cfg/glimmora/settings";
    std::ofstream(settings) << "volume=loud\n";
    const Outcome capture =
        run("--capture cap --every 0 --key 3:136 --key 5:135 --key 8:137 --key 12:27", "XDG_CONFIG_HOME='" + dir + "/cfg'");
    EXPECT_EQ(capture.exitCode, 0) << capture.err;
    EXPECT_EQ(capture.err.find("settings"), std::string::npos) << capture.err;
    EXPECT_EQ(readWholeFile(settings), "volume=loud\n");
    std::remove(settings.c_str());
    EXPECT_EQ(run("--capture --every 0 --key 3:136 --key 5:27", "XDG_CONFIG_HOME='" + dir + "/cfg'").exitCode, 0);
    EXPECT_FALSE(exists(settings));
}

TEST_F(ProgramRun, VersionNamesTheProgramAndItsVersion)
{
    const Outcome version = run("--version");
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_TRUE(std::regex_match(version.out,
                                 std::regex("glimmora [0-9]+\\.[0-9]+\\.[0-9]+( \\(git [0-9a-f]+(-dirty)?\\))?\n")))
        << version.out;
}

TEST_F(ProgramRun, ModuleOptionNamesTheFileAndItsFailuresAreTheKits)
{
    std::ofstream(dir + "/other.xm", std::ios::binary) << silentModule();
    std::ofstream(dir + "/sonora.xm", std::ios::binary) << "not a module";
    EXPECT_EQ(run("--capture --module other.xm --key 3:27").exitCode, 0);
    const Outcome local = run("--capture --key 3:27");  // the bad sonora.xm here comes first
    EXPECT_EQ(local.exitCode, 255);
    EXPECT_NE(local.err.find("MIDAS Error: Invalid module file"), std::string::npos) << local.err;
    const Outcome missing = run("--capture --module nowhere.xm");
    EXPECT_EQ(missing.exitCode, 255);
    EXPECT_NE(missing.err.find("MIDAS Error: File does not exist"), std::string::npos) << missing.err;
}

TEST_F(ProgramRun, FromPastTheShowsEndIsRefusedWithTheRealEnd)
{
    // The show ends where the finale's fade is over with the composed module (27:25), and where the
    // music ends with one shorter than the show; a start before the end still runs.
    std::ofstream(dir + "/short.xm", std::ios::binary) << silentModule(5);
    const std::string composed = GLIMMORA_BINARY_DIR "/sonora.xm";
    struct Case {
        std::string arguments;
        int exitCode;
        const char* message;  // on stderr
    };
    const Case cases[] = {
        {"--module " + composed + " --from 28", 2, "--from 28:0 is past the show's end: the show ends at 27:25\n"},
        {"--module " + composed + " --from 27:63", 2, "the show ends at 27:25"},
        {"--module " + composed + " --from 27:26", 2, "the show ends at 27:25"},
        {"--module " + composed + " --from 27:25 --frames 0-0", 0, ""},
        {"--module short.xm --from 5", 2, "--from 5 is beyond the music: short.xm has order positions 0 to 4"},
        {"--module short.xm --from 4:63 --frames 0-0", 3, ""},  // the music goes back before the show ends
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        std::system(("rm -rf '" + dir + "/cap'").c_str());
        const Outcome outcome = run("--capture cap --every 0 " + c.arguments);
        EXPECT_EQ(outcome.exitCode, c.exitCode) << outcome.err;
        EXPECT_NE(outcome.err.find(c.message), std::string::npos) << outcome.err;
        EXPECT_EQ(exists(dir + "/cap/frames.txt"), c.exitCode != 2);
    }
}

std::vector<std::string> linesOf(const std::string& path)
{
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The hashes of frames.txt lines (what follows the frame number), from line `from` on.
std::vector<std::string> hashesOf(const std::vector<std::string>& lines, size_t from)
{
    std::vector<std::string> hashes;
    for (size_t i = from; i < lines.size(); ++i) hashes.push_back(lines[i].substr(lines[i].find(' ') + 1));
    return hashes;
}

TEST_F(ProgramRun, ViewerKeysLeaveCapturesAloneAndHomeAndEndGiveTheirFromRuns)
{
    const std::string common = "--every 0 --module " GLIMMORA_BINARY_DIR "/sonora.xm ";
    ASSERT_EQ(run("--capture plain " + common + "--key 600:27").exitCode, 0);
    // i, m, Up, Down and m again: the position line, the mute and the volume are the viewer's.
    ASSERT_EQ(run("--capture keys " + common +
                  "--key 100:134 --key 200:135 --key 300:136 --key 400:137 --key 500:135 --key 600:27")
                  .exitCode,
              0);
    for (const char* file : {"frames.txt", "clock.txt", "sonora.wav"})
        EXPECT_EQ(readWholeFile(dir + "/keys/" + file), readWholeFile(dir + "/plain/" + file)) << file;

    // Home at frame 300 starts the show again: from there the pictures are the whole run's.
    ASSERT_EQ(run("--capture home " + common + "--key 300:132 --key 600:27").exitCode, 0);
    const std::vector<std::string> plain = linesOf(dir + "/plain/frames.txt");
    const std::vector<std::string> home = linesOf(dir + "/home/frames.txt");
    ASSERT_EQ(home.size(), 600u);
    EXPECT_EQ(std::vector<std::string>(home.begin(), home.begin() + 300),
              std::vector<std::string>(plain.begin(), plain.begin() + 300));
    std::vector<std::string> fromStart = hashesOf(plain, 0);
    fromStart.resize(300);
    EXPECT_EQ(hashesOf(home, 300), fromStart);

    // End at frame 100 goes to the finale's last position: the frames of a run from --from 27.
    ASSERT_EQ(run("--capture end " + common + "--key 100:133").exitCode, 0);
    ASSERT_EQ(run("--capture from " + common + "--from 27").exitCode, 0);
    const std::vector<std::string> end = linesOf(dir + "/end/frames.txt");
    const std::vector<std::string> from = linesOf(dir + "/from/frames.txt");
    ASSERT_GT(end.size(), 100u);
    EXPECT_EQ(std::vector<std::string>(end.begin() + 100, end.end()), from);
}

// --shots is checked before the show, not when F12 is first pressed.
TEST_F(ProgramRun, ShotsFolderIsCheckedBeforeTheShow)
{
    std::ofstream(dir + "/plain-file") << "x";
    for (const char* shots : {"nowhere", "plain-file"}) {
        for (const char* mode : {"--capture", ""}) {
            const Outcome refused = runProgram(dir, std::string("--shots ") + shots + " " + mode,
                                               "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy", 10);
            EXPECT_EQ(refused.exitCode, 1) << shots << " " << mode << ": " << refused.err;
            EXPECT_NE(refused.err.find(std::string("glimmora: --shots ") + shots + " cannot take the screenshots: "),
                      std::string::npos)
                << refused.err;
        }
    }
}

std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> result;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        result.push_back(text.substr(start, end - start));
    return result;
}

std::string digestOf(const std::string& statsOutput)
{
    std::smatch match;
    static const std::regex digest("digest ([0-9a-f]{16})\n$");
    return std::regex_search(statsOutput, match, digest) ? match[1].str() : "";
}

// The user's own text in a usage error is printed with its control characters escaped: an
// escape sequence never reaches the terminal, a newline never splits the message.
TEST_F(ProgramRun, UsageErrorsPrintTheUsersTextEscapedOnOneLine)
{
    struct Case {
        const char* arguments;  // for the shell: printf makes the control characters
        const char* shown;      // in the message, escaped
    };
    const Case cases[] = {
        {"--from \"$(printf '1\\033')\"", "not \"1\\x1B\""},
        {"\"$(printf -- '--x\\033[2J')\"", "glimmora: --x\\x1B[2J is not an option"},
        {"\"$(printf 'stray\\033')\"", "glimmora: stray\\x1B is not an option"},
        {"\"$(printf -- '--scale=\\0332')\"", "not \"\\x1B2\""},
        {"--resolution \"$(printf '640\\n480')\"", "not \"640\\n480\""},
        {"--threads \"$(printf '4\\nx')\"", "not \"4\\nx\""},
        {"--capture --key \"$(printf '1:\\n27')\"", "not \"1:\\n27\""},
        {"--display \"$(printf '3\\n2')\"", "not \"3\\n2\""},
        {"--max-fps \"$(printf '6\\r0')\"", "not \"6\\r0\""},
        {"--frames \"$(printf '1-\\t2')\"", "not \"1-\\t2\""},
    };
    for (const Case& c : cases) {
        const Outcome bad = run(c.arguments);
        EXPECT_EQ(bad.exitCode, 2) << c.arguments << ": " << bad.err;
        EXPECT_NE(bad.err.find(c.shown), std::string::npos) << c.arguments << ": " << bad.err;
        // The message and the hint to --help: two lines, no control character but their ends.
        EXPECT_EQ(lines(bad.err).size(), 2u) << c.arguments << ": " << bad.err;
        for (char byte : bad.err)
            EXPECT_TRUE(byte == '\n' || static_cast<unsigned char>(byte) >= 0x20) << c.arguments << ": " << bad.err;
    }
}

TEST_F(ProgramRun, CaptureWritesFramesLogsAndMusicUntilEscape)
{
    const Outcome capture = run("--capture cap --every 10 --frames 5-25 --key 30:27 --stats");
    ASSERT_EQ(capture.exitCode, 0) << capture.err;

    const std::vector<std::string> frames = lines(readWholeFile(dir + "/cap/frames.txt"));
    ASSERT_EQ(frames.size(), 30u);  // frames 0 to 29; Escape is read before frame 30 is drawn
    const std::regex frameLine("([0-9]+) [0-9a-f]{16}");
    for (size_t i = 0; i < frames.size(); ++i) {
        std::smatch match;
        ASSERT_TRUE(std::regex_match(frames[i], match, frameLine)) << frames[i];
        EXPECT_EQ(match[1].str(), std::to_string(i));
    }
    for (int index = 0; index < 30; ++index) {
        char name[64];
        std::snprintf(name, sizeof name, "/cap/frame-%06d.png", index);
        EXPECT_EQ(exists(dir + name), index == 5 || index == 15 || index == 25) << name;
    }
    const std::string png = readWholeFile(dir + "/cap/frame-000015.png");
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    EXPECT_EQ(static_cast<uint8_t>(png[18]) << 8 | static_cast<uint8_t>(png[19]), 320);  // IHDR width
    EXPECT_EQ(static_cast<uint8_t>(png[22]) << 8 | static_cast<uint8_t>(png[23]), 240);  // IHDR height

    // The first clock read comes before any frame; the last one after frame 28, since the read
    // after frame 29 takes the Escape and ends the show.
    const std::vector<std::string> clock = lines(readWholeFile(dir + "/cap/clock.txt"));
    ASSERT_GE(clock.size(), 30u);
    EXPECT_EQ(clock.front().substr(0, 2), "0 ");
    EXPECT_EQ(clock.back().substr(0, 3), "29 ");

    const std::string wav = readWholeFile(dir + "/cap/sonora.wav");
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
    EXPECT_EQ(lines(readWholeFile(dir + "/cap/clock.txt")).back().substr(0, 3), "12 ");
    EXPECT_EQ(readWholeFile(dir + "/cap/sonora.wav").size(), 44u + 5u * 3u * 735u * 4u);
}

// An ffmpeg on PATH that answers the start-up check at once and then either reads its pictures
// and writes nothing ("sink"), never reads them at all ("stuck", as an encoder that hangs), or
// never reads them and ignores SIGTERM too ("deaf", as one that takes its time to finish).
void writeFakeFfmpeg(const std::string& directory, const char* behaviour)
{
    mkdir(directory.c_str(), 0755);
    const std::string path = directory + "/ffmpeg";
    const std::string kind = behaviour;
    std::ofstream(path) << "#!/bin/sh\n"
                           "case \"$*\" in *lavfi*) exit 0 ;; esac\n"
                           "case \"$*\" in *rawvideo*) ;; *) exit 0 ;; esac\n"
                        << (kind == "deaf" ? "trap '' TERM INT HUP\n" : "")
                        << "echo $$ > \"$(dirname \"$0\")/started\"\n"
                        << (kind == "sink" ? "exec cat > /dev/null\n" : "exec sleep 600\n");
    chmod(path.c_str(), 0755);
}

// The names of the hidden files in directory (the program's temporary files), one a line.
std::string temporaryFilesIn(const std::string& directory)
{
    std::string names;
    if (DIR* listing = opendir(directory.c_str())) {
        while (const dirent* entry = readdir(listing)) {
            const std::string name = entry->d_name;
            if (name[0] == '.' && name != "." && name != "..") names += name + "\n";
        }
        closedir(listing);
    }
    return names;
}

struct Interrupted {
    int exitCode = -1;
    bool endedBySignal = false;
    double secondsToEnd = 0;
};

// Starts the program, waits until ready() says the run is under way, sends the signal and waits
// for the end.
template <typename Ready>
Interrupted interruptRun(const std::string& dir, const std::string& arguments, const std::string& environment,
                         int signal, Ready ready)
{
    const std::string command = "cd '" + dir + "' && exec env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " +
                                environment + " '" + program + "' " + arguments + " > out.txt 2> err.txt";
    const char* const shell[] = {"sh", "-c", command.c_str(), nullptr};
    Interrupted result;
    pid_t pid = 0;
    if (posix_spawn(&pid, "/bin/sh", nullptr, nullptr, const_cast<char* const*>(shell), environ) != 0) return result;
    for (int wait = 0; wait < 600 && !ready(); ++wait) usleep(50000);
    kill(pid, signal);
    const auto sent = std::chrono::steady_clock::now();
    int status = 0;
    for (int wait = 0; wait < 3000 && waitpid(pid, &status, WNOHANG) == 0; ++wait) usleep(10000);
    result.secondsToEnd = std::chrono::duration<double>(std::chrono::steady_clock::now() - sent).count();
    if (result.secondsToEnd > 25) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    result.endedBySignal = WIFSIGNALED(status);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

TEST_F(ProgramRun, SignalsEndEveryRunWithTheirOwnExitCodeWithinASecond)
{
    struct Case {
        const char* what;
        const char* arguments;
        const char* ffmpeg;  // a fake on PATH, or null
        int signal;
        int exitCode;
        const char* line;  // on stderr
        double seconds = 2.0;  // from the signal to the end, at most
    };
    const Case cases[] = {
        {"capture, SIGINT", "--capture cap --every 0", nullptr, SIGINT, 130, "stopped by SIGINT at frame "},
        {"capture, SIGTERM", "--capture cap --every 0", nullptr, SIGTERM, 143, "stopped by SIGTERM at frame "},
        {"capture, SIGHUP (the terminal closed)", "--capture cap --every 0", nullptr, SIGHUP, 129,
         "stopped by SIGHUP at frame "},
        {"video into an encoder that never reads", "--video show.mp4", "stuck", SIGTERM, 143,
         "stopped by SIGTERM at frame "},
        {"video, SIGHUP", "--video show.mp4", "stuck", SIGHUP, 129, "stopped by SIGHUP at frame "},
        // The encoder gets what is left of the second, not a second of its own after it.
        {"video into an encoder deaf to SIGTERM", "--video show.mp4", "deaf", SIGTERM, 143,
         "stopped by SIGTERM at frame ", 1.0},
        {"video into an encoder deaf to SIGINT", "--video show.mp4", "deaf", SIGINT, 130,
         "stopped by SIGINT at frame ", 1.0},
        {"real-time play", "", nullptr, SIGTERM, 143, "stopped by SIGTERM"},
        {"real-time play, SIGHUP", "", nullptr, SIGHUP, 129, "stopped by SIGHUP"},
    };
    for (const Case& c : cases) {
        std::system(("rm -rf '" + dir + "/cap' '" + dir + "/bin' '" + dir + "/err.txt'").c_str());
        std::string environment;
        if (c.ffmpeg != nullptr) {
            writeFakeFfmpeg(dir + "/bin", c.ffmpeg);
            environment = "PATH='" + dir + "/bin':/usr/bin:/bin";
        }
        const bool capture = std::string(c.arguments).find("--capture") != std::string::npos;
        const auto start = std::chrono::steady_clock::now();
        const Interrupted run = interruptRun(dir, c.arguments, environment, c.signal, [&] {
            if (capture) return lines(readWholeFile(dir + "/cap/frames.txt")).size() >= 20;
            if (c.ffmpeg != nullptr) return exists(dir + "/bin/started");
            return std::chrono::steady_clock::now() - start > std::chrono::milliseconds(1500);
        });
        const std::string err = readWholeFile(dir + "/err.txt");
        ASSERT_FALSE(run.endedBySignal) << c.what << ": " << err;
        EXPECT_EQ(run.exitCode, c.exitCode) << c.what << ": " << err;
        EXPECT_LT(run.secondsToEnd, c.seconds) << c.what;
        EXPECT_NE(err.find(c.line), std::string::npos) << c.what << ": " << err;
        if (c.ffmpeg != nullptr) {
            EXPECT_FALSE(exists(dir + "/show.mp4")) << c.what;
            EXPECT_EQ(temporaryFilesIn(dir), "") << c.what;
            // The stuck encoder was stopped with the show, not left behind.
            const pid_t encoder = std::atoi(readWholeFile(dir + "/bin/started").c_str());
            ASSERT_GT(encoder, 0);
            EXPECT_NE(kill(encoder, 0), 0) << c.what;
        }
        if (!capture) continue;

        // Whole files up to the frame named on stderr.
        const size_t frames = lines(readWholeFile(dir + "/cap/frames.txt")).size();
        EXPECT_GE(frames, 20u) << c.what;
        EXPECT_NE(err.find(std::string(c.line) + std::to_string(frames) + ","), std::string::npos) << err;
        const std::string wav = readWholeFile(dir + "/cap/sonora.wav");
        ASSERT_EQ(wav.size(), 44u + frames * 735u * 4u) << c.what;
        const uint32_t dataBytes = static_cast<uint8_t>(wav[40]) | static_cast<uint8_t>(wav[41]) << 8 |
                                   static_cast<uint8_t>(wav[42]) << 16 |
                                   static_cast<uint32_t>(static_cast<uint8_t>(wav[43])) << 24;
        EXPECT_EQ(dataBytes, wav.size() - 44) << c.what;
    }
}

// Every output that cannot be written, refused before the show where it can be: exit code 1
// (never 0, never a bad option's 2) and a message naming it.
TEST_F(ProgramRun, OutputThatCannotBeWrittenEndsWithAMessageAndExitCode1)
{
    const bool realFfmpeg = toolAvailable("ffmpeg", "the --video cases of writing outputs");
    mkdir((dir + "/folder.mp4").c_str(), 0755);
    std::ofstream(dir + "/plain-file") << "x";
    struct Case {
        const char* what;
        const char* arguments;
        const char* environment;  // assignments for env, or ""
        bool needsFfmpeg;
        const char* message;
        const char* leftOver;  // a file that must not be there afterwards
    };
    const Case cases[] = {
        {"a capture directory under a plain file", "--capture plain-file/cap", "", false, "plain-file/cap", nullptr},
        {"--video without ffmpeg on PATH", "--video show.mp4", "PATH=/nonexistent", false, "ffmpeg", "show.mp4"},
        {"--help onto a full device", "--help > /dev/full", "", false, "cannot write", nullptr},
        {"--stats onto a full device", "--stats --key 5:27 > /dev/full", "", false, "cannot write to standard output",
         nullptr},
        {"--video onto a directory", "--video folder.mp4", "", true, "folder.mp4 is a directory", nullptr},
        {"--video of a kind ffmpeg cannot write", "--video show.nothing", "", true, "show.nothing", "show.nothing"},
        {"--video of H.264 into WebM", "--video show.webm", "", true, "show.webm", "show.webm"},
        {"--video into AVI, which takes no copied H.264", "--video show.avi", "", true,
         "H.264 and AAC are written only into", "show.avi"},
        {"--video without an extension", "--video show", "", true, "not a name without one", "show"},
    };
    for (const Case& c : cases) {
        if (c.needsFfmpeg && !realFfmpeg) continue;
        const auto start = std::chrono::steady_clock::now();
        const std::string command = "cd '" + dir + "' && timeout 60 env " + c.environment + " '" + program + "' " +
                                    c.arguments + " 2> err.txt";
        const int status = std::system(command.c_str());
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const std::string err = readWholeFile(dir + "/err.txt");
        EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 1) << c.what << ": " << err;
        EXPECT_NE(err.find(c.message), std::string::npos) << c.what << ": " << err;
        EXPECT_LT(seconds, 10.0) << c.what << ": refused before the show, not after it";
        if (c.leftOver != nullptr) {
            for (const std::string suffix : {"", ".pictures.mkv", ".music.wav"})
                EXPECT_FALSE(exists(dir + "/" + c.leftOver + suffix)) << c.what << suffix;
        }
    }
}

// Runs `shellCommand` in dir with standard output into a pipe whose reader is already gone, and
// standard error read through a pipe.
Outcome runIntoAClosedPipe(const std::string& dir, const std::string& shellCommand)
{
    Outcome outcome;
    int err[2], out[2];
    if (pipe(err) != 0 || pipe(out) != 0) return outcome;
    close(out[0]);  // nobody will ever read
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, err[0]);
    const std::string command = "cd '" + dir + "' && " + shellCommand;
    const char* const shell[] = {"sh", "-c", command.c_str(), nullptr};
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, "/bin/sh", &actions, nullptr, const_cast<char* const*>(shell), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    close(err[1]);
    char buffer[4096];
    for (ssize_t n; (n = read(err[0], buffer, sizeof buffer)) > 0;) outcome.err.append(buffer, static_cast<size_t>(n));
    close(err[0]);
    int status = 0;
    if (spawned == 0 && waitpid(pid, &status, 0) == pid)
        outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return outcome;
}

// A closed pipe on standard output is a write that failed (1), quietly, since its reader wanted
// no more (not a death by SIGPIPE, 141). (A screenshot that cannot be written: full_disk_test.)
TEST_F(ProgramRun, StandardOutputIntoAClosedPipeIsAFailedWriteWithoutNoise)
{
    for (const char* arguments : {"--help", "--version", "--stats --key 5:27"}) {
        const Outcome outcome = runIntoAClosedPipe(dir, "exec '" + program + "' " + arguments);
        EXPECT_EQ(outcome.exitCode, 1) << arguments << ": " << outcome.err;
        EXPECT_EQ(outcome.err, "") << arguments;
    }
}

// What ffmpeg says about a failure comes after the program's own line, each of its lines marked.
TEST_F(ProgramRun, FfmpegsLinesComeAfterTheProgramsOwn)
{
    struct Case {
        const char* what;
        const char* failing;  // the shell pattern of the ffmpeg call that fails
        const char* own;      // the program's line
    };
    const Case cases[] = {
        {"the check before the show", "*lavfi*", "glimmora: ffmpeg cannot write an H.264 and AAC video named show.mp4"},
        {"the last step, music and pictures together", "*copy*", "glimmora: ffmpeg could not write show.mp4"},
    };
    for (const Case& c : cases) {
        const std::string bin = dir + "/bin";
        mkdir(bin.c_str(), 0755);
        std::ofstream(bin + "/ffmpeg") << "#!/bin/sh\n"
                                          "case \"$*\" in " << c.failing << ") echo 'no such codec' >&2; exit 1 ;; esac\n"
                                          "case \"$*\" in *rawvideo*) exec cat > /dev/null ;; esac\n"
                                          "exit 0\n";
        chmod((bin + "/ffmpeg").c_str(), 0755);
        const Outcome outcome = run("--video show.mp4 --key 3:27", "PATH='" + bin + "':/usr/bin:/bin");
        EXPECT_EQ(outcome.exitCode, 1) << c.what << ": " << outcome.err;
        const size_t own = outcome.err.find(c.own);
        const size_t theirs = outcome.err.find("ffmpeg: no such codec\n");
        EXPECT_NE(own, std::string::npos) << c.what << ": " << outcome.err;
        EXPECT_NE(theirs, std::string::npos) << c.what << ": " << outcome.err;
        EXPECT_LT(own, theirs) << c.what << ": " << outcome.err;
        EXPECT_EQ(temporaryFilesIn(dir), "") << c.what;
    }
}

TEST_F(ProgramRun, VideoNamedLikeAnOptionIsWrittenUnderThatName)
{
    if (!toolAvailable("ffmpeg", "a video named like an option")) GTEST_SKIP();
    const Outcome video = run("--video -o.mp4 --key 5:27");
    ASSERT_EQ(video.exitCode, 0) << video.err;
    EXPECT_TRUE(exists(dir + "/-o.mp4"));
    EXPECT_FALSE(exists(dir + "/-o.mp4.pictures.mkv"));
}

TEST_F(ProgramRun, AVideoWhoseMusicCannotBeWrittenNamesTheVideo)
{
    // A file size limit cuts the temporary WAV somewhere along the run or at its close, depending
    // on the limit; every one of them is named, never "(null)".
    writeFakeFfmpeg(dir + "/bin", "sink");
    for (int blocks : {50, 54, 56, 57}) {  // of 512 bytes; the whole WAV would be 29,444

        const std::string command = "cd '" + dir + "' && trap '' XFSZ && ulimit -f " + std::to_string(blocks) +
                                    " && PATH='" + dir + "/bin':/usr/bin:/bin '" + program +
                                    "' --video show.mp4 --key 10:27 2> err.txt";
        const int status = std::system(command.c_str());
        const std::string err = readWholeFile(dir + "/err.txt");
        EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 1) << blocks << ": " << err;
        EXPECT_NE(err.find("show.mp4"), std::string::npos) << blocks << ": " << err;
        EXPECT_EQ(err.find("(null)"), std::string::npos) << blocks << ": " << err;
        EXPECT_EQ(temporaryFilesIn(dir), "") << blocks;
    }
}

// Files named like the video's helpers of old (NAME.music.wav, NAME.pictures.mkv, NAME.check.mp4)
// are the user's: a run neither writes nor removes them, and leaves no file of its own behind.
TEST_F(ProgramRun, VideoTemporaryFilesNeverTouchAUsersFiles)
{
    writeFakeFfmpeg(dir + "/bin", "sink");
    const std::string environment = "PATH='" + dir + "/bin':/usr/bin:/bin";
    const std::vector<std::string> userFiles = {"keep.mp4.music.wav", "keep.mp4.pictures.mkv", "keep.mp4.check.mp4"};
    for (const std::string& name : userFiles) std::ofstream(dir + "/" + name) << "the user's own " << name;
    const Outcome video = run("--video keep.mp4 --key 5:27", environment);
    EXPECT_EQ(video.exitCode, 0) << video.err;
    for (const std::string& name : userFiles)
        EXPECT_EQ(readWholeFile(dir + "/" + name), "the user's own " + name) << name;
    EXPECT_EQ(temporaryFilesIn(dir), "");
    EXPECT_EQ(temporaryFilesIn(dir + "/bin"), "");
}

// A link already standing where an output goes is replaced by the output; the file it points to
// is never written.
TEST_F(ProgramRun, OutputsReplaceALinkOfTheirNameInsteadOfWritingThroughIt)
{
    const bool ffmpeg = toolAvailable("ffmpeg", "the --video case of links in an output's place");
    struct Case {
        const char* link;  // made as a symbolic link to DIR/target
        const char* arguments;
        bool needsFfmpeg;
    };
    const Case cases[] = {
        {"cap/frames.txt", "--capture cap --every 0 --key 3:27", false},
        {"cap/clock.txt", "--capture cap --every 0 --key 3:27", false},
        {"cap/sonora.wav", "--capture cap --every 0 --key 3:27", false},
        {"cap/frame-000001.png", "--capture cap --key 3:27", false},
        {"show.mp4", "--video show.mp4 --key 3:27", true},
    };
    for (const Case& c : cases) {
        if (c.needsFfmpeg && !ffmpeg) continue;
        std::system(("rm -rf '" + dir + "/cap' '" + dir + "/show.mp4'").c_str());
        mkdir((dir + "/cap").c_str(), 0755);
        std::ofstream(dir + "/target") << "the user's own file";
        ASSERT_EQ(symlink((dir + "/target").c_str(), (dir + "/" + c.link).c_str()), 0);
        const Outcome outcome = run(c.arguments);
        EXPECT_EQ(outcome.exitCode, 0) << c.link << ": " << outcome.err;
        EXPECT_EQ(readWholeFile(dir + "/target"), "the user's own file") << c.link;
        struct stat info;
        ASSERT_EQ(lstat((dir + "/" + c.link).c_str(), &info), 0) << c.link;
        EXPECT_TRUE(S_ISREG(info.st_mode)) << c.link << " is still a link";
        EXPECT_GT(info.st_size, 0) << c.link;
        EXPECT_EQ(temporaryFilesIn(dir) + temporaryFilesIn(dir + "/cap"), "") << c.link;
    }
}

TEST_F(ProgramRun, PicturesOfAnEarlierCaptureAreNamed)
{
    EXPECT_EQ(run("--capture cap --every 0 --key 3:27").err.find("already holds"), std::string::npos);
    ASSERT_EQ(run("--capture cap --frames 0-5 --key 8:27").exitCode, 0);
    const Outcome again = run("--capture cap --every 0 --key 3:27");
    EXPECT_EQ(again.exitCode, 0);
    EXPECT_NE(again.err.find("cap already holds 6 frame-*.png"), std::string::npos) << again.err;
}

TEST_F(ProgramRun, VideoIsEncodedWithPicturesAndMusic)
{
    if (!toolAvailable("ffmpeg", "the encoded video") || !toolAvailable("ffprobe", "the encoded video")) GTEST_SKIP();
    const Outcome video = run("--video show.mp4 --key 20:27");
    ASSERT_EQ(video.exitCode, 0) << video.err;
    EXPECT_NE(video.err.find("video:"), std::string::npos);
    ASSERT_TRUE(exists(dir + "/show.mp4"));
    EXPECT_FALSE(exists(dir + "/show.mp4.pictures.mkv"));
    EXPECT_FALSE(exists(dir + "/show.mp4.music.wav"));
    std::system(("cd '" + dir +
                 "' && ffprobe -v error -show_entries stream=codec_name,width,height -of csv=p=0 show.mp4 > probe.txt")
                    .c_str());
    const std::string probe = readWholeFile(dir + "/probe.txt");
    EXPECT_NE(probe.find("h264,960,720"), std::string::npos) << probe;
    EXPECT_NE(probe.find("aac"), std::string::npos) << probe;

    // The last line names the file's size; a lower quality (a higher rate factor) makes it smaller.
    struct stat finest {};
    ASSERT_EQ(stat((dir + "/show.mp4").c_str(), &finest), 0);
    const std::string size = std::to_string(finest.st_size / 1000) + " KB";
    EXPECT_NE(video.err.find("video: wrote show.mp4 (20 frames), " + size + ", in "), std::string::npos) << video.err;
    ASSERT_EQ(run("--video small.mp4 --video-quality 40 --key 20:27").exitCode, 0);
    struct stat smaller {};
    ASSERT_EQ(stat((dir + "/small.mp4").c_str(), &smaller), 0);
    EXPECT_LT(smaller.st_size, finest.st_size);
}
}  // namespace

namespace {
// What a run says about the frames of a --from start: only those written or timed count, and a
// signal during the fast-forward says that nothing was captured yet.
TEST_F(ProgramRun, MessagesCountOnlyTheFramesAfterTheStartPoint)
{
    const int escapeAt = 27 * 384 + 40;  // 40 frames after order position 27 begins
    const Outcome capture = run("--capture cap --every 0 --from 27 --stats --key " + std::to_string(escapeAt) + ":27");
    ASSERT_EQ(capture.exitCode, 0) << capture.err;
    const size_t written = lines(readWholeFile(dir + "/cap/frames.txt")).size();
    ASSERT_GT(written, 30u);
    ASSERT_LT(written, 50u);
    EXPECT_NE(capture.out.find("show: " + std::to_string(written) + " frames in "), std::string::npos) << capture.out;

    writeFakeFfmpeg(dir + "/bin", "sink");
    const Outcome video = run("--video v.mp4 --from 27 --key " + std::to_string(escapeAt) + ":27",
                              "PATH='" + dir + "/bin':/usr/bin:/bin");
    EXPECT_EQ(video.exitCode, 0) << video.err;
    EXPECT_NE(video.err.find("video: wrote v.mp4 (" + std::to_string(written) + " frames)"), std::string::npos)
        << video.err;

    // The slowest module XM allows (speed 31 at 32 BPM, 145 frames a row) makes the fast-forward to
    // 26 long enough (about half a second here) to be stopped in it. (With it the show ends at 26:03,
    // the finale's fade being over so soon: a later start is refused.)
    std::system(("rm -rf '" + dir + "/cap'").c_str());
    std::ofstream(dir + "/slow.xm", std::ios::binary) << silentModule(29, 31, 32);
    const Interrupted stopped =
        interruptRun(dir, "--module slow.xm --capture cap --every 0 --from 26", "", SIGTERM, [&] {
            return exists(dir + "/cap/frames.txt");  // opened as the first part begins, early in it
        });
    const std::string err = readWholeFile(dir + "/err.txt");
    EXPECT_EQ(stopped.exitCode, 143) << err;
    EXPECT_EQ(readWholeFile(dir + "/cap/frames.txt"), "") << "the fast-forward was to have ended first";
    EXPECT_NE(err.find(": nothing was captured yet (the fast-forward to the start point had not ended)\n"),
              std::string::npos)
        << err;
}
}  // namespace
