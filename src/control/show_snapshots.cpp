// The snapshot store behind the jumps, and the rule for a hidden frame's pixels.
#include "control/show_snapshots.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "control/cue_sheet.h"
#include "control/music_clock.h"
#include "control/show_state.h"
#include "control/timeline.h"
#include "core/arena.h"
#include "core/band_pool.h"
#include "core/display_description.h"
#include "platform/run/show_steps.h"
#include "video/present.h"

namespace {
struct Snapshot {
    bool taken = false;
    ShowState state;
    int32_t refreshes = 0;  // the music's tick at the clock read the state holds
    bool presentedAfterRead = false;
    uint8_t* bytes = nullptr;
};

struct SnapshotStore {
    Snapshot snapshots[showOrderCount];
    uint8_t* block = nullptr;
    uint8_t* sceneRecords = nullptr;
    uint32_t frameBytesEach = 0;
    uint32_t sceneBytes = 0;
    uint32_t bytesEach = 0;
    // The position of the last frame's clock read: a snapshot is saved where it first changes.
    int32_t lastPosition = -1;
    // Positions below this cannot be saved exactly: a skipped frame's pixels could reach them.
    int32_t inexactBelow = 0;
    // Every stride-th position has room for a snapshot.
    int32_t stride = 1;
    // Whether the last frame made its pixels (what it presented is the picture of a whole run).
    bool framePixelsMade = true;
    // A restored snapshot whose frame was presented after its clock read: that picture is the
    // first one a replay shows, so the driver presents it again before the next frame.
    bool presentAgain = false;
};

SnapshotStore store;

// The system hands out (and zeroes) the pages of so large a block only as they are first written,
// which takes tens of milliseconds for the whole store: they are taken a few at a time after each
// frame, on the show's thread between frames, so that no frame takes them all at once and no other
// thread competes with the show's for its core. A slot a snapshot was written into is passed over.
constexpr size_t pageBytes = 4096;
constexpr size_t pagesTakenAfterAFrame = 256;
size_t pagesCursor = 0;  // bytes of the block taken so far, in order
size_t blockBytes = 0;

void takeSomePages()
{
    for (size_t taken = 0; taken < pagesTakenAfterAFrame && pagesCursor < blockBytes;) {
        const size_t slot = pagesCursor / store.bytesEach;
        const Snapshot& holder = store.snapshots[(slot + 1) * static_cast<size_t>(store.stride)];
        if (holder.taken) {
            pagesCursor = (slot + 1) * store.bytesEach;
            continue;
        }
        store.block[pagesCursor] = 0;
        pagesCursor += pageBytes;
        ++taken;
    }
}

// The memory the snapshots may take: all 28 at 320 x 240 (1.4 MB each) and 640 x 480, four at
// 1920 x 1440 (34 MB each), one at 3840 x 2880.
constexpr int64_t snapshotBudgetBytes = int64_t{160} << 20;

uint32_t* const* carriedBuffers[] = {&backBuffer, &depthBuffer, &trailBuffer};
constexpr int32_t carriedBufferCount = 3;

void copyOut(Snapshot* snapshot)
{
    // A part may have queued drawing after its frame was presented (the opening's halving).
    finishBands();
    uint8_t* to = snapshot->bytes;
    for (int32_t i = 0; i < carriedBufferCount; ++i, to += store.frameBytesEach)
        std::memcpy(to, *carriedBuffers[i], store.frameBytesEach);
    std::memcpy(to, store.sceneRecords, store.sceneBytes);
}

void copyIn(const Snapshot& snapshot)
{
    finishBands();
    const uint8_t* from = snapshot.bytes;
    for (int32_t i = 0; i < carriedBufferCount; ++i, from += store.frameBytesEach)
        std::memcpy(*carriedBuffers[i], from, store.frameBytesEach);
    std::memcpy(store.sceneRecords, from, store.sceneBytes);
}

bool atOrBefore(const ClockReading& reading, int32_t position, int32_t row)
{
    return reading.songPosition < position || (reading.songPosition == position && reading.patternRow <= row);
}
}  // namespace

