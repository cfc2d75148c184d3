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
#include <climits>
#include <thread>

#include <pthread.h>
#include <sched.h>
#include <time.h>
#if defined(__linux__)
#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif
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
    alignas(64) uint32_t used = 0;
    int32_t sumsTaken = 0;
    uint32_t epoch = 0;        // the show's thread's copy of the current epoch
    uint32_t publishedAt = 0;  // the bytes last published
    bool publishNow = false;   // the record being queued is handed over at once
    bool epochOpen = false;    // records or sums were taken since the last finish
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

int64_t steadyNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A word that threads wait on: a short spin first, then a futex sleep, so that a thread with
// nothing to do costs nothing; the writer makes the system call only when someone sleeps. The
// spin is a few microseconds, unless the run draws its frames back to back (setBandWaitSpin):
// then the next records come sooner than a sleeping thread wakes. Each word on a cache line of
// its own.
struct alignas(64) WaitWord {
    std::atomic<uint32_t> value{0};
    std::atomic<int32_t> sleepers{0};
};
constexpr int64_t pacedSpinNanoseconds = 3000;
constexpr int64_t longestSpinNanoseconds = 50000;
std::atomic<int64_t> spinNanoseconds{pacedSpinNanoseconds};

#if defined(__linux__)
void sleepWhile(std::atomic<uint32_t>& value, uint32_t seen)
{
    syscall(SYS_futex, reinterpret_cast<uint32_t*>(&value), FUTEX_WAIT_PRIVATE, seen, nullptr, nullptr, 0);
}
void wakeSleepers(std::atomic<uint32_t>& value, int32_t count)
{
    syscall(SYS_futex, reinterpret_cast<uint32_t*>(&value), FUTEX_WAKE_PRIVATE, count, nullptr, nullptr, 0);
}
#else
void sleepWhile(std::atomic<uint32_t>& value, uint32_t seen) { value.wait(seen, std::memory_order_acquire); }
void wakeSleepers(std::atomic<uint32_t>& value, int32_t count)
{
    if (count == 1)
        value.notify_one();
    else
        value.notify_all();
}
#endif

void awaitChange(WaitWord& word, uint32_t seen)
{
    if (word.value.load(std::memory_order_acquire) != seen) return;
    const int64_t start = steadyNanoseconds();
    const int64_t spinUntil = start + spinNanoseconds.load(std::memory_order_relaxed);
    for (int64_t now = start; now < spinUntil; now = steadyNanoseconds()) {
        for (int32_t spin = 0; spin < 32; ++spin) {
            if (word.value.load(std::memory_order_acquire) != seen) return;
            cpuRelax();
        }
        // Past the first few microseconds of a long spin the processor is offered to anything
        // else ready: on a machine with more threads than processors the thread this one waits for
        // may be among them.
        if (now - start > pacedSpinNanoseconds) sched_yield();
    }
    word.sleepers.fetch_add(1, std::memory_order_seq_cst);
    while (word.value.load(std::memory_order_seq_cst) == seen) sleepWhile(word.value, seen);
    word.sleepers.fetch_sub(1, std::memory_order_relaxed);
}

// Wakes the threads asleep on the word: all of them, or the one that can be (the show's thread,
// a band's own worker).
void wake(WaitWord& word, int32_t count = INT_MAX)
{
    if (word.sleepers.load(std::memory_order_seq_cst) > 0) wakeSleepers(word.value, count);
}

