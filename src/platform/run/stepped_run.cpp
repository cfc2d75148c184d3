// The stepped backend of a run: every presented frame goes to the capture outputs (logs, PNG,
// WAV, video, statistics) and then advances the music by its ticks on the stepped clock, so
// nothing depends on real time. Messages go to stderr; a run whose music loops or stops ends.
#include <cstdio>

#include "platform/machine/audio_device.h"
#include "platform/machine/keyboard_queue.h"
#include "platform/machine/platform_options.h"
#include "platform/music/audio_stream.h"
#include "platform/music/music_backend.h"
#include "platform/music/music_kit.h"
#include "platform/run/capture.h"
#include "platform/run/capture_session.h"
#include "platform/run/hidden_frames.h"
#include "platform/run/program.h"
#include "platform/run/run_backend.h"
#include "platform/run/screenshot.h"
#include "platform/run/show_position.h"
#include "platform/run/stepped_clock.h"

namespace {
// A stepped run whose music loops or stops would capture for ever: it ends with this code instead.
constexpr int loopExitCode = 3;

bool start(int* exitCode)
{
    if (!screenshotFolderUsable()) {
        *exitCode = 1;
        return false;
    }
    if (!captureStart(exitCode)) return false;
    keyboardPressScriptedKeys(0);
    return true;
}

void tell(const char* text)
{
    captureEndProgressLine();
    std::fprintf(stderr, "glimmora: %s\n", text);
}

bool finish(int exitCode)
{
    captureFinish(exitCode);
    return captureComplete();
}

int openTicks() { return 0; }

// clock.txt logs the reads of the frames that are written, not those of a fast-forward (the read
// that ends one is written).
void noteRenderedClock(const KitPlayInfo& info)
{
    seekNoteClock(info);
    if (!seekHidesFrames()) captureClockRead(static_cast<int32_t>(audioStreamTicks()), info.songPosition, info.row);
}

// The stream runs the refresh callback as it renders each tick; every read gives those ticks.
bool startTicks(KitCallback perRefresh, KitCallback* heardCallback)
{
    audioDeviceLock();
    audioStreamSetTickCallback(perRefresh);
    audioDeviceUnlock();
    *heardCallback = nullptr;
    musicReadRenderedTicks(true, noteRenderedClock);
    return steppedClockArm(platformOptions.ticksPerFrame);
}

void endIfLooped()
{
    if (audioStreamEnded()) {
        std::fprintf(stderr,
                     "glimmora: the music stopped at order position %d before the show ended; the run stops "
                     "here instead of capturing silence\n",
                     audioStreamPlayState().songPosition);
        platformExit(loopExitCode);
    }
    int32_t from = 0;
    int32_t to = 0;
    if (!audioStreamLooped(&from, &to)) return;
    std::fprintf(stderr,
                 "glimmora: the music went back from order position %d to %d before the show ended; "
                 "the module is too short for the show, so the run stops here\n",
                 from, to);
    platformExit(loopExitCode);
}

// No real-time source: nothing to pause, and a fast-forward plays on the stepped clock as it is.
bool pauseMusic(bool /*pause*/) { return false; }

bool holdRealTime() { return false; }

void resumeRealTime() {}

// Scripted keys come with the frames; nothing else to gather.
void pollInput() {}

bool frameDue() { return true; }

// Paused: the picture on the display is written again as the next frame, without music.
void holdPicture(bool /*paused*/)
{
    captureHeldFrame();
    keyboardPressScriptedKeys(captureFrameIndex());
}

// The keys of the skipped frames are pressed all the same, in their order.
void framesSkipped(int32_t count)
{
    for (int32_t i = 0; i < count; ++i) {
        captureSkipFrames(1);
        keyboardPressScriptedKeys(captureFrameIndex());
    }
}

void frameDone(const uint32_t* frame, uint32_t frameBytes)
{
    captureFrame(frame, frameBytes);
    musicStepFrame(platformOptions.ticksPerFrame);
    captureFrameComplete();
    keyboardPressScriptedKeys(captureFrameIndex());
}
}  // namespace

extern const RunBackend steppedRunBackend = {
    .start = start,
    .beginPart = captureBeginPart,
    .tell = tell,
    .reportSignal = captureReportStop,
    .finish = finish,
    .frameDone = frameDone,
    .frameRoom = captureFrameRoom,
    .pollInput = pollInput,
    .frameDue = frameDue,
    .holdPicture = holdPicture,
    .framesSkipped = framesSkipped,
    .noteRenderedClock = noteRenderedClock,
    .musicStepped = endIfLooped,
    .holdRealTime = holdRealTime,
    .resumeRealTime = resumeRealTime,
};

extern const KitTickSource steppedTickSource = {
    .open = openTicks,
    .start = startTicks,
    .pause = pauseMusic,
    .stop = steppedClockDisarm,
};
