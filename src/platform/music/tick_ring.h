// The song position and pattern row of each recent tick rendered, kept for the show's thread,
// which shows the tick being heard, a little behind the tick being rendered. One writer (the
// audio thread); each record is one atomic 64-bit word, so a reader never sees half of one.
// Free of SDL.
#pragma once
#include <atomic>
#include <cstdint>

constexpr int32_t tickRingSize = 256;  // over four seconds of ticks: more than any device queues

struct TickState {
    int32_t songPosition;
    int32_t pattern;
    int32_t row;
};

struct TickRing {
    std::atomic<uint64_t> slots[tickRingSize] = {};
};

void tickRingClear(TickRing* ring);
// Records the state of tick number tick (counted from 0). Position and pattern keep 12 and 10 bits,
// the row 10 bits: far more than an XM module has.
void tickRingRecord(TickRing* ring, uint32_t tick, TickState state);
// The state of tick number tick; false when it is not rendered yet or already overwritten.
bool tickRingFind(const TickRing* ring, uint32_t tick, TickState* state);
