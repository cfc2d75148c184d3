// The band pool: a fixed queue of drawing records and threads - 1 workers that wait for a frame's
// queue, each running it over its own band of rows.
#include "core/band_pool.h"

#include <cstdlib>
#include <cstring>

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define GLIMMORA_BANDS_WITHOUT_THREADS 1
#else
#include <atomic>
#include <thread>

#include <sched.h>
#endif

namespace {
// Records are kept at 16-byte boundaries behind a small header.
constexpr uint32_t recordAlignment = 16;
// Room for a busy frame's records (a finished triangle is about 120 bytes); a frame that needs
// more finishes the queue part way, which changes nothing but the timing.
constexpr uint32_t queueBytes = 4u << 20;
constexpr int32_t maximumThreads = 256;

struct RecordHeader {
    BandWork work;
    uint32_t bytes;  // the record's size, rounded up to recordAlignment
    int32_t firstRow;
    int32_t lastRow;
};
constexpr uint32_t headerBytes = (sizeof(RecordHeader) + recordAlignment - 1) / recordAlignment * recordAlignment;

struct BandQueue {
    uint8_t* bytes = nullptr;
    uint32_t used = 0;
    int32_t threads = 1;
};
BandQueue queue;

uint32_t roundUp(uint32_t bytes) { return (bytes + recordAlignment - 1) / recordAlignment * recordAlignment; }

// Every record of the queue, in order, over the rows of one band.
void runBand(int32_t rowBegin, int32_t rowEnd)
{
    if (rowBegin >= rowEnd) return;
    const uint8_t* at = queue.bytes;
    const uint8_t* end = queue.bytes + queue.used;
    while (at < end) {
        const RecordHeader* header = reinterpret_cast<const RecordHeader*>(at);
        if (header->firstRow < rowEnd && header->lastRow >= rowBegin)
            header->work(at + headerBytes, rowBegin, rowEnd);
        at += headerBytes + header->bytes;
    }
}

#ifndef GLIMMORA_BANDS_WITHOUT_THREADS
// One frame's hand-over: the show's thread raises `generation` when the queue is ready; each
// worker runs its band and counts `pending` down; the last one wakes the show's thread.
struct PoolSignals {
    std::atomic<uint32_t> generation{0};
    std::atomic<int32_t> pending{0};
    std::atomic<bool> stopping{false};
    int32_t bands = 1;
    int32_t height = 0;
};
PoolSignals signals;
std::thread* workers = nullptr;

inline void cpuRelax()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

// Waits until `value` differs from `seen`: a short spin first, since frames follow each other
// within microseconds, then the futex wait of std::atomic.
template <class T>
void awaitChange(const std::atomic<T>& value, T seen)
{
    for (int spin = 0; spin < 20000; ++spin) {
        if (value.load(std::memory_order_acquire) != seen) return;
        cpuRelax();
    }
    while (value.load(std::memory_order_acquire) == seen) value.wait(seen, std::memory_order_acquire);
}

void workerLoop(int32_t band)
{
    uint32_t seen = 0;
    for (;;) {
        awaitChange(signals.generation, seen);
        seen = signals.generation.load(std::memory_order_acquire);
        if (signals.stopping.load(std::memory_order_acquire)) return;
        if (band < signals.bands) {
            int32_t rowBegin = 0, rowEnd = 0;
            bandRows(band, signals.bands, signals.height, &rowBegin, &rowEnd);
            runBand(rowBegin, rowEnd);
        }
        if (signals.pending.fetch_sub(1, std::memory_order_acq_rel) == 1) signals.pending.notify_one();
    }
}
#endif
}  // namespace

int32_t availableThreads()
{
#ifdef GLIMMORA_BANDS_WITHOUT_THREADS
    return 1;
#else
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        const int count = CPU_COUNT(&set);
        if (count > 0) return count < maximumThreads ? count : maximumThreads;
    }
    const unsigned count = std::thread::hardware_concurrency();
    if (count == 0) return 1;
    return count < static_cast<unsigned>(maximumThreads) ? static_cast<int32_t>(count) : maximumThreads;
#endif
}

