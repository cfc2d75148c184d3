// The program's beginning of parts and its end, in the page: the end tells the page the exit
// code, which offers to play again (or shows what stopped the show).
#include <cstdio>
#include <cstdlib>

#include "platform/interrupt.h"
#include "platform/music_backend.h"
#include "platform/platform.h"
#include "platform/run_backend.h"
#include "platform/show_position.h"
#include "platform/window.h"

namespace {
constexpr int outputFailure = 1;
}  // namespace

void platformBeginPart(const char* name)
{
    seekNoteBeginPart(name);
    runBackend().beginPart(name);
}

void platformExitOnSignal() { platformExit(interruptExitCode()); }

void platformExit(int code)
{
    if (!runBackend().finish(code) && code == 0) code = outputFailure;
    musicShutdownAudio();
    windowClose();
    std::fflush(stdout);
    std::fflush(stderr);
    std::exit(code);  // the page's onExit hears the code
}
