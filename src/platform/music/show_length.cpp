// The show's length from the module's own sequence (see show_length.h).
#include "platform/music/show_length.h"

#include <xmp.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "core/band_pool.h"
#include "core/thread_support.h"

#include "platform/music/audio_stream.h"

namespace {
// Finds where the show ends by playing the module muted, one tick buffer at a time, until the fade
// is over, the module ends or its position goes back. The fade must be set before showLengthBegin,
// which copies the module and starts one scan, on a detached thread where it can. The scan shares
// its results through one static object, and readers look at them only after seeing done set.
struct Scan {
    int32_t fadePosition = 0;
    int32_t fadeTicks = 0;
    uint8_t* bytes = nullptr;
    size_t size = 0;
    bool begun = false;
    ShowLength length{};
    bool found = false;
    std::atomic<bool> done{false};
};

Scan scan;

void runScan()
{
    scan.found = showLengthOf(scan.bytes, scan.size, scan.fadePosition, scan.fadeTicks, &scan.length);
    std::free(scan.bytes);
    scan.bytes = nullptr;
    // Comes last: this store makes found and length visible to a thread that reads done as true.
    scan.done.store(true);
}
}  // namespace

bool showLengthOf(const uint8_t* bytes, size_t size, int32_t fadePosition, int32_t fadeTicks, ShowLength* length)
{
    xmp_context player = xmp_create_context();
    if (player == nullptr) return false;
    bool ok = xmp_load_module_from_memory(player, bytes, static_cast<long>(size)) == 0;
    // A module that loaded but cannot start must be released here; after a failed load only the
    // context is left to free.
    if (ok && xmp_start_player(player, audioRate, 0) != 0) {
        xmp_release_module(player);
        ok = false;
    }
    if (!ok) {
        xmp_free_context(player);
        return false;
    }
    // Muted channels are not mixed: the sequence alone, about a tenth of the cost of the music.
    for (int channel = 0; channel < XMP_MAX_CHANNELS; ++channel) xmp_channel_mute(player, channel, 1);
    static int16_t discarded[samplesPerTick * 2];
    *length = ShowLength{0, 0, 0, true, 0};
    int64_t fadeStart = -1;
    int32_t lastPosition = 0;
    for (int64_t tick = 1;; ++tick) {
        if (xmp_play_buffer(player, discarded, sizeof discarded, 0) != 0) break;
        xmp_frame_info info;
        xmp_get_frame_info(player, &info);
        // Leaves before the length is overwritten, so it keeps the last tick that still went
        // forward.
        if (info.loop_count > 0 || info.pos < lastPosition) break;  // the music went back
        lastPosition = info.pos;
        *length = ShowLength{info.pos, info.row, tick, true, info.pos};
        if (fadeStart < 0 && info.pos >= fadePosition) fadeStart = tick;
        // The tick that starts the fade counts too: with fadeTicks 3 and a start at tick 100, the
        // sum reaches 3 at tick 102, the endTick.
        if (fadeStart >= 0 && tick - fadeStart + 1 >= fadeTicks) {
            length->moduleEndsFirst = false;
            break;
        }
    }
    xmp_end_player(player);
    xmp_release_module(player);
    xmp_free_context(player);
    return length->endTick > 0;
}

void showLengthSetFade(int32_t fadePosition, int32_t fadeTicks)
{
    scan.fadePosition = fadePosition;
    scan.fadeTicks = fadeTicks;
}

void showLengthBegin(const uint8_t* bytes, size_t size)
{
    // begun is set only once the copy exists, so after a failed allocation showLengthWait returns
    // null instead of waiting for ever.
    if (scan.begun || scan.fadeTicks <= 0) return;
    scan.bytes = static_cast<uint8_t*>(std::malloc(size));
    if (scan.bytes == nullptr) return;
    std::memcpy(scan.bytes, bytes, size);
    scan.size = size;
    scan.begun = true;
#ifndef __EMSCRIPTEN__
    // Detached: a process that ends meanwhile need not wait for it. Without a thread, or with one
    // processor (where it would take the show's core from its first frames), at once.
    if (availableThreads() < 2 || !startDetachedThread(
            [](void*) -> void* {
                runScan();
                return nullptr;
            },
            nullptr))
        runScan();
#else
    runScan();
#endif
}

const ShowLength* showLengthWait()
{
    if (!scan.begun) return nullptr;
    while (!scan.done.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return scan.found ? &scan.length : nullptr;
}

const ShowLength* showLengthIfKnown()
{
    if (!scan.begun || !scan.done.load()) return nullptr;
    return showLengthWait();
}
