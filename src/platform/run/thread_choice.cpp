// The drawing threads a run needs.
#include "platform/run/thread_choice.h"

namespace {
// Settles the thread count: a forced number wins, a stepped run takes what the processors leave,
// and a real-time run adds threads only when slow frames exceed half a tick. Each result is
// clamped to the rows and this limit.
constexpr int32_t poolLimit = 256;

int32_t clampThreads(int64_t threads, int32_t frameRows)
{
    const int32_t most = frameRows < poolLimit ? (frameRows > 1 ? frameRows : 1) : poolLimit;
    return threads < 1 ? 1 : (threads > most ? most : static_cast<int32_t>(threads));
}
}  // namespace

int32_t mostDrawingThreads(const ThreadNeed& need)
{
    if (need.forced > 0) return clampThreads(need.forced, need.frameRows);
    // A stepped run on 8 processors with 2 other busy threads draws on 8 - 3 = 5.
    const int32_t others = need.stepped ? 1 + (need.otherBusyThreads > 0 ? need.otherBusyThreads : 0) : 1;
    return clampThreads(int64_t{need.processors} - others, need.frameRows);
}

int32_t chooseDrawingThreads(const ThreadNeed& need)
{
    const int32_t most = mostDrawingThreads(need);
    if (need.forced > 0 || need.stepped) return most;
    const int32_t current = clampThreads(need.current, need.frameRows);
    const int64_t budget = need.tickNanoseconds / 2;
    if (need.slowFrameNanoseconds <= budget || budget <= 0) return current < most ? current : most;
    // The same work shared by more threads: enough of them to bring it within the budget.
    const int64_t work = need.slowFrameNanoseconds * current;
    // Rounds up: one thread taking 20 ms against a budget of 8333333 ns asks for 3.
    int64_t wanted = (work + budget - 1) / budget;
    if (wanted <= current) wanted = current + 1;
    return wanted < most ? static_cast<int32_t>(wanted) : most;
}
