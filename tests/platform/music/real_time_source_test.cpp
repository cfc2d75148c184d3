// The real-time tick sources: the audio device (SDL's dummy driver, so nothing is heard) and the
// silent timer that replaces a missing device both deliver 60 ticks per second of heard music.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include <SDL.h>

#include "support/music_test_support.h"
#include "platform/machine/audio_device.h"
#include "platform/music/audio_stream.h"
#include "platform/music/music_backend.h"
#include "platform/music/music_kit.h"
#include "platform/run/backend_choice.h"
#include "platform/run/options.h"

namespace {
std::atomic<int32_t> realTimeTicks{0};
void countRealTimeTick() { realTimeTicks.fetch_add(1); }

struct RealTimeKit {
    void* module = nullptr;
    void* play = nullptr;
    std::string detectMessage;                      // what the device detection said on stderr
    std::string startMessage;                       // what the kit said from loading to its first reads
    std::chrono::steady_clock::time_point started;  // just before the timer synchronisation
};

// The kit in real time on SDL audio driver `driver`: file loaded and playing, countRealTimeTick
// run once per tick heard.
void startRealTimeKit(const char* driver, const std::string& file, RealTimeKit* kit)
{
    setenv("SDL_AUDIODRIVER", driver, 1);
    platformOptions.stepped = false;
    chooseRunBackend();
    int32_t period = 0;
    ASSERT_EQ(kitConfigDefaults(), 0);
    testing::internal::CaptureStderr();
    ASSERT_EQ(kitDetectDevice(), 0) << driver;
    kit->detectMessage = testing::internal::GetCapturedStderr();
    ASSERT_EQ(kitMeasureRefresh(&period), 0);
    ASSERT_EQ(kitInit(), 0);
    testing::internal::CaptureStderr();
    ASSERT_EQ(kitLoadModule(file.c_str(), 1, nullptr, &kit->module), 0);
    realTimeTicks.store(0);
    kit->started = std::chrono::steady_clock::now();
    ASSERT_EQ(kitSyncTimer(period, countRealTimeTick, nullptr, nullptr), 0);
    ASSERT_EQ(kitPlayModule(kit->module, 0, &kit->play), 0);
    // The open runs beside the show: what it found is told by the clock reads once it is known.
    KitPlayInfo* info = nullptr;
    for (int i = 0; i < 20; ++i, std::this_thread::sleep_for(std::chrono::milliseconds(5)))
        ASSERT_EQ(kitGetInfo(kit->play, &info), 0);
    kit->startMessage = testing::internal::GetCapturedStderr();
}

// The device is opened beside the show and takes the stream once it pulls steadily: the clock
// reads (where that happens) go on until it plays, for at most limitMs.
bool theDevicePlaysWithin(void* play, int limitMs)
{
    for (int waited = 0; waited < limitMs; waited += 10) {
        KitPlayInfo* info = nullptr;
        if (kitGetInfo(play, &info) != 0) return false;
        if (audioDevicePlayingId() != 0) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}
}  // namespace

TEST(RealTimeSource, DeviceAndSilentTimerTickSixtyTimesASecond)
{
    TemporaryDirectory directory;
    const std::string file = directory.path + "/sonora.xm";
    writeBytes(file, buildTestModule({}));
    struct Case {
        const char* driver;
        bool silent;
    };
    for (const Case c : {Case{"dummy", false}, Case{"no-such-driver", true}}) {
        RealTimeKit kit;
        ASSERT_NO_FATAL_FAILURE(startRealTimeKit(c.driver, file, &kit));
        void* module = kit.module;
        void* play = kit.play;
        // Said once the music starts without a device, never before the module has loaded (a
        // module that cannot be played has its own line first, and no other).
        EXPECT_EQ(kit.startMessage.find("the music plays silently") != std::string::npos, c.silent)
            << kit.startMessage;
        EXPECT_EQ(kit.detectMessage.find("the music plays silently"), std::string::npos) << kit.detectMessage;
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - kit.started).count();
        // The query counts the ticks heard so far.
        KitPlayInfo* info = nullptr;
        ASSERT_EQ(kitGetInfo(play, &info), 0);
        const int32_t ticks = realTimeTicks.load();
        EXPECT_EQ(info->heardFrame / 735, ticks) << c.driver;
        EXPECT_EQ(kitStopModule(module), 0);
        EXPECT_EQ(kitFreeModule(module), 0);
        EXPECT_EQ(kitClose(), 0);
        // A device may run a buffer ahead; a busy machine may run late by a few ticks.
        EXPECT_NEAR(ticks, seconds * 60, 15) << c.driver << " after " << seconds << " s";
        EXPECT_GT(info->row, 0) << c.driver;  // the player moved on
    }
    unsetenv("SDL_AUDIODRIVER");
}