void prepareShowSnapshots(uint8_t* sceneRecords, uint8_t* sceneRecordsEnd)
{
    store.sceneRecords = sceneRecords;
    store.frameBytesEach = static_cast<uint32_t>(frameBytes);
    store.sceneBytes = static_cast<uint32_t>(sceneRecordsEnd - sceneRecords);
    store.bytesEach = carriedBufferCount * store.frameBytesEach + store.sceneBytes;
    // Every position from 1 on has a snapshot as long as they fit the budget (at 320 x 240 and
    // 640 x 480); on finer grids every stride-th position has one, and a jump back to another
    // fast-forwards from the one before it.
    const int32_t savable = showOrderCount - 1;
    const int64_t fitting = snapshotBudgetBytes / store.bytesEach;
    const int32_t slots = fitting < savable ? static_cast<int32_t>(fitting) : savable;
    for (Snapshot& snapshot : store.snapshots) snapshot.bytes = nullptr;
    if (slots < 1) return;  // jumps back replay the show from its start
    store.stride = (savable + slots - 1) / slots;
    const int32_t saved = savable / store.stride;
    if (store.block == nullptr) {
        store.block = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(store.bytesEach) * saved));
        // Without the memory jumps still work, by replaying the show from its start.
        if (store.block == nullptr) return;
        blockBytes = static_cast<size_t>(store.bytesEach) * saved;
        pagesCursor = 0;
    }
    for (int32_t i = 0; i < saved; ++i)
        store.snapshots[(i + 1) * store.stride].bytes =
            store.block + static_cast<size_t>(store.bytesEach) * static_cast<size_t>(i);
}

void noteShowFrame()
{
    if (store.block != nullptr) takeSomePages();
    const int32_t position = showState.clock.songPosition;
    if (position == store.lastPosition) return;
    store.lastPosition = position;
    // Position 0 is reached at the opening's first read, before any frame: a restart reaches it.
    if (store.block == nullptr || position <= 0 || position >= showOrderCount || position < store.inexactBelow) return;
    Snapshot& snapshot = store.snapshots[position];
    if (snapshot.taken || snapshot.bytes == nullptr) return;
    // The part that drew the frame: the driver may already have moved past it.
    const int32_t part = showState.driver.partRunning ? showState.driver.part : showState.driver.part - 1;
    snapshot.presentedAfterRead = part >= 0 && part < showPartCount && showCues[part].presentsAfterRead;
    if (snapshot.presentedAfterRead && !store.framePixelsMade) return;
    snapshot.taken = true;
    snapshot.state = showState;
    snapshot.refreshes = refreshesAtClockRead();
    copyOut(&snapshot);
}

void noteShowRestart()
{
    store.lastPosition = -1;
    store.inexactBelow = 0;
}

bool rewindShow(int32_t position, int32_t row, ShowRewindPoint* at)
{
    for (int32_t p = position < showOrderCount ? position : showOrderCount - 1; p >= 0; --p) {
        const Snapshot& snapshot = store.snapshots[p];
        if (!snapshot.taken || !atOrBefore(snapshot.state.clock, position, row)) continue;
        // The slots are arranged as the current state says; they follow the restored one.
        const bool arranged = showState.texturesExchanged;
        showState = snapshot.state;
        showState.texturesExchanged = arranged;
        applyTextureExchange(snapshot.state.texturesExchanged);
        copyIn(snapshot);
        musicRestart();
        store.lastPosition = snapshot.state.clock.songPosition;
        store.inexactBelow = 0;
        store.presentAgain = snapshot.presentedAfterRead;
        const int32_t skipped = snapshot.state.driver.framesPresented - (snapshot.presentedAfterRead ? 1 : 0);
        *at = ShowRewindPoint{snapshot.refreshes, skipped, snapshot.state.clock.songPosition,
                              snapshot.state.clock.patternRow};
        return true;
    }
    return false;
}

bool presentRestoredFrame()
{
    if (!store.presentAgain) return false;
    store.presentAgain = false;
    presentFrame(backBuffer);
    return true;
}

bool framePixelsWanted(int32_t partCue)
{
    int32_t target = 0;
    store.framePixelsMade = true;
    if (!platformFramesHidden(&target)) return true;
    const int32_t carry = showCues[partCue].pixelsCarryUntil;
    if (target < carry) return true;
    if (carry > store.inexactBelow) store.inexactBelow = carry;
    store.framePixelsMade = false;
    return false;
}
