// The program's beginning of parts and its end, in the page: the end tells the page the exit
// code, which offers to play again (or shows what stopped the show).
#include <cstdio>
#include <cstdlib>

#include "platform/capture.h"
#include "platform/capture_session.h"
#include "platform/interrupt.h"
#include "platform/music_backend.h"
#include "platform/options.h"
#include "platform/platform.h"
#include "platform/show_position.h"
#include "platform/window.h"

namespace {
constexpr int outputFailure = 1;
}  // namespace

void platformBeginPart(const char* name)
{
    seekNoteBeginPart(name);
    if (platformOptions.stepped) captureBeginPart(name);
}

void platformExitOnSignal()
{
    platformExit(interruptExitCode());
}

void platformExit(int code)
{
    captureFinish(code);
    if (code == 0 && !captureComplete()) code = outputFailure;
    musicShutdownAudio();
    windowClose();
    std::fflush(stdout);
    std::fflush(stderr);
    std::exit(code);   // the page's onExit hears the code
}
