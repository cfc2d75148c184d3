// The handler of SIGINT, SIGTERM and SIGHUP, and SIGPIPE ignored. Installed without SA_RESTART: a write into a pipe that
// nobody reads, or a wait for a child, returns EINTR, and every such loop checks the flag.
#include "platform/machine/interrupt.h"

#include <SDL.h>

#include <time.h>

#include <atomic>
#include <csignal>

namespace {
volatile std::sig_atomic_t noted = 0;
// When the first signal came (CLOCK_MONOTONIC, ns): what is left of its second bounds the waits
// that follow. Lock-free, so the handler may store it.
std::atomic<int64_t> notedAt{0};
static_assert(std::atomic<int64_t>::is_always_lock_free);

int64_t monotonicNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);  // async-signal-safe
    return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

void noteSignal(int number)
{
    if (noted != 0) return;
    notedAt.store(monotonicNanoseconds());
    noted = number;
}
}  // namespace

void interruptInstall()
{
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    struct sigaction action {};
    action.sa_handler = noteSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    // A signal ignored from the start stays ignored: nohup's SIGHUP, the SIGINT of a job that a
    // shell without job control started in the background.
    for (int number : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction inherited {};
        if (sigaction(number, nullptr, &inherited) == 0 && inherited.sa_handler == SIG_IGN) continue;
        // SIGHUP is the terminal closed: the run ends as for SIGTERM, its files finished.
        sigaction(number, &action, nullptr);
    }
    // A reader that went away (standard output into a closed pipe, an encoder that ended) is a
    // write that failed with EPIPE, told by the code that writes, not a death by SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);
}

int interruptSignal() { return noted; }

int64_t interruptNanosecondsLeft(int64_t budget)
{
    const int64_t now = monotonicNanoseconds();
    if (noted == 0) return budget;
    const int64_t left = notedAt.load() + budget - now;
    return left > 0 ? left : 0;
}

int interruptExitCode() { return noted != 0 ? 128 + noted : 0; }

const char* interruptSignalName()
{
    switch (noted) {
        case SIGTERM: return "SIGTERM";
        case SIGHUP: return "SIGHUP";
        default: return "SIGINT";
    }
}