void store(WaitWord& word, uint32_t value, int32_t count = INT_MAX)
{
    word.value.store(value, std::memory_order_seq_cst);
    wake(word, count);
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

// A worker sleeps on a word of its own, raised to the epoch only when the epoch has a band for it:
// the workers a frame does not need are never woken.
struct WorkerSlot {
    WaitWord start;
    uint32_t startedAt = 0;  // the start word's value when the thread was made
    pthread_t thread{};
    std::atomic<bool> held{false};
    std::atomic<uint32_t> epochsJoined{0};
};
WorkerSlot workerSlots[maximumThreads];
int32_t workerCount = 0;
// The threads that draw the next epochs (1: at once, on the show's thread), at most workerCount.
int32_t activeThreads = 1;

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
    wake(signals.done, 1);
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

void* workerLoop(void* argument)
{
    const int32_t index = static_cast<int32_t>(reinterpret_cast<intptr_t>(argument));
    WorkerSlot& slot = workerSlots[index];
    uint32_t seen = slot.startedAt;
    for (;;) {
        awaitChange(slot.start, seen);
        seen = slot.start.value.load(std::memory_order_acquire);
        if (signals.stopping.load(std::memory_order_acquire)) return nullptr;
        while (slot.held.load(std::memory_order_acquire)) {
            const timespec pause{0, 200000};
            nanosleep(&pause, nullptr);
        }
        slot.epochsJoined.fetch_add(1, std::memory_order_relaxed);
        runBandsOf(seen, index);
    }
}

// Begins an epoch at its first record: the bands are cut for the threads that draw now, and only
// their workers are woken.
void openEpoch()
{
    signals.published.value.store(0, std::memory_order_relaxed);
    signals.done.value.store(0, std::memory_order_relaxed);
    const int32_t bands = bandCount(activeThreads, screenHeight);
    balanceBandEdges(bands, screenHeight);
    signals.bands.store(bands, std::memory_order_relaxed);
    // Every band of the last epoch is done: each band of this one starts out claimable.
    for (int32_t b = 0; b < bands; ++b) bandClaims[b].epoch.store(queue.epoch, std::memory_order_relaxed);
    ++queue.epoch;
    queue.epochOpen = true;
    for (int32_t w = 0; w < bands; ++w) store(workerSlots[w].start, queue.epoch, 1);
}

void closeEpoch()
{
    queue.used = 0;
    queue.publishedAt = 0;
    queue.sumsTaken = 0;
    queue.epochOpen = false;
}

// Ends the first `count` workers: each is woken with the stop flag set and joined.
void endWorkers(int32_t count)
{
    signals.stopping.store(true, std::memory_order_seq_cst);
    for (int32_t i = 0; i < count; ++i)
        store(workerSlots[i].start, workerSlots[i].start.value.load(std::memory_order_relaxed) + 1, 1);
    for (int32_t i = 0; i < count; ++i) pthread_join(workerSlots[i].thread, nullptr);
    signals.stopping.store(false, std::memory_order_release);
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

int32_t startBandPool(int32_t threads)
{
    if (threads < 1) threads = 1;
    if (threads > maximumThreads) threads = maximumThreads;
#ifdef GLIMMORA_WITHOUT_THREADS
    threads = 1;
#endif
    if (queue.bytes != nullptr || threads == 1) return bandThreadCount();
    queue.bytes = static_cast<uint8_t*>(std::malloc(queueBytes));
    if (queue.bytes == nullptr) return 1;  // draws at once, on one thread
#ifndef GLIMMORA_WITHOUT_THREADS
    // One worker a band; the show's thread queues, and at the end of each epoch runs any band that
    // no worker has taken. A thread the system will not make leaves the pool smaller: with fewer
    // than two workers the show's thread draws at once, alone.
    int32_t started = 0;
    for (; started < threads; ++started) {
        WorkerSlot& slot = workerSlots[started];
        slot.startedAt = slot.start.value.load(std::memory_order_relaxed);
        slot.held.store(false, std::memory_order_relaxed);
        slot.epochsJoined.store(0, std::memory_order_relaxed);
        if (!startHelperThread(&slot.thread, workerLoop, reinterpret_cast<void*>(static_cast<intptr_t>(started)),
                               false))
            break;
    }
    if (started < 2) {
        endWorkers(started);
        std::free(queue.bytes);
        queue.bytes = nullptr;
        return 1;
    }
    workerCount = started;
    activeThreads = started;
    closeEpoch();
#endif
    return bandThreadCount();
}

void stopBandPool()
{
    if (queue.bytes == nullptr) return;
    finishBands();
#ifndef GLIMMORA_WITHOUT_THREADS
    // The epoch only ever grows, so a worker of the next pool never mistakes an old one for new.
    // No band of the epoch the workers last saw can be claimed: the next pool's workers start out
    // looking at it.
    ++queue.epoch;
    for (BandClaim& claim : bandClaims) claim.epoch.store(queue.epoch, std::memory_order_relaxed);
    endWorkers(workerCount);
    workerCount = 0;
    activeThreads = 1;
#endif
    std::free(queue.bytes);
    queue.bytes = nullptr;
}

void setBandWaitSpin(bool framesBackToBack)
{
#ifndef GLIMMORA_WITHOUT_THREADS
    spinNanoseconds.store(framesBackToBack ? longestSpinNanoseconds : pacedSpinNanoseconds, std::memory_order_relaxed);
#else
    (void)framesBackToBack;
#endif
}

void setBandThreads(int32_t threads)
{
#ifndef GLIMMORA_WITHOUT_THREADS
    if (threads > workerCount) threads = workerCount;
    if (threads < 1) threads = 1;
    if (threads == activeThreads) return;
    finishBands();
    activeThreads = threads;
#else
    (void)threads;
#endif
}

int32_t bandThreadCount()
{
#ifndef GLIMMORA_WITHOUT_THREADS
    return activeThreads;
#else
    return 1;
#endif
}

int32_t bandPoolCapacity()
{
#ifndef GLIMMORA_WITHOUT_THREADS
    return workerCount > 1 ? workerCount : 1;
#else
    return 1;
#endif
}

bool bandsAreQueued() { return bandThreadCount() > 1; }

void holdBandWorker(int32_t worker, bool held)
{
#ifndef GLIMMORA_WITHOUT_THREADS
    if (worker >= 0 && worker < maximumThreads) workerSlots[worker].held.store(held, std::memory_order_release);
#else
    (void)worker;
    (void)held;
#endif
}

int64_t bandWorkerCpuNanoseconds(int32_t worker)
{
#ifndef GLIMMORA_WITHOUT_THREADS
    clockid_t clock;
    timespec now{};
    if (worker < 0 || worker >= workerCount || pthread_getcpuclockid(workerSlots[worker].thread, &clock) != 0 ||
        clock_gettime(clock, &now) != 0)
        return -1;
    return int64_t{now.tv_sec} * 1000000000 + now.tv_nsec;
#else
    (void)worker;
    return -1;
#endif
}

uint32_t bandWorkerEpochsJoined(int32_t worker)
{
#ifndef GLIMMORA_WITHOUT_THREADS
    if (worker >= 0 && worker < workerCount) return workerSlots[worker].epochsJoined.load(std::memory_order_relaxed);
#else
    (void)worker;
#endif
    return 0;
}

void* bandRecordRoom(BandWork work, uint32_t bytes, int32_t firstRow, int32_t lastRow)
{
    const uint32_t size = roundUp(bytes);
    if (queue.used + headerBytes + size > queueBytes) finishBands();
#ifndef GLIMMORA_WITHOUT_THREADS
    if (!queue.epochOpen) openEpoch();
#endif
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
#ifndef GLIMMORA_WITHOUT_THREADS
    if (!queue.epochOpen) return;
    store(signals.published, closedFlag | queue.used);
    runBandsOf(queue.epoch, -1);
    // Counted up to the bands and no further: a band run twice (a fault) ends the wait rather
    // than holding it for ever.
    for (uint32_t done = signals.done.value.load(std::memory_order_acquire);
         done < static_cast<uint32_t>(currentBands()); done = signals.done.value.load(std::memory_order_acquire))
        awaitChange(signals.done, done);
    closeEpoch();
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
#ifndef GLIMMORA_WITHOUT_THREADS
    if (!queue.epochOpen) openEpoch();
#endif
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
        if (arrived < bands) {
            // Waiting for the other bands is not this band's drawing time.
            const int64_t start = steadyNanoseconds();
            for (; arrived < bands; arrived = s.arrived.value.load(std::memory_order_acquire))
                awaitChange(s.arrived, arrived);
            sumWaitNanoseconds += steadyNanoseconds() - start;
        }
    }
#endif
    return s.total.load(std::memory_order_relaxed);
}
