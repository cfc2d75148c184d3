// The start-up log: opened at the first step, line-buffered so that it survives a kill.
#include "platform/machine/startup_log.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {
FILE* openStartupLog()
{
    const char* file = std::getenv("GLIMMORA_STARTUP_LOG");
    FILE* log = file != nullptr ? std::fopen(file, "w") : nullptr;
    if (log != nullptr) std::setvbuf(log, nullptr, _IOLBF, 0);
    return log;
}
}  // namespace

void startupLogStep(const char* step)
{
    // Opened by the first step of any thread (SDL's video starts on one of its own).
    static FILE* const startupLog = openStartupLog();
    if (startupLog == nullptr) return;
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    std::fprintf(startupLog, "%lld %s\n",
                 static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()), step);
}