TEST(RealTimeSource, PauseStopsTheHeardClockAndResumeGoesOnFromThere)
{
    TemporaryDirectory directory;
    const std::string file = directory.path + "/sonora.xm";
    writeBytes(file, buildTestModule({}));
    for (const char* driver : {"dummy", "no-such-driver"}) {
        RealTimeKit kit;
        ASSERT_NO_FATAL_FAILURE(startRealTimeKit(driver, file, &kit));
        void* module = kit.module;
        void* play = kit.play;
        KitPlayInfo* info = nullptr;
        auto heard = [&]() {
            EXPECT_EQ(kitGetInfo(play, &info), 0);
            return info->heardFrame;
        };
        auto pause = [](int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); };
        pause(300);
        const int64_t beforePause = heard();
        EXPECT_TRUE(musicTogglePause()) << driver;
        const int64_t atPause = heard();
        pause(400);
        const int64_t afterWaiting = heard();
        const int32_t ticksWhilePaused = realTimeTicks.load();
        EXPECT_FALSE(musicTogglePause()) << driver;
        const auto resumed = std::chrono::steady_clock::now();
        EXPECT_LT(heard() - afterWaiting, 735 / 2) << driver;  // no jump at the resume
        pause(300);
        const int64_t later = heard();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - resumed).count();
        EXPECT_EQ(kitStopModule(module), 0);
        EXPECT_EQ(kitFreeModule(module), 0);
        EXPECT_EQ(kitClose(), 0);

        EXPECT_LT(atPause - beforePause, 735) << driver;
        EXPECT_EQ(afterWaiting, atPause) << driver;  // paused, the clock stands still
        EXPECT_EQ(ticksWhilePaused, static_cast<int32_t>(atPause / 735)) << driver;
        // Resumed, it goes on at the sample rate (a busy machine may hold a callback back a little).
        EXPECT_NEAR(static_cast<double>(later - afterWaiting), seconds * 44100, 0.1 * 44100) << driver;
    }
    unsetenv("SDL_AUDIODRIVER");
}

