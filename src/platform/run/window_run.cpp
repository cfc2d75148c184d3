// The window backend of a run: the music heard from the audio device (or played silently by the
// timer) sets the clock, every frame is shown in the window and paced, and messages go to the
// window's title. A fast-forward hands the stream to the stepped clock meanwhile; its frames are
// computed but not shown.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "platform/machine/audio_device.h"
#include "platform/machine/platform_options.h"
#include "platform/machine/window.h"
#include "platform/music/audio_stream.h"
#include "platform/music/music_backend.h"
#include "platform/music/music_kit.h"
#include "platform/music/music_kit_failures.h"
#include "platform/run/frame_pacer.h"
#include "platform/run/hidden_frames.h"
#include "platform/run/program.h"
#include "platform/run/run_backend.h"
#include "platform/run/screenshot.h"
#include "platform/run/show_position.h"
#include "platform/run/stepped_clock.h"
#include "platform/run/viewer.h"

namespace {
FramePacer pacer;

// The reads of a fast-forward: the one at the target ends it.
void noteRenderedClock(const KitPlayInfo& info) { seekNoteClock(info); }
FILE* presentLog = nullptr;

// GLIMMORA_PRESENT_LOG=FILE: one line per shown frame, "monotonic-ns refreshCount heard-frame",
// for scripts/measure-realtime. Opened once, before the show starts.
void openPresentLog()
{
    const char* file = std::getenv("GLIMMORA_PRESENT_LOG");
    if (file != nullptr) presentLog = std::fopen(file, "w");
    if (presentLog != nullptr) std::setvbuf(presentLog, nullptr, _IOLBF, 0);  // survives a kill
}

void logPresent()
{
    if (presentLog == nullptr) return;
    int64_t refreshes = 0, heardFrame = 0;
    musicHeardClock(&refreshes, &heardFrame);
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    std::fprintf(presentLog, "%lld %lld %lld\n",
                 static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()),
                 static_cast<long long>(refreshes), static_cast<long long>(heardFrame));
}

// Without a vertical blank to wait for, the next clock read waits for its place on the heard clock.
void paceFrame()
{
    // With the vertical blank, the frame drawn now is seen one refresh later: the clock reads
    // the sound of that moment. The limiter reads the clock just before drawing instead.
    if (windowWaitsForVsync()) {
        const int32_t rate = windowRefreshRate() > 0 ? windowRefreshRate() : 60;
        musicSetPictureDelay(1000000000 / rate);
        return;
    }
    musicSetPictureDelay(0);
    int32_t fps = platformOptions.maxFps;
    if (fps < 0) fps = windowRefreshRate() > 0 ? windowRefreshRate() : 60;
    if (fps == 0) return;
    const int64_t delayNs = framePacerDelayNs(&pacer, audioDeviceHeardFrame(0), fps);
    std::this_thread::sleep_for(std::chrono::nanoseconds(delayNs));
}

bool start(int* exitCode)
{
    if (!screenshotFolderUsable()) {
        *exitCode = 1;
        return false;
    }
    openPresentLog();
    // The display server's connection and libraries take tens of milliseconds: they are made
    // beside the show's own start-up, which needs no window until its first picture.
    windowStartVideoAhead();
    viewerLoadSettings();
    return true;
}

void beginPart(const char* name) { windowSetPartName(name); }

// A screenshot's line: on the overlay, in the title for a moment, and on stderr.
void tell(const char* text)
{
    windowShowNote(text);
    windowShowTitleNote(text);
    std::fprintf(stderr, "glimmora: %s\n", text);
}

void reportSignal(const char* signalName) { std::fprintf(stderr, "glimmora: stopped by %s\n", signalName); }

bool finish(int /*exitCode*/) { return true; }

int openTicks()
{
    // SDL's audio only once its video is started (SDL is not entered from two threads at once).
    windowAwaitVideo();
    if (audioDeviceOpen(AudioFeed{audioStreamRender, audioStreamTicks})) return 0;
    return kitCodeFor(KitFailure::noAudioDevice);  // 0: the timer plays the music silently
}

