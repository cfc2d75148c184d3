// The digest's slots, filled in turn on the show's thread and digested in the same turn by the
// digest's thread.
#include "platform/run/digest_stream.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/band_pool.h"

#include "core/thread_support.h"

#ifndef GLIMMORA_WITHOUT_THREADS
#include <condition_variable>
#include <mutex>
#include <thread>
#endif

namespace {
// Samples a slot holds before the frame it ends with: a few ticks' worth between two frames, more
// only while no frame is shown (the finale's fade); a full slot is handed over without a frame.
constexpr size_t slotSamples = 32768;
constexpr int32_t slotCount = 4;
// The slots' copies of frames, when they fit in this (up to 2880 x 2160).
constexpr size_t copyBudgetBytes = size_t{128} << 20;

struct DigestSlot {
    int16_t* samples = nullptr;
    size_t sampleCount = 0;
    const uint32_t* frame = nullptr;  // null for a slot of samples alone
    size_t frameWords = 0;
    uint32_t* copy = nullptr;  // room for the present's copy of a frame
    DigestRun runs[digestRunCapacity];
    int32_t runCount = 0;
};

struct DigestStream {
    ShowDigest* digest = nullptr;
    DigestSlot slots[slotCount];
    bool started = false;
    size_t copyWords = 0;        // of each slot's copy, 0 without copies
    bool copyOffered = false;    // the filling slot's copy was handed to the present
    uint64_t offeredAt = 0;      // ... while `submitted` was this
    // Counters over the whole run: slot k is slots[k % slotCount].
    uint64_t submitted = 0;
    std::atomic<uint64_t> digested{0};  // also read by the show's thread before it waits
    uint64_t displayInPlaceUntil = 0;  // the slots up to this one read display memory itself
#ifndef GLIMMORA_WITHOUT_THREADS
    std::mutex lock;
    std::condition_variable slotSubmitted;
    std::condition_variable slotDigested;
#endif
};
// Never destroyed: the process may end while the thread still waits on it.
DigestStream* stream = nullptr;

void digestRuns(ShowDigest* digest, const DigestRun* runs, int32_t runCount)
{
    for (int32_t r = 0; r < runCount; ++r)
        for (int32_t i = 0; i < runs[r].count; ++i)
            digestBytes(digest, runs[r].first + static_cast<size_t>(i) * runs[r].stride, runs[r].bytes);
}

// Drawn at once on one thread, the next frame could not begin before its buffers are back: the
// digest then runs on the show's thread, sparing the hand-over.
bool streaming(const ShowDigest* digest)
{
    return stream != nullptr && stream->started && stream->digest == digest && bandsAreQueued();
}

#ifndef GLIMMORA_WITHOUT_THREADS
void digestLoop()
{
    DigestStream& s = *stream;
    std::unique_lock<std::mutex> hold(s.lock);
    for (;;) {
        s.slotSubmitted.wait(hold, [&] { return s.digested < s.submitted; });
        const DigestSlot& slot = s.slots[s.digested % slotCount];
        hold.unlock();
        digestSamples(s.digest, slot.samples, slot.sampleCount);
        if (slot.frame != nullptr) {
            digestWords(s.digest, slot.frame, slot.frameWords);
            // The frame is in: the show may draw the next one while the display memory is digested.
            if (slot.frame != slot.copy) returnFrameBuffers();
            digestRuns(s.digest, slot.runs, slot.runCount);
        }
        hold.lock();
        ++s.digested;
        s.slotDigested.notify_all();
    }
}

// The slot being filled, once the thread is done with what it held before.
DigestSlot& fillingSlot()
{
    DigestStream& s = *stream;
    if (s.submitted - s.digested >= slotCount) {
        std::unique_lock<std::mutex> hold(s.lock);
        s.slotDigested.wait(hold, [&] { return s.submitted - s.digested < slotCount; });
    }
    return s.slots[s.submitted % slotCount];
}

// Returns once the slots before slot `count` are digested.
void awaitDigested(uint64_t count)
{
    DigestStream& s = *stream;
    if (s.digested.load(std::memory_order_acquire) >= count) return;
    std::unique_lock<std::mutex> hold(s.lock);
    s.slotDigested.wait(hold, [&] { return s.digested >= count; });
}

void submitSlot()
{
    DigestStream& s = *stream;
    {
        std::lock_guard<std::mutex> hold(s.lock);
        ++s.submitted;
    }
    s.slotSubmitted.notify_one();
    DigestSlot& next = fillingSlot();
    next.sampleCount = 0;
    next.frame = nullptr;
    next.runCount = 0;
}
#endif
}  // namespace