void bandRows(int32_t band, int32_t bands, int32_t height, int32_t* rowBegin, int32_t* rowEnd)
{
    *rowBegin = static_cast<int32_t>(static_cast<int64_t>(height) * band / bands);
    *rowEnd = static_cast<int32_t>(static_cast<int64_t>(height) * (band + 1) / bands);
}

int32_t bandCount(int32_t threads, int32_t height)
{
    if (height < 1) return 1;
    return threads < height ? threads : height;
}

void bandPixels(int32_t count, int32_t rowBegin, int32_t rowEnd, int32_t* begin, int32_t* end)
{
    const int64_t width = screenWidth;
    const int64_t first = rowBegin * width;
    const int64_t last = rowEnd >= screenHeight ? count : rowEnd * width;
    *begin = static_cast<int32_t>(first < count ? first : count);
    *end = static_cast<int32_t>(last < count ? last : count);
}

namespace {
struct ClearDraw {
    uint32_t* words;
    int32_t count;
};

void clearRows(const ClearDraw& clear, int32_t rowBegin, int32_t rowEnd)
{
    int32_t begin = 0, end = 0;
    bandPixels(clear.count, rowBegin, rowEnd, &begin, &end);
    if (end > begin) std::memset(clear.words + begin, 0, static_cast<size_t>(end - begin) * 4);
}
}  // namespace

void clearInBands(uint32_t* words, int32_t count)
{
    drawInBands<ClearDraw, clearRows>(ClearDraw{words, count}, 0, screenHeight - 1);
}

void startBandPool(int32_t threads)
{
    if (threads < 1) threads = 1;
    if (threads > maximumThreads) threads = maximumThreads;
#ifdef GLIMMORA_BANDS_WITHOUT_THREADS
    threads = 1;
#endif
    if (queue.threads > 1 || threads == 1) return;
    queue.bytes = static_cast<uint8_t*>(std::malloc(queueBytes));
    if (queue.bytes == nullptr) return;  // draws at once, on one thread
#ifndef GLIMMORA_BANDS_WITHOUT_THREADS
    workers = new std::thread[static_cast<size_t>(threads - 1)];
    for (int32_t i = 1; i < threads; ++i) workers[i - 1] = std::thread(workerLoop, i);
#endif
    queue.threads = threads;
}

void stopBandPool()
{
    if (queue.threads <= 1) return;
    finishBands();
#ifndef GLIMMORA_BANDS_WITHOUT_THREADS
    signals.stopping.store(true, std::memory_order_release);
    signals.generation.fetch_add(1, std::memory_order_acq_rel);
    signals.generation.notify_all();
    for (int32_t i = 1; i < queue.threads; ++i) workers[i - 1].join();
    delete[] workers;
    workers = nullptr;
    signals.stopping.store(false, std::memory_order_release);
#endif
    std::free(queue.bytes);
    queue.bytes = nullptr;
    queue.threads = 1;
}

int32_t bandThreadCount() { return queue.threads; }

bool bandsAreQueued() { return queue.threads > 1; }

void queueBandWork(BandWork work, const void* record, uint32_t bytes, int32_t firstRow, int32_t lastRow)
{
    const uint32_t size = roundUp(bytes);
    if (queue.used + headerBytes + size > queueBytes) finishBands();
    uint8_t* at = queue.bytes + queue.used;
    RecordHeader header{work, size, firstRow, lastRow};
    std::memcpy(at, &header, sizeof header);
    std::memcpy(at + headerBytes, record, bytes);
    queue.used += headerBytes + size;
}

void finishBands()
{
    if (queue.used == 0) return;
#ifndef GLIMMORA_BANDS_WITHOUT_THREADS
    signals.height = screenHeight;
    signals.bands = bandCount(queue.threads, screenHeight);
    signals.pending.store(queue.threads - 1, std::memory_order_relaxed);
    signals.generation.fetch_add(1, std::memory_order_acq_rel);
    signals.generation.notify_all();
    int32_t rowBegin = 0, rowEnd = 0;
    bandRows(0, signals.bands, signals.height, &rowBegin, &rowEnd);
    runBand(rowBegin, rowEnd);
    for (int32_t left = signals.pending.load(std::memory_order_acquire); left != 0;
         left = signals.pending.load(std::memory_order_acquire))
        awaitChange(signals.pending, left);
#endif
    queue.used = 0;
}
