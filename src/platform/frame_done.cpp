// After every presentation: show the display memory, or in a stepped run record the frame and
// advance the music and the clock by the frame's ticks. Frames of a fast-forward are neither
// shown nor recorded; they only advance the music.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "platform/audio_device.h"
#include "platform/capture.h"
#include "platform/capture_session.h"
#include "platform/frame_pacer.h"
#include "platform/keyboard_queue.h"
#include "platform/music_backend.h"
#include "platform/options.h"
#include "platform/platform.h"
#include "platform/show_position.h"
#include "platform/window.h"

namespace {
FramePacer pacer;
FILE* presentLog = nullptr;
bool presentLogChecked = false;

// GLIMMORA_PRESENT_LOG=FILE: one line per shown frame, "monotonic-ns refreshCount heard-frame",
// for scripts/measure-realtime.
void logPresent()
{
    if (!presentLogChecked) {
        presentLogChecked = true;
        const char* file = std::getenv("GLIMMORA_PRESENT_LOG");
        if (file != nullptr) presentLog = std::fopen(file, "w");
        if (presentLog != nullptr) std::setvbuf(presentLog, nullptr, _IOLBF, 0);   // survives a kill
    }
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
}  // namespace

void displayFrameDone(const uint32_t* frame, uint32_t frameBytes)
{
    if (!platformOptions.stepped) {
        if (seekHidesFrames()) {
            musicStepFrame(1);   // a fast-forward: computed, not shown
            return;
        }
        windowShowDisplay();
        logPresent();
        windowPumpEvents();
        paceFrame();
        return;
    }
    captureFrame(frame, frameBytes);
    musicStepFrame(platformOptions.ticksPerFrame);
    captureFrameComplete();
    keyboardPressScriptedKeys(captureFrameIndex());
}
