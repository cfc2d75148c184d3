// The handler of SIGINT and SIGTERM. Installed without SA_RESTART: a write into a pipe that
// nobody reads, or a wait for a child, returns EINTR, and every such loop checks the flag.
#include "platform/machine/interrupt.h"

#include <SDL.h>

#include <csignal>

namespace {
volatile std::sig_atomic_t noted = 0;

void noteSignal(int number)
{
    if (noted == 0) noted = number;
}
}  // namespace

void interruptInstall()
{
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    struct sigaction action {};
    action.sa_handler = noteSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    // The terminal closed: the run ends as for SIGTERM, its files finished.
    sigaction(SIGHUP, &action, nullptr);
}

int interruptSignal() { return noted; }

int interruptExitCode() { return noted != 0 ? 128 + noted : 0; }

const char* interruptSignalName()
{
    switch (noted) {
        case SIGTERM: return "SIGTERM";
        case SIGHUP: return "SIGHUP";
        default: return "SIGINT";
    }
}
