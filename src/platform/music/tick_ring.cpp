// Per-tick play states in a ring: the tick number in the high half of each word tells a reader
// whether the slot still holds the tick it asks for.
#include "platform/music/tick_ring.h"

namespace {
uint64_t pack(uint32_t tick, TickState state)
{
    return (static_cast<uint64_t>(tick) << 32) | (static_cast<uint64_t>(state.songPosition & 0xFFF) << 20) |
           (static_cast<uint64_t>(state.pattern & 0x3FF) << 10) | static_cast<uint64_t>(state.row & 0x3FF);
}
}  // namespace

void tickRingClear(TickRing* ring)
{
    // Slot i would claim tick i: mark every slot with a tick number it can never be asked for.
    for (int32_t i = 0; i < tickRingSize; ++i) ring->slots[i].store(pack(static_cast<uint32_t>(i + 1), {}));
}

void tickRingRecord(TickRing* ring, uint32_t tick, TickState state)
{
    ring->slots[tick % tickRingSize].store(pack(tick, state), std::memory_order_release);
}

bool tickRingFind(const TickRing* ring, uint32_t tick, TickState* state)
{
    const uint64_t word = ring->slots[tick % tickRingSize].load(std::memory_order_acquire);
    if (static_cast<uint32_t>(word >> 32) != tick) return false;
    *state = {static_cast<int32_t>((word >> 20) & 0xFFF), static_cast<int32_t>((word >> 10) & 0x3FF),
              static_cast<int32_t>(word & 0x3FF)};
    return true;
}
