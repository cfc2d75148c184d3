// SIGINT, SIGTERM and SIGHUP: noted by a handler that only stores the signal's number, without restarting
// the system call it interrupted, so that a blocked write or wait returns and its loop can look.
#pragma once
#include <cstdint>

// Installs the handlers and ignores SIGPIPE (and keeps SDL from installing its own, which would
// turn a signal into a window close, that is Escape). Call first, before anything is written and
// before anything of SDL starts. A signal ignored when the program started (nohup) stays ignored.
void interruptInstall();
// The number of the first signal that arrived, or 0.
int interruptSignal();
// Of `budget` nanoseconds from the first signal, what is left now (0 once it has passed); the
// whole budget while no signal has come.
int64_t interruptNanosecondsLeft(int64_t budget);
// 128 + that number (the shell's convention: 130 for SIGINT, 143 for SIGTERM, 129 for SIGHUP), or 0.
int interruptExitCode();
// "SIGINT", "SIGTERM" or "SIGHUP".
const char* interruptSignalName();