// The heard clock's own terms on a real device: SDL's disk driver writing into /dev/null as fast
// as it can. Paused just after a callback, the clock stands still, so reads with another
// --audio-latency or refresh look-ahead differ by exactly those times (50 ms = 2,205 frames,
// 20 ms = 882), and the frames handed over (a read far ahead, where the clock waits for the device)
// less a read with neither is the device's queue, two buffers of 1,024 frames, less the few frames
// played between the last callback and the pause. The clock never goes back, so each round reads
// in rising order; a round that the machine held up (a late pause, too few callbacks since the last
// round) is tried again.
TEST(RealTimeSource, LatencyLookAheadAndTheDeviceQueueEachMoveTheHeardFrame)
{
    TemporaryDirectory directory;
    const std::string file = directory.path + "/sonora.xm";
    writeBytes(file, buildTestModule({}));
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    setenv("SDL_DISKAUDIODELAY", "0", 1);
    RealTimeKit kit;
    ASSERT_NO_FATAL_FAILURE(startRealTimeKit("disk", file, &kit));
    EXPECT_EQ(kit.detectMessage.find("the music plays silently"), std::string::npos) << kit.detectMessage;
    ASSERT_TRUE(theDevicePlaysWithin(kit.play, 3000));

    // The frame heard with --audio-latency `latency` and a picture seen aheadNs after the read.
    auto heardWith = [&](const char* latency, int64_t aheadNs) -> int64_t {
        char name[] = "glimmora", option[] = "--audio-latency", value[8];
        std::snprintf(value, sizeof value, "%s", latency);
        char* argv[] = {name, option, value, nullptr};
        bool help = false;
        EXPECT_TRUE(parsePlatformOptions(3, argv, &platformOptions, &help));
        musicSetPictureDelay(aheadNs);
        KitPlayInfo* info = nullptr;
        EXPECT_EQ(kitGetInfo(kit.play, &info), 0);
        return info != nullptr ? info->heardFrame : -1;
    };
    constexpr int64_t ms = 1000000;
    struct Round {
        int64_t late100, late50, late50Ahead20, plain, handed;
    } round{};
    bool exact = false;
    for (int attempt = 0; attempt < 40 && !exact; ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ASSERT_TRUE(musicTogglePause());
        round.late100 = heardWith("100", 0);
        round.late50 = heardWith("50", 0);
        round.late50Ahead20 = heardWith("50", 20 * ms);
        round.plain = heardWith("0", 0);
        round.handed = heardWith("0", 10000 * ms);
        ASSERT_FALSE(musicTogglePause());
        const int64_t queue = round.handed - round.plain;
        exact = round.late50 - round.late100 == 2205 && round.late50Ahead20 - round.late50 == 882 &&
                round.plain - round.late50Ahead20 == 1323 && queue <= 2048 && queue > 2048 - 256;
    }
    musicSetPictureDelay(0);
    platformOptions = PlatformOptions{};
    EXPECT_EQ(kitStopModule(kit.module), 0);
    EXPECT_EQ(kitFreeModule(kit.module), 0);
    EXPECT_EQ(kitClose(), 0);
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
    unsetenv("SDL_DISKAUDIODELAY");
    // The last round's figures, when none was exact.
    EXPECT_TRUE(exact);
    EXPECT_EQ(round.late50 - round.late100, 2205) << "50 ms less latency";
    EXPECT_EQ(round.late50Ahead20 - round.late50, 882) << "a picture seen 20 ms later";
    EXPECT_EQ(round.plain - round.late50Ahead20, 1323) << "no latency, no look-ahead";
    EXPECT_LE(round.handed - round.plain, 2048) << "two buffers of 1,024 frames, less what played since";
    EXPECT_GT(round.handed - round.plain, 2048 - 256) << "two buffers of 1,024 frames, less what played since";
}

