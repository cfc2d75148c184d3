// The program's run of the show in the page, its beginning of parts and its end. In real time the
// browser calls the run once per animation frame (emscripten's main loop on requestAnimationFrame)
// and every call returns, so the page is the browser's between two frames; a stepped run (?stats)
// goes as fast as it can in one call, as the native program does, unless the page asks for it in
// slices (the warm-up before the show, which the page may stop at a slice's end). The end tells
// the page the exit code, which offers to play again (or shows what stopped the show).
#include <emscripten.h>

#include <cstdio>

#include "platform/machine/audio_device.h"
#include "platform/machine/interrupt.h"
#include "platform/machine/platform_options.h"
#include "platform/machine/window.h"
#include "platform/music/music_backend.h"
#include "platform/run/program.h"
#include "platform/run/run_backend.h"
#include "platform/run/show_steps.h"
#include "platform/web/web_window.h"

namespace {
constexpr int outputFailure = 1;

const ShowSteps* pageSteps = nullptr;

// clang-format off
// The milliseconds of one slice of a stepped run (Module.stepSliceMs), 0 for one call.
EM_JS(double, pageSliceMs, (), { return Module.stepSliceMs || 0; });
EM_JS(int, pageAsksToStop, (), { return Module.stopAsked ? 1 : 0; });
// clang-format on

// One animation frame's pass of the run; the last one ends the show as the program entry would
// (main was left for the browser's event loop).
void runAnimationFrame()
{
    webWindowNoteAnimationFrame();
    if (!platformRunStep(*pageSteps)) pageSteps->end();
}

// Frames of a stepped run for one slice of time, then back to the browser.
void runSlice()
{
    const double until = emscripten_get_now() + pageSliceMs();
    do {
        if (!platformRunStep(*pageSteps)) pageSteps->end();
    } while (emscripten_get_now() < until);
    if (pageAsksToStop()) pageSteps->end();
}
}  // namespace

void platformRunShow(const ShowSteps& steps)
{
    pageSteps = &steps;
    if (!platformOptions.stepped) {
        // Rate 0: on every animation frame. Leaves main here for the browser's event loop.
        emscripten_set_main_loop(runAnimationFrame, 0, true);
    } else if (pageSliceMs() > 0) {
        emscripten_set_main_loop(runSlice, 0, false);
        emscripten_set_main_loop_timing(EM_TIMING_SETIMMEDIATE, 0);
        emscripten_exit_with_live_runtime();
    }
    while (platformRunStep(steps)) {}
}

void platformExitOnSignal() { platformExit(interruptExitCode()); }

void platformExit(int code)
{
    emscripten_cancel_main_loop();
    if (!runBackend().finish(code) && code == 0) code = outputFailure;
    audioDeviceClose();
    windowClose();
    std::fflush(stdout);
    std::fflush(stderr);
    // Ends the runtime whatever keeps it alive; the page's onExit hears the code.
    emscripten_force_exit(code);
    __builtin_unreachable();
}
