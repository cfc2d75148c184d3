// The band pool: a fixed queue of drawing records, streamed to worker threads as the show's
// thread queues them, each band run by its own worker, or by whichever thread is free when that
// one is late.
#include "core/band_pool.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "core/thread_support.h"

#ifndef GLIMMORA_WITHOUT_THREADS
#include <chrono>
#include <thread>

#include <sched.h>
#endif

namespace {
// Records are kept at 16-byte boundaries behind a small header.
constexpr uint32_t recordAlignment = 16;
// Room for a busy frame's records (a set-up triangle is about 150 bytes); a frame that needs more
// finishes the queue part way, which changes nothing but the timing.
constexpr uint32_t queueBytes = 4u << 20;
constexpr int32_t maximumThreads = 256;
// As many as a scene has lights at most (their count is one byte).
constexpr int32_t bandSumCapacity = 256;

struct RecordHeader {
    BandWork work;
    uint32_t bytes;  // the record's size, rounded up to recordAlignment
    int32_t firstRow;
    int32_t lastRow;
};
constexpr uint32_t headerBytes = (sizeof(RecordHeader) + recordAlignment - 1) / recordAlignment * recordAlignment;

// What the workers read (the queue's memory, set at the start) and what the show's thread writes
// with every record lie on cache lines of their own: a line shared by both would move between the
// processors with every record queued.
struct BandQueue {
    alignas(64) uint8_t* bytes = nullptr;
    int32_t threads = 1;
    alignas(64) uint32_t used = 0;
    int32_t sumsTaken = 0;
    uint32_t epoch = 0;        // the show's thread's copy of the current epoch
    uint32_t publishedAt = 0;  // the bytes last published
    bool publishNow = false;   // the record being queued is handed over at once
};
BandQueue queue;

uint32_t roundUp(uint32_t bytes) { return (bytes + recordAlignment - 1) / recordAlignment * recordAlignment; }

// The records queued from byte `from` to byte `to`, in order, over the rows of one band.
void runRecords(uint32_t from, uint32_t to, int32_t rowBegin, int32_t rowEnd)
{
    if (rowBegin >= rowEnd) return;
    const uint8_t* at = queue.bytes + from;
    const uint8_t* end = queue.bytes + to;
    while (at < end) {
        const RecordHeader* header = reinterpret_cast<const RecordHeader*>(at);
        if (header->firstRow < rowEnd && header->lastRow >= rowBegin)
            header->work(at + headerBytes, rowBegin, rowEnd);
        at += headerBytes + header->bytes;
    }
}

#ifndef GLIMMORA_WITHOUT_THREADS
inline void cpuRelax()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

// A word that threads wait on: a short spin first (records and frames follow each other faster
// than a futex wake-up), then the futex wait of std::atomic; the writer wakes only when someone
// sleeps. Each on a cache line of its own.
struct alignas(64) WaitWord {
    std::atomic<uint32_t> value{0};
    std::atomic<int32_t> sleepers{0};
};
constexpr int32_t spinRounds = 256;
constexpr int32_t yieldRounds = 256;

void awaitChange(WaitWord& word, uint32_t seen)
{
    for (int32_t spin = 0; spin < spinRounds; ++spin) {
        if (word.value.load(std::memory_order_acquire) != seen) return;
        cpuRelax();
    }
    // Then giving the processor to whatever else is ready, as a busy machine needs, before sleeping.
    for (int32_t round = 0; round < yieldRounds; ++round) {
        if (word.value.load(std::memory_order_acquire) != seen) return;
        sched_yield();
    }
    word.sleepers.fetch_add(1, std::memory_order_seq_cst);
    while (word.value.load(std::memory_order_seq_cst) == seen) word.value.wait(seen, std::memory_order_acquire);
    word.sleepers.fetch_sub(1, std::memory_order_relaxed);
}

void wake(WaitWord& word)
{
    if (word.sleepers.load(std::memory_order_seq_cst) > 0) word.value.notify_all();
}

void store(WaitWord& word, uint32_t value)
{
    word.value.store(value, std::memory_order_seq_cst);
    wake(word);
}

// One epoch is the queue from empty to finished. `published` holds the bytes of records the
// workers may run, with closedFlag once every record of the epoch is in; `done` counts the
// finished bands. Each band is claimed once an epoch (bandClaims), first by the worker of the same
// number, so that a processor draws the same rows frame after frame and finds them in its caches;
// a band its worker has not taken yet, for instance of a worker the system has not scheduled, is
// run by another thread or by the show's thread at finishBands.
constexpr uint32_t closedFlag = 1u << 31;
constexpr uint32_t publishBatchBytes = 1024;

struct PoolSignals {
    WaitWord published;
    WaitWord epochStart;  // the epoch, raised when a new one begins
    WaitWord done;
    alignas(64) std::atomic<bool> stopping{false};
    std::atomic<int32_t> bands{1};  // of the current epoch, written before it begins
};
PoolSignals signals;
// The epoch that claimed each band: a band of epoch e is claimed by moving its word from e - 1 to
// e, so a thread still looking at an epoch that is over can never take a band of the next.
struct alignas(64) BandClaim {
    std::atomic<uint32_t> epoch{0};
};
BandClaim bandClaims[maximumThreads];
std::thread* workers = nullptr;
int32_t workerCount = 0;

// The band sums of the current epoch: each band adds its part, then counts itself in.
struct alignas(64) BandSum {
    std::atomic<int64_t> total{0};
    WaitWord arrived;
};
BandSum bandSums[bandSumCapacity];

int32_t currentBands() { return signals.bands.load(std::memory_order_relaxed); }

// Where the bands of the current epoch begin (bandEdges[bands] is the frame's height), written by
// the show's thread before the epoch begins (balancedBandEdges).
int32_t bandEdges[maximumThreads + 1];
// The drawing time of each band in the last epoch, waits for band sums left out.
struct alignas(64) BandTime {
    std::atomic<int64_t> nanoseconds{0};
};
BandTime bandTimes[maximumThreads];
thread_local int64_t sumWaitNanoseconds = 0;

int64_t steadyNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The next epoch's edges from the last one's times; an epoch too short to time (a part way run of
// the queue, a set-up step) leaves them as they are.
void balanceBandEdges(int32_t bands, int32_t height)
{
    static int32_t edgesFor = 0;  // the bands and height the edges were cut for
    static int32_t edgesHeight = 0;
    if (edgesFor != bands || edgesHeight != height) {
        for (int32_t b = 0; b < bands; ++b) {
            int32_t end = 0;
            bandRows(b, bands, height, &bandEdges[b], &end);
        }
        bandEdges[bands] = height;
        edgesFor = bands;
        edgesHeight = height;
        return;
    }
    constexpr int64_t shortestTimedEpoch = 200000;  // 0.2 ms of drawing over all bands
    int64_t times[maximumThreads];
    int64_t total = 0;
    for (int32_t b = 0; b < bands; ++b) {
        times[b] = bandTimes[b].nanoseconds.load(std::memory_order_relaxed);
        total += times[b];
    }
    if (total < shortestTimedEpoch) return;
    int32_t next[maximumThreads + 1];
    balancedBandEdges(bandEdges, times, bands, next);
    for (int32_t k = 1; k < bands; ++k) bandEdges[k] = next[k];
}

// 1 while the frame's buffers are lent to a reader, 0 when they are back.
WaitWord frameLoan;

// Runs one claimed band: every record published so far, then the rest as they come, until the
// epoch is closed and all of it has run.
void runClaimedBand(int32_t band)
{
    const int32_t rowBegin = bandEdges[band];
    const int32_t rowEnd = bandEdges[band + 1];
    uint32_t cursor = 0;
    int64_t drawing = 0;
    for (;;) {
        const uint32_t word = signals.published.value.load(std::memory_order_acquire);
        const uint32_t published = word & ~closedFlag;
        if (cursor < published) {
            if (frameLoan.value.load(std::memory_order_acquire) != 0) awaitChange(frameLoan, 1);
            const int64_t start = steadyNanoseconds();
            sumWaitNanoseconds = 0;
            runRecords(cursor, published, rowBegin, rowEnd);
            drawing += steadyNanoseconds() - start - sumWaitNanoseconds;
            cursor = published;
            continue;
        }
        if ((word & closedFlag) != 0) break;
        awaitChange(signals.published, word);
    }
    bandTimes[band].nanoseconds.store(drawing, std::memory_order_relaxed);
    signals.done.value.fetch_add(1, std::memory_order_acq_rel);
    wake(signals.done);
}

bool claimBand(uint32_t epoch, int32_t band)
{
    uint32_t before = epoch - 1;
    return bandClaims[band].epoch.load(std::memory_order_relaxed) == before &&
           bandClaims[band].epoch.compare_exchange_strong(before, epoch, std::memory_order_acq_rel);
}

// Runs band `own` of `epoch` if no one has taken it (-1: none), then any band still unclaimed.
void runBandsOf(uint32_t epoch, int32_t own)
{
    const int32_t bands = currentBands();
    if (own >= 0 && own < bands && claimBand(epoch, own)) runClaimedBand(own);
    for (int32_t band = 0; band < bands; ++band)
        if (claimBand(epoch, band)) runClaimedBand(band);
}

void workerLoop(int32_t index)
{
    uint32_t seen = 0;
    for (;;) {
        awaitChange(signals.epochStart, seen);
        seen = signals.epochStart.value.load(std::memory_order_acquire);
        if (signals.stopping.load(std::memory_order_acquire)) return;
        runBandsOf(seen, index);
    }
}

void beginEpoch()
{
    queue.used = 0;
    queue.publishedAt = 0;
    queue.sumsTaken = 0;
    signals.published.value.store(0, std::memory_order_relaxed);
    signals.done.value.store(0, std::memory_order_relaxed);
    const int32_t bands = bandCount(workerCount, screenHeight);
    balanceBandEdges(bands, screenHeight);
    signals.bands.store(bands, std::memory_order_relaxed);
    // Every band of the last epoch is done: each band of this one starts out claimable.
    for (int32_t b = 0; b < bands; ++b) bandClaims[b].epoch.store(queue.epoch, std::memory_order_relaxed);
    ++queue.epoch;
    store(signals.epochStart, queue.epoch);
}
#else
// Without threads there is one band, the whole frame, and every sum is its only part.
struct BandSum {
    std::atomic<int64_t> total{0};
};
BandSum bandSums[bandSumCapacity];
#endif
}  // namespace

int32_t availableThreads()
{
#ifdef GLIMMORA_WITHOUT_THREADS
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

void balancedBandEdges(const int32_t* edges, const int64_t* times, int32_t bands, int32_t* next)
{
    // Every band counts as having taken some time, so that each has a share of rows to give.
    auto timeOf = [times](int32_t band) { return times[band] > 0 ? times[band] : int64_t{1}; };
    int64_t total = 0;
    for (int32_t b = 0; b < bands; ++b) total += timeOf(b);
    const int32_t height = edges[bands];
    next[0] = 0;
    next[bands] = height;
    int32_t band = 0;
    int64_t before = 0;  // the time of the bands before `band`
    for (int32_t k = 1; k < bands; ++k) {
        const int64_t share = total * k / bands;
        while (band < bands - 1 && before + timeOf(band) <= share) before += timeOf(band++);
        const int64_t rows = edges[band + 1] - edges[band];
        const int32_t even = edges[band] + static_cast<int32_t>(rows * (share - before) / timeOf(band));
        const int32_t edge = (edges[k] + even + 1) / 2;
        const int32_t lowest = next[k - 1] + 1;
        const int32_t highest = height - (bands - k);
        next[k] = edge < lowest ? lowest : (edge > highest ? highest : edge);
    }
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
#ifdef GLIMMORA_WITHOUT_THREADS
    threads = 1;
#endif
    if (queue.threads > 1 || threads == 1) return;
    queue.bytes = static_cast<uint8_t*>(std::malloc(queueBytes));
    if (queue.bytes == nullptr) return;  // draws at once, on one thread
#ifndef GLIMMORA_WITHOUT_THREADS
    // One worker a band; the show's thread queues, and at the end of each epoch runs any band that
    // no worker has taken.
    workerCount = threads;
    workers = new std::thread[static_cast<size_t>(workerCount)];
    for (int32_t i = 0; i < workerCount; ++i) workers[i] = std::thread(workerLoop, i);
    queue.threads = threads;
    beginEpoch();
#endif
}

void stopBandPool()
{
    if (queue.threads <= 1) return;
    finishBands();
#ifndef GLIMMORA_WITHOUT_THREADS
    // The empty epoch the workers wait in is closed, then they are woken to stop.
    signals.stopping.store(true, std::memory_order_seq_cst);
    store(signals.published, closedFlag);
    // The epoch only ever grows, so a worker of the next pool never mistakes an old one for new.
    // No band of this last epoch can be claimed: the next pool's workers start out looking at it.
    ++queue.epoch;
    for (BandClaim& claim : bandClaims) claim.epoch.store(queue.epoch, std::memory_order_relaxed);
    store(signals.epochStart, queue.epoch);
    signals.epochStart.value.notify_all();
    for (int32_t i = 0; i < workerCount; ++i) workers[i].join();
    delete[] workers;
    workers = nullptr;
    workerCount = 0;
    signals.stopping.store(false, std::memory_order_release);
#endif
    std::free(queue.bytes);
    queue.bytes = nullptr;
    queue.threads = 1;
}

int32_t bandThreadCount() { return queue.threads; }

bool bandsAreQueued() { return queue.threads > 1; }

void* bandRecordRoom(BandWork work, uint32_t bytes, int32_t firstRow, int32_t lastRow)
{
    const uint32_t size = roundUp(bytes);
    if (queue.used + headerBytes + size > queueBytes) finishBands();
    uint8_t* at = queue.bytes + queue.used;
    const RecordHeader header{work, size, firstRow, lastRow};
    std::memcpy(at, &header, sizeof header);
    queue.used += headerBytes + size;
    // A record over half the frame or more (a clear, a fade, the present) is work enough to hand
    // over at once, so that the bands start on it while the show's thread sets up what follows.
    queue.publishNow = 2 * (lastRow - firstRow + 1) >= screenHeight;
    return at + headerBytes;
}

void commitBandRecord()
{
#ifndef GLIMMORA_WITHOUT_THREADS
    // Published a few records at a time: often enough to keep the workers drawing, seldom
    // enough that the word they poll is not written for every small record.
    if (queue.publishNow || queue.used - queue.publishedAt >= publishBatchBytes) {
        queue.publishedAt = queue.used;
        store(signals.published, queue.used);
    }
#endif
}

void queueBandWork(BandWork work, const void* record, uint32_t bytes, int32_t firstRow, int32_t lastRow)
{
    std::memcpy(bandRecordRoom(work, bytes, firstRow, lastRow), record, bytes);
    commitBandRecord();
}

void lendFrameBuffers()
{
#ifndef GLIMMORA_WITHOUT_THREADS
    if (bandsAreQueued()) frameLoan.value.store(1, std::memory_order_seq_cst);
#endif
}

void returnFrameBuffers()
{
#ifndef GLIMMORA_WITHOUT_THREADS
    store(frameLoan, 0);
#endif
}

void awaitFrameBuffers()
{
#ifndef GLIMMORA_WITHOUT_THREADS
    if (frameLoan.value.load(std::memory_order_acquire) != 0) awaitChange(frameLoan, 1);
#endif
}

void finishBands()
{
    awaitFrameBuffers();
    if (queue.used == 0) return;
#ifndef GLIMMORA_WITHOUT_THREADS
    store(signals.published, closedFlag | queue.used);
    runBandsOf(queue.epoch, -1);
    for (uint32_t done = signals.done.value.load(std::memory_order_acquire);
         done != static_cast<uint32_t>(currentBands()); done = signals.done.value.load(std::memory_order_acquire))
        awaitChange(signals.done, done);
    beginEpoch();
#else
    queue.used = 0;
#endif
}

void makeRoomInBandQueue(uint32_t bytes, int32_t sums)
{
    if (bandsAreQueued() && (queue.used + bytes > queueBytes || queue.sumsTaken + sums > bandSumCapacity))
        finishBands();
}

int32_t takeBandSum()
{
    // Drawn at once, a sum is complete when taken and read soon after: a ring of them is enough.
    static int32_t nextAtOnce = 0;
    if (!bandsAreQueued()) {
        const int32_t sum = nextAtOnce;
        nextAtOnce = (nextAtOnce + 1) % bandSumCapacity;
        bandSums[sum].total.store(0, std::memory_order_relaxed);
        return sum;
    }
    if (queue.sumsTaken == bandSumCapacity) finishBands();
    // Nothing queued reads this sum yet: it starts from nothing here.
    const int32_t sum = queue.sumsTaken++;
    bandSums[sum].total.store(0, std::memory_order_relaxed);
#ifndef GLIMMORA_WITHOUT_THREADS
    bandSums[sum].arrived.value.store(0, std::memory_order_relaxed);
#endif
    return sum;
}

void addToBandSum(int32_t sum, int64_t part)
{
    BandSum& s = bandSums[sum];
    s.total.fetch_add(part, std::memory_order_relaxed);
#ifndef GLIMMORA_WITHOUT_THREADS
    if (bandsAreQueued()) {
        s.arrived.value.fetch_add(1, std::memory_order_acq_rel);
        wake(s.arrived);
    }
#endif
}

int64_t bandSumTotal(int32_t sum)
{
    BandSum& s = bandSums[sum];
#ifndef GLIMMORA_WITHOUT_THREADS
    if (bandsAreQueued()) {
        const uint32_t bands = static_cast<uint32_t>(currentBands());
        uint32_t arrived = s.arrived.value.load(std::memory_order_acquire);
        if (arrived != bands) {
            // Waiting for the other bands is not this band's drawing time.
            const int64_t start = steadyNanoseconds();
            for (; arrived != bands; arrived = s.arrived.value.load(std::memory_order_acquire))
                awaitChange(s.arrived, arrived);
            sumWaitNanoseconds += steadyNanoseconds() - start;
        }
    }
#endif
    return s.total.load(std::memory_order_relaxed);
}
