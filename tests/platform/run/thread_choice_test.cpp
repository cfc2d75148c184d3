// The drawing threads a run chooses, from what it needs.
#include <gtest/gtest.h>

#include "platform/run/thread_choice.h"

namespace {
constexpr int64_t ms = 1000000;

struct ChoiceCase {
    const char* name;
    ThreadNeed need;
    int32_t expected;
};

ThreadNeed stepped(int32_t processors, int32_t busy, int32_t rows = 240)
{
    ThreadNeed need;
    need.stepped = true;
    need.processors = processors;
    need.otherBusyThreads = busy;
    need.frameRows = rows;
    return need;
}

ThreadNeed realTime(int32_t processors, int32_t current, int64_t slowFrame, int32_t rows = 240)
{
    ThreadNeed need;
    need.processors = processors;
    need.current = current;
    need.slowFrameNanoseconds = slowFrame;
    need.frameRows = rows;
    return need;
}

ThreadNeed forced(int32_t threads, int32_t rows, bool steppedRun)
{
    ThreadNeed need = steppedRun ? stepped(8, 1, rows) : realTime(8, 1, 0, rows);
    need.forced = threads;
    return need;
}
}  // namespace

TEST(ThreadChoice, FromTheFrameTimeTheProcessorsAndTheRunsOtherThreads)
{
    const ChoiceCase cases[] = {
        // Stepped: every processor the show's thread and the busy ones leave.
        {"stepped, 7 processors, the digest", stepped(7, 1), 5},
        {"stepped, 7 processors, nothing else busy", stepped(7, 0), 6},
        {"stepped, 15 processors, digest and 3 hashing", stepped(15, 4), 10},
        {"stepped, one processor", stepped(1, 1), 1},
        {"stepped, two processors, the digest", stepped(2, 1), 1},
        {"stepped, more processors than rows", stepped(64, 0, 10), 10},
        // Real time: one until frames come late, then as many as bring them within half a tick.
        {"real time, nothing measured", realTime(8, 1, 0), 1},
        {"real time, frames well within the tick", realTime(8, 1, 2 * ms), 1},
        {"real time, just within half a tick", realTime(8, 1, 8 * ms), 1},
        {"real time, a little late", realTime(8, 1, 9 * ms), 2},
        {"real time, nearly three times half a tick", realTime(8, 1, 24 * ms), 3},
        {"real time, late on two already", realTime(8, 2, 12 * ms), 3},
        {"real time, late on two by a hair", realTime(8, 2, 8400 * 1000), 3},
        {"real time, never beyond the processors", realTime(4, 1, 100 * ms), 3},
        {"real time, one processor", realTime(1, 1, 100 * ms), 1},
        {"real time, never lowered", realTime(8, 4, 1 * ms), 4},
        {"real time, never beyond the rows", realTime(64, 1, 1000 * ms, 6), 6},
        // --threads N forces N, at most the frame's rows.
        {"forced in a stepped run", forced(3, 240, true), 3},
        {"forced in real time", forced(12, 240, false), 12},
        {"forced beyond the rows", forced(256, 240, true), 240},
        {"forced beyond the rows of a finer grid", forced(256, 1440, false), 256},
    };
    for (const ChoiceCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(chooseDrawingThreads(c.need), c.expected);
    }
}

// The pool is started as large as the run could ever draw on.
TEST(ThreadChoice, ThePoolHoldsTheMostTheRunCanUse)
{
    EXPECT_EQ(mostDrawingThreads(realTime(8, 1, 0)), 7);
    EXPECT_EQ(mostDrawingThreads(realTime(1, 1, 0)), 1);
    EXPECT_EQ(mostDrawingThreads(stepped(7, 1)), 5);
    EXPECT_EQ(mostDrawingThreads(forced(300, 240, false)), 240);
}
