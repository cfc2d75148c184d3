// The start-up log: opened at the first step, line-buffered so that it survives a kill.
#include "platform/machine/startup_log.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {
FILE* startupLog = nullptr;
bool startupLogChecked = false;
}  // namespace

void startupLogStep(const char* step)
{
    if (!startupLogChecked) {
        startupLogChecked = true;
        const char* file = std::getenv("GLIMMORA_STARTUP_LOG");
        if (file != nullptr) startupLog = std::fopen(file, "w");
        if (startupLog != nullptr) std::setvbuf(startupLog, nullptr, _IOLBF, 0);
    }
    if (startupLog == nullptr) return;
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    std::fprintf(startupLog, "%lld %s\n",
                 static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()), step);
}