// The ticks are counted as they are heard; a show that starts further on fast-forwards on the
// stepped clock before real time begins.
bool startTicks(KitCallback perRefresh, KitCallback* heardCallback)
{
    audioDeviceLock();
    audioStreamSetTickCallback(nullptr);
    audioDeviceUnlock();
    *heardCallback = perRefresh;
    if (seekHidesFrames()) {
        musicReadRenderedTicks(true, noteRenderedClock);
        return steppedClockArm(1);
    }
    musicReadRenderedTicks(false, nullptr);
    return audioDeviceStart();
}

// A fast-forward runs on the stepped clock too; there the player may go round freely.
void musicStepped() {}

bool pauseMusic(bool pause) { return audioDevicePause(pause); }

bool holdRealTime()
{
    audioDeviceSuspend();
    steppedClockArm(1);
    musicReadRenderedTicks(true, noteRenderedClock);
    return true;
}

void resumeRealTime()
{
    musicReadRenderedTicks(false, nullptr);
    steppedClockDisarm();
    audioDeviceStart();
}

void pollInput() { windowPumpEvents(); }

// The rate the window shows pictures at: the display's with the vertical blank, else the
// limiter's (0: unlimited).
int32_t displayRate()
{
    const int32_t refresh = windowRefreshRate() > 0 ? windowRefreshRate() : 60;
    if (windowWaitsForVsync()) return refresh;
    return platformOptions.maxFps < 0 ? refresh : platformOptions.maxFps;
}

// The show moves by whole ticks of 1/60 s: at a faster display a frame drawn before the next
// tick is heard would take a step too small for the phases it truncates. Up to 60 Hz (and the
// 63 Hz some drivers pace at) every refresh draws.
bool frameDue()
{
    const int32_t rate = displayRate();
    const bool fasterThanTicks = rate == 0 || rate > 65;
    musicAlignReadsToTicks(fasterThanTicks);
    return !fasterThanTicks || musicNewTickHeard();
}

// When the frame being drawn began: the end of the last pass, shown or held.
int64_t frameBeganAt = 0;

int64_t steadyNow()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void holdPictureAndPace(bool paused);

// The picture stays up: shown again and paced like a frame, neither drawn nor logged.
void holdPicture(bool paused)
{
    holdPictureAndPace(paused);
    frameBeganAt = steadyNow();
}

void holdPictureAndPace(bool paused)
{
    viewerNoteStatus();
    windowShowDisplay();
    if (!windowWaitsForVsync() && displayRate() == 0) {
        // Unlimited: nothing paces the passes, so they wait a little for the next tick.
        std::this_thread::sleep_for(std::chrono::milliseconds(paused ? 16 : 1));
        return;
    }
    paceFrame();
}

void framesSkipped(int32_t /*count*/) {}

void frameDone(const uint32_t* /*frame*/, uint32_t /*frameBytes*/)
{
    if (seekHidesFrames()) {
        musicStepFrame(1);  // a fast-forward: computed, not shown
        viewerNoteStatus();
        windowShowJumpProgress();
        frameBeganAt = steadyNow();
        return;
    }
    // Drawn: how long it took tells whether the frames want more drawing threads.
    if (frameBeganAt != 0) platformNoteFrameDrawn(steadyNow() - frameBeganAt, 1000000000 / 60);
    viewerNoteStatus();
    windowShowDisplay();
    logPresent();
    paceFrame();
    frameBeganAt = steadyNow();
}
}  // namespace

extern const RunBackend windowRunBackend = {
    .start = start,
    .beginPart = beginPart,
    .tell = tell,
    .reportSignal = reportSignal,
    .finish = finish,
    .frameDone = frameDone,
    .frameRoom = nullptr,
    .pollInput = pollInput,
    .frameDue = frameDue,
    .holdPicture = holdPicture,
    .framesSkipped = framesSkipped,
    .noteRenderedClock = noteRenderedClock,
    .musicStepped = musicStepped,
    .holdRealTime = holdRealTime,
    .resumeRealTime = resumeRealTime,
};

extern const KitTickSource windowTickSource = {
    .open = openTicks,
    .start = startTicks,
    .pause = pauseMusic,
    .stop = steppedClockDisarm,
};
