// The run's loop: between two frames of the show it gathers the input, acts on the keys that are
// the run's own (screenshot, jumps, pause), and then asks the show for one frame, unless the show
// is paused or no new tick has been heard since the last one.
#include <chrono>
#include <cstdio>

#include "platform/machine/interrupt.h"
#include "platform/machine/keyboard_queue.h"
#include "platform/machine/vga_emulation.h"
#include "platform/machine/window.h"
#include "platform/music/music_backend.h"
#include "platform/run/backend_choice.h"
#include "platform/run/hidden_frames.h"
#include "platform/run/options.h"
#include "platform/run/program.h"
#include "platform/run/run_backend.h"
#include "platform/run/screenshot.h"
#include "platform/run/show_position.h"
#include "platform/run/show_steps.h"
#include "platform/run/viewer.h"

namespace {
struct ShowRun {
    bool started = false;
    bool paused = false;
    // A jump while paused: the show runs on to the target and draws its picture once, then
    // holds there, still paused.
    bool showTarget = false;
};

ShowRun run;

void togglePause()
{
    // The music and its heard clock stop with the picture (a stepped clock stands still anyway).
    run.paused = !run.paused;
    musicTogglePause();
    windowShowPaused(run.paused);
}

void actOn(int key, const ShowSteps& steps)
{
    switch (key) {
        case screenshotKeyCode: takeScreenshot(); break;
        // A jump while paused shows its target and stays paused (the music with it).
        case nextPositionKeyCode:
            seekNextPosition();
            run.showTarget = run.paused;
            break;
        case previousPositionKeyCode:
            seekPreviousPosition(steps);
            run.showTarget = run.paused;
            break;
        case pauseKeyCode: togglePause(); break;
        case startKeyCode:
            viewerJumpToStart(steps);
            run.showTarget = run.paused;
            break;
        case endKeyCode:
            viewerJumpToEnd(steps);
            run.showTarget = run.paused;
            break;
        case positionLineKeyCode: viewerShowPosition(); break;
        case muteKeyCode: viewerToggleMute(); break;
        case louderKeyCode: viewerChangeVolume(1); break;
        case softerKeyCode: viewerChangeVolume(-1); break;
        default:
            if (key < jumpToPositionKeyCode) break;
            viewerJumpTo(key - jumpToPositionKeyCode, steps);
            run.showTarget = run.paused;
            break;
    }
}

// How long one step may go on with the hidden frames of a jump in real time: the page's run gets
// one step per animation frame, so a jump would otherwise take one frame's time per hidden frame.
constexpr auto hiddenFramesPerStep = std::chrono::milliseconds(8);

// One frame, or in real time while a jump's frames are hidden, as many as fit in a few
// milliseconds (input is polled again at the next step). False when the show is over.
bool runFrames(const ShowSteps& steps)
{
    if (platformOptions.stepped || !seekHidesFrames()) return steps.frame();
    const auto until = std::chrono::steady_clock::now() + hiddenFramesPerStep;
    do {
        if (!steps.frame()) return false;
    } while (seekHidesFrames() && std::chrono::steady_clock::now() < until);
    return true;
}
}  // namespace

bool platformConfigure(int argc, char** argv, int* exitCode)
{
    // Before anything can be written (the help text too) and before SDL measures a display.
    interruptInstall();
    const bool optionsRead = readPlatformOptions(argc, argv, exitCode);
    // The backend follows the options as far as they were read, even when they end the run here.
    chooseRunBackend();
    vgaSetTextModeListener(windowHide);
    if (!optionsRead) return false;
    if (platformOptions.resolutionNative || platformOptions.aspectNative) {
        int32_t width = 0, height = 0;
        if (!windowMeasureDisplay(platformOptions.fullscreen, &width, &height)) {
            std::fprintf(stderr,
                         "glimmora: --%s native needs a display to measure, and there is none; give %s "
                         "instead\n",
                         platformOptions.resolutionNative ? "resolution" : "aspect",
                         platformOptions.resolutionNative ? "--resolution WxH" : "--aspect 4:3, 16:10 or 16:9");
            *exitCode = 2;  // a usage error, as every refused option
            return false;
        }
        if (platformOptions.aspectNative) {
            // The shape of the whole screen, even for a window, whose usable area is the screen's less
            // its bars.
            int32_t screenWide = width, screenHigh = height;
            if (!platformOptions.fullscreen) windowMeasureDisplay(true, &screenWide, &screenHigh);
            const PictureAspect& aspect = aspectNearest(screenWide, screenHigh);
            platformOptions.aspectAcross = aspect.across;
            platformOptions.aspectDown = aspect.down;
        }
        if (platformOptions.resolutionNative) {
            const int32_t scale =
                largestScaleWithin(width, height, platformOptions.aspectAcross, platformOptions.aspectDown);
            platformOptions.resolutionScale = scale > 0 ? scale : 1;
        }
    }
    const bool widened = platformShowWidth() != 320 * platformOptions.resolutionScale;
    if ((platformOptions.resolutionScale > 1 || widened) && !platformImageMastersReady(exitCode)) return false;
    if (platformOptions.fromPosition != 0 || platformOptions.fromRow != 0)
        seekTo(platformOptions.fromPosition, platformOptions.fromRow);
    if (!runBackend().start(exitCode)) {
        if (interruptSignal() != 0) {
            std::fprintf(stderr, "glimmora: stopped by %s before the show began\n", interruptSignalName());
            *exitCode = interruptExitCode();
        }
        return false;
    }
    return true;
}

void platformBeginPart(const char* name)
{
    seekNoteBeginPart(name);
    runBackend().beginPart(name);
}

bool platformRunStep(const ShowSteps& steps)
{
    const RunBackend& backend = runBackend();
    if (!run.started) {
        run.started = true;
        seekCheckTarget(musicOrderCount(), musicModuleFile());
    }
    // The place where a signal ends the run (with its own exit code, unlike Escape, so that a
    // script can tell an interrupted run from a finished one).
    if (interruptSignal() != 0) platformExitOnSignal();
    backend.pollInput();
    for (int key = keyboardNextPlatformKey(); key != 0; key = keyboardNextPlatformKey()) actOn(key, steps);
    const bool hidden = seekHidesFrames();
    // Paused, nothing is drawn, so no clock read comes to see Escape (or the window closed): the
    // show ends here, as it would at its next read.
    if (run.paused && !hidden && keyboardEscapeWaiting()) steps.end();
    // Paused, the show's frame runs only to reach a jump's target and show its picture.
    const bool held = run.paused && !hidden && !run.showTarget;
    if (held || (!run.paused && !hidden && !backend.frameDue())) {
        backend.holdPicture(run.paused);
        return true;
    }
    if (!hidden) run.showTarget = false;  // this frame is the target's picture
    if (runFrames(steps)) return true;
    if (!platformOptions.loop) return false;
    seekRestart(steps);
    return true;
}