void digestStreamStart(ShowDigest* digest, size_t frameWords)
{
    if (stream != nullptr) return;
    stream = new DigestStream;
    stream->digest = digest;
#ifndef GLIMMORA_WITHOUT_THREADS
    for (int32_t i = 0; i < slotCount; ++i) {
        stream->slots[i].samples = static_cast<int16_t*>(std::malloc(slotSamples * 2));
        if (stream->slots[i].samples == nullptr) return;  // digested at once, on the show's thread
    }
    // Without the copies' memory the frame's buffers are lent instead.
    bool copies = frameWords > 0 && slotCount * frameWords * 4 <= copyBudgetBytes;
    for (int32_t i = 0; i < slotCount && copies; ++i) {
        stream->slots[i].copy = static_cast<uint32_t*>(std::malloc(frameWords * 4));
        copies = stream->slots[i].copy != nullptr;
    }
    if (copies) stream->copyWords = frameWords;
    // Without a thread of its own the digest is worked out on the show's thread.
    stream->started = startDetachedThread(
        [](void*) -> void* {
            digestLoop();
            return nullptr;
        },
        nullptr);
    if (!stream->started) std::fprintf(stderr, "glimmora: the system made no thread for the digest; the show's thread works it out\n");
#endif
}

void digestStreamSamples(ShowDigest* digest, const int16_t* samples, size_t count)
{
    if (!streaming(digest)) {
        digestStreamFinish();  // what the thread still holds comes first
        digestSamples(digest, samples, count);
        return;
    }
#ifndef GLIMMORA_WITHOUT_THREADS
    while (count > 0) {
        DigestSlot* slot = &fillingSlot();
        if (slot->sampleCount == slotSamples) {
            submitSlot();
            slot = &fillingSlot();
        }
        const size_t room = slotSamples - slot->sampleCount;
        const size_t piece = count < room ? count : room;
        std::memcpy(slot->samples + slot->sampleCount, samples, piece * 2);
        slot->sampleCount += piece;
        samples += piece;
        count -= piece;
    }
#endif
}

void digestStreamFrame(ShowDigest* digest, const uint32_t* frame, size_t words, const DigestRun* runs,
                       int32_t runCount)
{
    if (runCount > digestRunCapacity) runCount = digestRunCapacity;
    if (!streaming(digest)) {
        digestStreamFinish();
        digestWords(digest, frame, words);
        digestRuns(digest, runs, runCount);
        return;
    }
#ifndef GLIMMORA_WITHOUT_THREADS
    DigestStream& s = *stream;
    DigestSlot& slot = fillingSlot();
    // The present's copy holds this very frame when it went into the slot still being filled.
    const bool copied = s.copyOffered && s.offeredAt == s.submitted && words == s.copyWords;
    s.copyOffered = false;
    slot.frame = copied ? slot.copy : frame;
    slot.frameWords = words;
    for (int32_t r = 0; r < runCount; ++r) slot.runs[r] = runs[r];
    slot.runCount = runCount;
    // Display rows of 32-bit words, as many as the frame has: the present copied them from display
    // memory, so their digest reads that copy, row by row as it would read display memory.
    const bool displayCopied = copied && runCount == 1 && runs[0].count > 0 &&
                               runs[0].bytes * static_cast<size_t>(runs[0].count) == words * 4;
    if (displayCopied)
        slot.runs[0] = DigestRun{reinterpret_cast<const uint8_t*>(slot.copy), runs[0].bytes, runs[0].bytes,
                                 runs[0].count};
    else if (runCount > 0)
        s.displayInPlaceUntil = s.submitted + 1;
    if (!copied) lendFrameBuffers();
    submitSlot();
#endif
}

uint32_t* digestStreamFrameRoom()
{
    if (stream == nullptr || !streaming(stream->digest) || stream->copyWords == 0) return nullptr;
#ifndef GLIMMORA_WITHOUT_THREADS
    DigestStream& s = *stream;
    DigestSlot& slot = fillingSlot();
    s.copyOffered = true;
    s.offeredAt = s.submitted;
    return slot.copy;
#else
    return nullptr;
#endif
}

void digestStreamAwaitDisplay()
{
    if (stream == nullptr || !stream->started) return;
#ifndef GLIMMORA_WITHOUT_THREADS
    awaitDigested(stream->displayInPlaceUntil);
#endif
}

void digestStreamFinish()
{
    if (stream == nullptr || !stream->started) return;
#ifndef GLIMMORA_WITHOUT_THREADS
    if (stream->slots[stream->submitted % slotCount].sampleCount > 0) submitSlot();
    // Every slot before the one being filled; the filling slot holds nothing yet.
    awaitDigested(stream->submitted);
#endif
}