// SDL reports the playing device removed (its own event, pushed here as SDL would): the clock goes
// on at the sample rate on the silent timer from the heard position, one line says so, and the
// default device, tried again, takes the stream back once it pulls steadily.
TEST(RealTimeSource, ARemovedDeviceLeavesTheClockToTheTimerUntilTheDevicePlaysAgain)
{
    TemporaryDirectory directory;
    const std::string file = directory.path + "/sonora.xm";
    writeBytes(file, buildTestModule({}));
    RealTimeKit kit;
    ASSERT_NO_FATAL_FAILURE(startRealTimeKit("dummy", file, &kit));
    KitPlayInfo* info = nullptr;
    auto heard = [&]() {
        EXPECT_EQ(kitGetInfo(kit.play, &info), 0);
        return info->heardFrame;
    };
    auto wait = [](int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); };
    ASSERT_TRUE(theDevicePlaysWithin(kit.play, 3000));
    wait(300);
    const uint32_t device = audioDevicePlayingId();
    ASSERT_NE(device, 0u);
    SDL_Event removal{};
    removal.type = SDL_AUDIODEVICEREMOVED;
    removal.adevice.which = device;
    removal.adevice.iscapture = 0;
    ASSERT_EQ(SDL_PushEvent(&removal), 1);

    testing::internal::CaptureStderr();
    const int64_t atRemoval = heard();
    const auto removed = std::chrono::steady_clock::now();
    const uint32_t afterRemoval = audioDevicePlayingId();
    std::string said;
    int64_t lastHeard = atRemoval;
    bool wentBack = true;
    // Every 20 ms for 5 s: the clock never goes back and keeps pace with real time.
    for (int i = 0; i < 250; ++i) {
        wait(20);
        const int64_t now = heard();
        if (now < lastHeard) wentBack = false;
        lastHeard = now;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - removed).count();
    said = testing::internal::GetCapturedStderr();
    const uint32_t atTheEnd = audioDevicePlayingId();
    EXPECT_EQ(kitStopModule(kit.module), 0);
    EXPECT_EQ(kitFreeModule(kit.module), 0);
    EXPECT_EQ(kitClose(), 0);
    unsetenv("SDL_AUDIODRIVER");

    EXPECT_EQ(afterRemoval, 0u) << "the removed device still plays the stream";
    EXPECT_TRUE(wentBack);
    EXPECT_NEAR(static_cast<double>(lastHeard - atRemoval), seconds * 44100, 0.1 * 44100);
    EXPECT_NE(said.find("glimmora: the audio device was removed; the music goes on silently"), std::string::npos)
        << said;
    EXPECT_NE(said.find("glimmora: the audio device plays again"), std::string::npos) << said;
    EXPECT_NE(atTheEnd, 0u);  // a device of its own again (SDL may give it the same id)
}

// A jump while paused suspends the source for the fast-forward and starts it again at the target:
// the pause holds through that (the heard clock stands still, the device takes nothing), and a
// resume pressed during the fast-forward never lets the device take the stream the stepped clock
// is playing.
TEST(RealTimeSource, APauseHoldsAcrossTheFastForwardOfAJump)
{
    TemporaryDirectory directory;
    const std::string file = directory.path + "/sonora.xm";
    writeBytes(file, buildTestModule({}));
    for (const char* driver : {"dummy", "no-such-driver"}) {
        RealTimeKit kit;
        ASSERT_NO_FATAL_FAILURE(startRealTimeKit(driver, file, &kit));
        KitPlayInfo* info = nullptr;
        auto heard = [&]() {
            EXPECT_EQ(kitGetInfo(kit.play, &info), 0);
            return info->heardFrame;
        };
        auto wait = [](int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); };
        wait(200);
        EXPECT_TRUE(musicTogglePause()) << driver;
        audioDeviceSuspend();  // the jump's fast-forward takes the stream
        const uint32_t ticksSuspended = audioStreamTicks();
        EXPECT_FALSE(musicTogglePause()) << driver;  // resumed during the fast-forward
        wait(200);
        const uint32_t ticksAfterResume = audioStreamTicks();
        EXPECT_TRUE(musicTogglePause()) << driver;  // paused again before the target
        ASSERT_TRUE(audioDeviceStart()) << driver;  // the target is reached
        const int64_t atTarget = heard();
        wait(300);
        const int64_t later = heard();
        const uint32_t ticksWhilePaused = audioStreamTicks();
        EXPECT_FALSE(musicTogglePause()) << driver;
        wait(300);
        const int64_t resumed = heard();
        EXPECT_EQ(kitStopModule(kit.module), 0);
        EXPECT_EQ(kitFreeModule(kit.module), 0);
        EXPECT_EQ(kitClose(), 0);

        EXPECT_EQ(ticksAfterResume, ticksSuspended) << driver << ": the source took the stream while suspended";
        EXPECT_EQ(later, atTarget) << driver << ": the clock ran while paused";
        EXPECT_LE(ticksWhilePaused, ticksSuspended + 2) << driver;  // at most the timer's first two ticks
        EXPECT_GT(resumed - later, 44100 / 10) << driver;
    }
    unsetenv("SDL_AUDIODRIVER");
}
