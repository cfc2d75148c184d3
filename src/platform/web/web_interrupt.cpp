// A page gets no signals: nothing to install, and none ever arrives.
#include "platform/machine/interrupt.h"

void interruptInstall() {}

int interruptSignal() { return 0; }

int interruptExitCode() { return 0; }

const char* interruptSignalName() { return "SIGINT"; }

int64_t interruptNanosecondsLeft(int64_t budget) { return budget; }
