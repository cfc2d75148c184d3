// A sound output that stops taking samples: SDL's disk audio driver writes into a FIFO whose
// reader stops reading after a second, so the device's thread blocks in write() for good. The
// picture must go on (the clock on the silent timer) and Escape or a signal must end the run
// within a second.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>

#include "support/program_run.h"

extern char** environ;

namespace {
const std::string program = GLIMMORA_BINARY_DIR "/glimmora";
const std::string module = GLIMMORA_BINARY_DIR "/sonora.xm";

using Clock = std::chrono::steady_clock;

// Reads the FIFO for readMs, then holds it open without reading until stop.
struct StallingReader {
    explicit StallingReader(const std::string& fifo, int readMs)
        : thread([this, fifo, readMs] {
              const int fd = open(fifo.c_str(), O_RDONLY);
              if (fd < 0) return;
              char buffer[1 << 16];
              const auto start = Clock::now();
              while (Clock::now() - start < std::chrono::milliseconds(readMs) && read(fd, buffer, sizeof buffer) > 0) {}
              stalledAt = Clock::now();
              stalled.store(true);
              while (!stop.load()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
              close(fd);
          })
    {}
    ~StallingReader()
    {
        stop.store(true);
        thread.join();
    }
    std::atomic<bool> stop{false};
    std::atomic<bool> stalled{false};
    Clock::time_point stalledAt;
    std::thread thread;
};

// The heard frame of the last line of the present log ("ns refreshes heard").
long long lastHeardFrame(const std::string& log)
{
    std::istringstream lines(readWholeFile(log));
    long long ns = 0, refreshes = 0, heard = -1, last = -1;
    while (lines >> ns >> refreshes >> heard) last = heard;
    return last;
}

bool have(const char* tool) { return std::system((std::string("command -v ") + tool + " > /dev/null").c_str()) == 0; }

class StalledDevice : public testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/glimmora-stall-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        ASSERT_EQ(mkfifo((dir + "/fifo").c_str(), 0600), 0);
    }
    void TearDown() override { std::system(("rm -rf '" + dir + "'").c_str()); }

    pid_t start(const std::string& environment)
    {
        const std::string command = "cd '" + dir + "' && exec env XDG_CONFIG_HOME='" + dir + "/.config' env " +
                                    environment +
                                    " SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=fifo GLIMMORA_PRESENT_LOG=present.txt '" +
                                    program + "' --module '" + module + "' > out.txt 2> err.txt";
        const char* const shell[] = {"sh", "-c", command.c_str(), nullptr};
        pid_t pid = 0;
        if (posix_spawn(&pid, "/bin/sh", nullptr, nullptr, const_cast<char* const*>(shell), environ) != 0) return 0;
        return pid;
    }

    // Waits up to limitSeconds for the end; the exit code, or -1 (killed, then, after the limit).
    static int waitForEnd(pid_t pid, double limitSeconds, double* seconds)
    {
        const auto from = Clock::now();
        int status = 0;
        while (waitpid(pid, &status, WNOHANG) == 0) {
            if (Clock::now() - from > std::chrono::duration<double>(limitSeconds)) {
                kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
                *seconds = limitSeconds;
                return -1;
            }
            usleep(5000);
        }
        *seconds = std::chrono::duration<double>(Clock::now() - from).count();
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string dir;
};

TEST_F(StalledDevice, ThePictureGoesOnAndASignalEndsTheRunWithinASecond)
{
    for (const int signal : {SIGTERM, SIGHUP}) {
        StallingReader reader(dir + "/fifo", 1000);
        const pid_t pid = start("SDL_VIDEODRIVER=dummy");
        ASSERT_GT(pid, 0);
        while (!reader.stalled.load()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        const long long heardSoonAfter = lastHeardFrame(dir + "/present.txt");
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        const long long heardLater = lastHeardFrame(dir + "/present.txt");
        kill(pid, signal);
        double seconds = 0;
        const int exitCode = waitForEnd(pid, 20, &seconds);
        const std::string err = readWholeFile(dir + "/err.txt");
        EXPECT_EQ(exitCode, 128 + signal) << err;
        EXPECT_LT(seconds, 1.0) << err;
        // 1.5 s of shown frames on the timer's clock, at the sample rate.
        EXPECT_NEAR(static_cast<double>(heardLater - heardSoonAfter), 1.5 * 44100, 0.3 * 44100) << err;
        const std::string line = "glimmora: the audio device stopped taking sound; the music goes on silently";
        EXPECT_NE(err.find(line), std::string::npos) << err;
        EXPECT_EQ(err.find(line), err.rfind(line)) << "said once: " << err;
        std::remove((dir + "/present.txt").c_str());
    }
}

TEST_F(StalledDevice, EscapeInTheWindowEndsTheRunWithinASecond)
{
    if (!have("Xvfb") || !have("xdotool")) GTEST_SKIP() << "Xvfb or xdotool is not installed: Escape is not tried";
    const std::string display = ":" + std::to_string(200 + getpid() % 500);
    pid_t xvfb = 0;
    const char* const server[] = {"Xvfb", display.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp", nullptr};
    ASSERT_EQ(posix_spawnp(&xvfb, "Xvfb", nullptr, nullptr, const_cast<char* const*>(server), environ), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    {
        StallingReader reader(dir + "/fifo", 1000);
        const pid_t pid = start("DISPLAY=" + display);
        ASSERT_GT(pid, 0);
        while (!reader.stalled.load()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        // Sent to the window itself: there is no window manager to give it the focus.
        const std::string key =
            "export DISPLAY=" + display +
            " && xdotool key --window \"$(xdotool search --sync --name glimmora | head -1)\" Escape";
        std::system(key.c_str());
        double seconds = 0;
        const int exitCode = waitForEnd(pid, 20, &seconds);
        const std::string err = readWholeFile(dir + "/err.txt");
        EXPECT_EQ(exitCode, 0) << err;
        EXPECT_LT(seconds, 1.0) << err;
        EXPECT_NE(err.find("the audio device stopped taking sound"), std::string::npos) << err;
    }
    kill(xvfb, SIGTERM);
    waitpid(xvfb, nullptr, 0);
}
}  // namespace
