// Drawing in bands of rows on all cores. The frame is cut into as many bands of rows as there are
// threads; every drawing call of a frame is queued as a record, and at finishBands every band
// runs every record in the order queued, each clipped to its own rows. So every pixel sees the
// same operations in the same order as when one thread draws the whole frame, and the picture is
// the same to the bit for any number of threads. Only the show's thread queues and finishes.
#pragma once
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "core/display_description.h"

// Draws the part of one queued record that lies in the frame rows [rowBegin, rowEnd).
using BandWork = void (*)(const void* record, int32_t rowBegin, int32_t rowEnd);

// Starts `threads` workers beside the show's thread (once, at start-up; the queue's memory is
// taken here, never while frames are drawn), each asleep until a frame has a band for it. With 1
// nothing is queued: every drawing call draws the whole frame at once, as before. Returns the
// threads that draw: fewer than asked when the system would not make them all (1 with fewer than
// two workers).
int32_t startBandPool(int32_t threads);
// Ends the workers (the queue must be finished).
void stopBandPool();
// How many of the pool's workers draw from the next frame on, between 1 (at once on the show's
// thread, the workers asleep) and bandPoolCapacity(); anything queued is finished first.
void setBandThreads(int32_t threads);
// How long a waiting thread spins before it sleeps: a few microseconds (the default, for a run
// paced by a clock, whose threads sleep between frames), or, for frames drawn back to back, about
// as long as a sleeping thread takes to wake.
void setBandWaitSpin(bool framesBackToBack);
// The number of threads that draw, 1 without a pool.
int32_t bandThreadCount();
// The workers the pool holds (1 without a pool).
int32_t bandPoolCapacity();
// True when drawing calls are queued rather than drawn at once.
bool bandsAreQueued();
// The threads available to the process (the default of --threads).
int32_t availableThreads();

// Rows [*rowBegin, *rowEnd) of band `band` of `bands` over a frame of `height` rows: the bands
// are as even as whole rows allow, in order from the top, and cover every row once.
void bandRows(int32_t band, int32_t bands, int32_t height, int32_t* rowBegin, int32_t* rowEnd);
// How many bands a frame of `height` rows is cut into: one per thread, at most one per row.
int32_t bandCount(int32_t threads, int32_t height);
// The first epoch cuts the frame as bandRows does; each later one where the last epoch's drawing
// time was shared evenly: a band across the glows of a scene takes longer than one across the sky,
// and any cut draws the same picture. next[0..bands] from the last epoch's edges[0..bands]
// (edges[bands] the frame's height) and the time each band drew: the rows where the times, spread
// evenly over each band's rows, add up to even shares, taken half way from the last edges so that
// one odd frame moves them little; in order, at least one row a band.
void balancedBandEdges(const int32_t* edges, const int64_t* times, int32_t bands, int32_t* next);

// The share [*begin, *end) of a frame-ordered array of `count` pixels that the band of rows
// [rowBegin, rowEnd) owns: its rows' pixels, and for the last band any pixels past the last row.
void bandPixels(int32_t count, int32_t rowBegin, int32_t rowEnd, int32_t* begin, int32_t* end);

// Queues one record (copied) for every band; firstRow..lastRow (inclusive) bound the rows it can
// touch, so that bands outside them skip it. A full queue is finished first.
void queueBandWork(BandWork work, const void* record, uint32_t bytes, int32_t firstRow, int32_t lastRow);
// The same in two steps, for a record of a size known where it is queued: room for it (to be
// filled at once), then the hand-over.
void* bandRecordRoom(BandWork work, uint32_t bytes, int32_t firstRow, int32_t lastRow);
void commitBandRecord();
// Runs everything queued on every band, the show's thread taking any band no worker has begun,
// and returns when every band is done: after it the frame's buffers may be read and written
// directly.
void finishBands();

// A whole number that every band adds its part to, for a later record that needs the frame's total
// (how much of a light's square nearer surfaces cover). takeBandSum, on the show's thread when the
// records are queued, names a fresh sum of 0; in a record, addToBandSum adds the band's part
// (once in every band, so that record must reach all rows), and bandSumTotal, in a later record,
// waits until every band has added its part. Integer sums: the same total in any order.
int32_t takeBandSum();
// Finishes the queue now unless `bytes` more of records and `sums` more band sums fit: records
// that must share one run of the queue (sums and the records that read them) are queued after it.
void makeRoomInBandQueue(uint32_t bytes, int32_t sums);
void addToBandSum(int32_t sum, int64_t part);
int64_t bandSumTotal(int32_t sum);

// The frame's buffers lent to a reader beside the bands (the digest of a shown frame, on a thread
// of its own). lendFrameBuffers, on the show's thread once every band is done, holds every drawing
// back until the reader calls returnFrameBuffers: no band runs a record and finishBands does not
// return, so that the reader sees the frame as it was shown. Only with the pool: drawn at once,
// the show's thread itself would have to wait, and a reader then runs on it instead.
void lendFrameBuffers();
void returnFrameBuffers();
// Returns once the frame's buffers are back (at once when they were never lent).
void awaitFrameBuffers();

template <class Record, void (*Draw)(const Record&, int32_t, int32_t)>
void runBandRecord(const void* record, int32_t rowBegin, int32_t rowEnd)
{
    Draw(*static_cast<const Record*>(record), rowBegin, rowEnd);
}

// Draw(record, rowBegin, rowEnd) for every band: at once over the whole frame on one thread,
// otherwise queued. The record is a plain value that holds everything the drawing reads of the
// show's state at the time of the call (clip window, texture, positions).
template <class Record, void (*Draw)(const Record&, int32_t, int32_t)>
inline void drawInBands(const Record& record, int32_t firstRow, int32_t lastRow)
{
    static_assert(std::is_trivially_copyable_v<Record>, "records are copied as bytes");
    if (!bandsAreQueued()) {
        Draw(record, 0, screenHeight);
        return;
    }
    if (lastRow < firstRow) return;
    std::memcpy(bandRecordRoom(&runBandRecord<Record, Draw>, sizeof(Record), firstRow, lastRow), &record,
                sizeof(Record));
    commitBandRecord();
}

// For tests of the pool itself: a held worker wakes but takes no band until let go; the CPU time
// a worker's thread has used so far (-1 without it); how many epochs it has joined since it started.
void holdBandWorker(int32_t worker, bool held);
int64_t bandWorkerCpuNanoseconds(int32_t worker);
uint32_t bandWorkerEpochsJoined(int32_t worker);

// Sets `count` words of a frame-ordered array to zero, band by band.
void clearInBands(uint32_t* words, int32_t count);
