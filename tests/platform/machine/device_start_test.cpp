// A sound output that is slow to start, stalls and comes back, or never opens: SDL's disk audio
// driver writes into a FIFO whose reader plays the speaker on a schedule (opens it late, reads only
// from a given time, pauses), or into a FIFO nobody opens; and a sound server that accepts the
// connection and never answers. In every case the picture starts at once, the program says only
// what lasts, a device that plays plays from the heard position, and a signal ends the run at once.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/music_test_support.h"
#include "support/program_run.h"

extern char** environ;

namespace {
const std::string program = GLIMMORA_BINARY_DIR "/glimmora";
const std::string module = GLIMMORA_BINARY_DIR "/sonora.xm";
constexpr int bufferBytes = 1024 * 4;  // one callback of the device: 1,024 stereo 16-bit frames

int64_t monotonicNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// When the speaker at the FIFO's end does what, in ms from the program's start (-1: never).
struct Schedule {
    int openAt;
    int readFrom;
    int pauseFrom = -1;
    int pauseTo = -1;
};

// The speaker: opens the FIFO, holds a single buffer in it (the device's thread blocks as soon as
// one buffer waits), and reads each buffer as it comes, noting when.
struct Speaker {
    struct Read {
        int64_t timeNs;
        std::vector<uint8_t> bytes;
    };
    Speaker(const std::string& fifo, Schedule schedule, int64_t startNs)
        : thread([this, fifo, schedule, startNs] {
              auto at = [startNs](int ms) { return startNs + int64_t{ms} * 1000000; };
              if (schedule.openAt < 0) return;
              while (monotonicNs() < at(schedule.openAt) && !stop.load()) sleepMs(2);
              const int fd = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
              if (fd < 0) return;
              fcntl(fd, F_SETPIPE_SZ, bufferBytes);
              fcntl(fd, F_SETFL, 0);
              while (monotonicNs() < at(schedule.readFrom) && !stop.load()) sleepMs(2);
              std::vector<uint8_t> buffer(bufferBytes);
              while (!stop.load()) {
                  const int64_t now = monotonicNs();
                  if (schedule.pauseFrom >= 0 && now >= at(schedule.pauseFrom) && now < at(schedule.pauseTo)) {
                      sleepMs(2);
                      continue;
                  }
                  const ssize_t n = read(fd, buffer.data(), buffer.size());
                  if (n < 0) break;
                  if (n == 0) {
                      sleepMs(2);  // no device has the FIFO open (yet)
                      continue;
                  }
                  reads.push_back({monotonicNs(), std::vector<uint8_t>(buffer.begin(), buffer.begin() + n)});
              }
              close(fd);
          })
    {}
    ~Speaker() { finish(); }
    // Stops the speaker; what it read.
    std::vector<Read> finish()
    {
        stop.store(true);
        if (thread.joinable()) thread.join();
        return std::move(reads);
    }
    std::atomic<bool> stop{false};
    std::vector<Read> reads;  // the thread's until it is joined
    std::thread thread;
};

// A sound server that has stopped: it takes every connection and never says a word.
struct SilentServer {
    explicit SilentServer(const std::string& path) : path(path)
    {
        listener = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
        bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(listener, 8);
        thread = std::thread([this] {
            for (;;) {
                const int connection = accept(listener, nullptr, nullptr);
                if (connection < 0) return;
                connections.push_back(connection);
            }
        });
    }
    ~SilentServer()
    {
        shutdown(listener, SHUT_RDWR);
        close(listener);
        thread.join();
        for (const int connection : connections) close(connection);
    }
    std::string path;
    int listener = -1;
    std::vector<int> connections;
    std::thread thread;
};

struct Present {
    int64_t timeNs, refreshes, heardFrame;
};

std::vector<Present> readPresents(const std::string& log)
{
    std::istringstream lines(readWholeFile(log));
    std::vector<Present> presents;
    Present p{};
    while (lines >> p.timeNs >> p.refreshes >> p.heardFrame) presents.push_back(p);
    return presents;
}

// The lines the program said about the audio device.
std::vector<std::string> deviceLines(const std::string& err)
{
    std::vector<std::string> lines;
    std::istringstream in(err);
    for (std::string line; std::getline(in, line);)
        if (line.find("audio device") != std::string::npos) lines.push_back(line);
    return lines;
}

std::string joined(const std::vector<std::string>& lines)
{
    std::string all;
    for (const std::string& line : lines) all += line + "\n";
    return all;
}

// The stepped run's music for the show's first 15 s: what the device must play, frame for frame.
const std::vector<uint8_t>& referenceMusic()
{
    static std::vector<uint8_t> music;
    if (!music.empty()) return music;
    const TemporaryDirectory folder("reference");
    if (folder.path.empty()) return music;
    const std::string& dir = folder.path;
    const ProgramRunResult run = runProgram(dir, "--module '" + module + "' --capture ref --every 0 --key 900:27");
    const std::string wav = readWholeFile(dir + "/ref/sonora.wav");
    const size_t data = wav.find("data");
    if (run.exitCode == 0 && data != std::string::npos) music.assign(wav.begin() + data + 8, wav.end());
    return music;
}

// The music frame of a buffer the speaker read, found by its bytes; -1 for silence or no match.
int64_t musicFrameOf(const std::vector<uint8_t>& bytes)
{
    if (bytes.size() != bufferBytes || std::all_of(bytes.begin(), bytes.end(), [](uint8_t b) { return b == 0; }))
        return -1;
    const std::vector<uint8_t>& music = referenceMusic();
    for (auto at = music.begin();;) {
        at = std::search(at, music.end(), bytes.begin(), bytes.end());
        if (at == music.end()) return -1;
        if ((at - music.begin()) % 4 == 0) return (at - music.begin()) / 4;
        ++at;
    }
}

// Picture minus sound, in ms, for every buffer of music read 0.5 s or more after the music began
// to be heard (the start, or a comeback after a silence): the clock the picture showed at that
// moment against the music frame the speaker got.
std::vector<double> pictureAheadOfSoundMs(const std::vector<Speaker::Read>& reads, const std::vector<Present>& presents)
{
    std::vector<double> offsets;
    int64_t musicSince = -1, lastMusic = -1;
    for (const Speaker::Read& read : reads) {
        const int64_t frame = musicFrameOf(read.bytes);
        if (frame < 0) continue;
        if (lastMusic < 0 || read.timeNs - lastMusic > 300000000) musicSince = read.timeNs;
        lastMusic = read.timeNs;
        if (read.timeNs - musicSince < 500000000) continue;
        auto shown = std::upper_bound(presents.begin(), presents.end(), read.timeNs,
                                      [](int64_t t, const Present& p) { return t < p.timeNs; });
        if (shown == presents.begin()) continue;
        --shown;
        const double heard = static_cast<double>(shown->heardFrame) + (read.timeNs - shown->timeNs) * 44100e-9;
        offsets.push_back((heard - static_cast<double>(frame)) / 44.1);
    }
    return offsets;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

class DeviceStart : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(dir.empty());
        ASSERT_EQ(mkfifo((dir + "/fifo").c_str(), 0600), 0);
    }
    // Starts the program offscreen with the sound going to environment's device.
    pid_t start(const std::string& environment)
    {
        const std::string command = "cd '" + dir + "' && exec env SDL_VIDEODRIVER=dummy " + environment +
                                    " GLIMMORA_PRESENT_LOG=present.txt '" + program + "' --module '" + module +
                                    "' > out.txt 2> err.txt";
        const char* const shell[] = {"sh", "-c", command.c_str(), nullptr};
        pid_t pid = 0;
        startNs = monotonicNs();
        if (posix_spawn(&pid, "/bin/sh", nullptr, nullptr, const_cast<char* const*>(shell), environ) != 0) return 0;
        return pid;
    }

