// The program's end: the run's outputs finished, the music and the window closed, and the exit
// code that says whether everything was written.
#include <SDL.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <unistd.h>

#include "platform/machine/audio_device.h"
#include "platform/machine/interrupt.h"
#include "platform/machine/window.h"
#include "platform/run/program.h"
#include "platform/run/run_backend.h"
#include "platform/run/screenshot.h"

namespace {
constexpr int outputFailure = 1;

// Standard output is a file or a pipe like any other: text that never arrived is a failure. A
// pipe whose reader has gone (| head) is one too, told by the exit code alone, as the reader
// wanted no more.
bool standardOutputWritten()
{
    errno = 0;
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return true;
    if (errno == EPIPE) return false;
    std::fprintf(stderr, "glimmora: cannot write to standard output: %s\n", std::strerror(errno != 0 ? errno : EIO));
    return false;
}
}  // namespace

// The native program embeds the masters (data/image_masters.cpp).
bool platformImageMastersReady(int*) { return true; }

void platformExitOnSignal()
{
    runBackend().reportSignal(interruptSignalName());
    platformExit(interruptExitCode());
}

void platformExit(int code)
{
    // SDL's video may still be starting on its own thread: nothing else of SDL runs beside it.
    windowAwaitVideo();
    const bool complete = runBackend().finish(code);
    audioDeviceClose();
    windowClose();
    // A device thread that never returned is left to the process's end: SDL_Quit would join it.
    if (!audioDeviceHeld()) SDL_Quit();
    const bool written = standardOutputWritten();
    if (code == 0 && interruptSignal() != 0) {
        // It came while the outputs were being finished: the run still ends as interrupted.
        std::fprintf(stderr, "glimmora: stopped by %s as the run ended\n", interruptSignalName());
        code = interruptExitCode();
    } else if (code == 0 && (!complete || !written || screenshotFailed())) {
        code = outputFailure;
    }
    if (audioDeviceHeld()) {
        // exit() would flush every stdio stream, the audio driver's own blocked one too.
        std::fflush(stderr);
        _exit(code);
    }
    std::exit(code);
}
