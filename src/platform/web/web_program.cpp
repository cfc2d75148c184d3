// The program's run of the show in the page, its beginning of parts and its end. In real time the
// browser calls the run once per animation frame (emscripten's main loop on requestAnimationFrame)
// and every call returns, so the page is the browser's between two frames; a stepped run (?stats)
// goes as fast as it can in one call, as the native program does. The end tells the page the exit
// code, which offers to play again (or shows what stopped the show).
#include <emscripten.h>

#include <cstdio>

#include "platform/interrupt.h"
#include "platform/music_backend.h"
#include "platform/options.h"
#include "platform/platform.h"
#include "platform/run_backend.h"
#include "platform/show_position.h"
#include "platform/window.h"

namespace {
constexpr int outputFailure = 1;

const ShowSteps* pageSteps = nullptr;

// One animation frame's pass of the run; the last one ends the program.
void runAnimationFrame()
{
    if (!platformRunStep(*pageSteps)) platformExit(0);
}
}  // namespace

void platformRunShow(const ShowSteps& steps)
{
    if (platformOptions.stepped) {
        while (platformRunStep(steps)) {
        }
        return;
    }
    pageSteps = &steps;
    // Rate 0: on every animation frame. Leaves main here for the browser's event loop.
    emscripten_set_main_loop(runAnimationFrame, 0, true);
}

void platformBeginPart(const char* name)
{
    seekNoteBeginPart(name);
    runBackend().beginPart(name);
}

void platformExitOnSignal() { platformExit(interruptExitCode()); }

void platformExit(int code)
{
    emscripten_cancel_main_loop();
    if (!runBackend().finish(code) && code == 0) code = outputFailure;
    musicShutdownAudio();
    windowClose();
    std::fflush(stdout);
    std::fflush(stderr);
    // Ends the runtime whatever keeps it alive; the page's onExit hears the code.
    emscripten_force_exit(code);
    __builtin_unreachable();
}