    // SIGTERM, then the exit code and how long the end took (-1 and 5 s: killed after 5 s).
    static int terminate(pid_t pid, double* seconds)
    {
        kill(pid, SIGTERM);
        const int64_t from = monotonicNs();
        int status = 0;
        while (waitpid(pid, &status, WNOHANG) == 0) {
            if (monotonicNs() - from > 5000000000) {
                kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
                *seconds = 5;
                return -1;
            }
            usleep(2000);
        }
        *seconds = static_cast<double>(monotonicNs() - from) * 1e-9;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // The first picture's time after the start, in s (-1: none).
    double firstPictureSeconds(const std::vector<Present>& presents) const
    {
        return presents.empty() ? -1.0 : static_cast<double>(presents.front().timeNs - startNs) * 1e-9;
    }

    TemporaryDirectory folder{"start"};
    const std::string dir = folder.path;
    int64_t startNs = 0;
};

// The device opens at once but its speaker takes the first buffer only later (as a sound server
// asks for its buffer and then waits), or the open itself returns late; or the device plays and
// then stops for a second. The picture never waits; nothing is said unless the device was taken
// for stalled; from 0.5 s after the music is heard on, picture and sound agree (a device playing
// what the timer rendered before it would lag by the whole time the timer stood in).
TEST_F(DeviceStart, ALateOrStallingDevicePlaysFromTheHeardPosition)
{
    ASSERT_FALSE(referenceMusic().empty());
    struct Case {
        const char* what;
        Schedule schedule;
        int runMs;
        std::vector<std::string> said;
    };
    const std::vector<Case> cases = {
        {"first buffer taken after 0.4 s", {0, 400}, 2500, {}},
        {"first buffer taken after 1 s", {0, 1000}, 3000, {}},
        {"first buffer taken after 3 s", {0, 3000}, 5000, {}},
        {"open returns after 1 s", {1000, 1000}, 3000, {}},
        {"stops for 1 s once playing",
         {0, 0, 2000, 3000},
         7500,
         {"glimmora: the audio device stopped taking sound; the music goes on silently on a steady clock, and the "
          "device is tried again every 3 s",
          "glimmora: the audio device plays again"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Speaker::Read> reads;
        double seconds = 0;
        int exitCode = 0;
        {
            const pid_t pid = start("SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=fifo");
            ASSERT_GT(pid, 0);
            Speaker speaker(dir + "/fifo", c.schedule, startNs);
            sleepMs(c.runMs);
            exitCode = terminate(pid, &seconds);
            reads = speaker.finish();
        }
        const std::string err = readWholeFile(dir + "/err.txt");
        const std::vector<Present> presents = readPresents(dir + "/present.txt");
        EXPECT_EQ(exitCode, 128 + SIGTERM) << err;
        EXPECT_LT(seconds, 1.0) << err;
        EXPECT_GE(firstPictureSeconds(presents), 0.0);
        EXPECT_LT(firstPictureSeconds(presents), 0.5);
        EXPECT_EQ(joined(deviceLines(err)), joined(c.said));
        const std::vector<double> offsets = pictureAheadOfSoundMs(reads, presents);
        ASSERT_GT(offsets.size(), 20u) << "too little music heard: " << err;
        // Two buffers of the device are 46 ms; a backlog is 0.4 s or more.
        EXPECT_LT(std::abs(median(offsets)), 60.0);
        EXPECT_LT(*std::max_element(offsets.begin(), offsets.end()), 120.0);
        EXPECT_GT(*std::min_element(offsets.begin(), offsets.end()), -120.0);
        std::remove((dir + "/present.txt").c_str());
    }
}

// An open that never returns: the disk driver opening a FIFO that nobody reads, or PulseAudio's
// client connecting to a server that accepts and never answers. The picture starts at once, one
// line says that no device plays once the grace is over, and a signal ends the run at once.
TEST_F(DeviceStart, AnOpenThatNeverReturnsHoldsNeitherThePictureNorTheEnd)
{
    SilentServer server(dir + "/pulse");
    struct Case {
        const char* what;
        std::string environment;
    };
    for (const Case& c : {Case{"a FIFO nobody reads", "SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=fifo"},
                          Case{"a silent sound server", "SDL_AUDIODRIVER=pulseaudio PULSE_SERVER=unix:" + server.path}}) {
        SCOPED_TRACE(c.what);
        const pid_t pid = start(c.environment);
        ASSERT_GT(pid, 0);
        sleepMs(5600);
        double seconds = 0;
        const int exitCode = terminate(pid, &seconds);
        const std::string err = readWholeFile(dir + "/err.txt");
        const std::vector<Present> presents = readPresents(dir + "/present.txt");
        EXPECT_EQ(exitCode, 128 + SIGTERM) << err;
        EXPECT_LT(seconds, 1.0) << err;
        EXPECT_GE(firstPictureSeconds(presents), 0.0);
        EXPECT_LT(firstPictureSeconds(presents), 0.5);
        // The picture went on at the sample rate on the timer.
        ASSERT_FALSE(presents.empty());
        const double shownSeconds = static_cast<double>(presents.back().timeNs - presents.front().timeNs) * 1e-9;
        EXPECT_NEAR(static_cast<double>(presents.back().heardFrame - presents.front().heardFrame),
                    shownSeconds * 44100, 0.1 * 44100);
        EXPECT_EQ(joined(deviceLines(err)),
                  "glimmora: the audio device has not started playing after 5 s; the music goes on silently on a "
                  "steady clock until it does\n");
        std::remove((dir + "/present.txt").c_str());
    }
}
}  // namespace
