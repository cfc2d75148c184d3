// The show digest worked out beside the show's thread. The samples heard are copied into a slot
// as they come; a presented frame and the display memory it was presented into are digested where
// they lie, the frame's buffers lent by the band pool until the frame is digested, and the display
// memory kept until the digest is done with it before the next frame is presented. One thread of
// its own digests the slots in the order they were handed over: the value is the one the show's
// thread would have had digesting each piece itself, while the show draws on. Where there is room,
// the present copies the frame into the slot as it converts it, and the frame's buffers are not
// lent at all; on a 32-bit display that copy is read back from display memory, so it stands for
// the display rows too and the next present does not wait for the digest.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/run/frame_hash.h"

// One run of display memory: `count` pieces of `bytes` bytes, `stride` bytes apart from `first`,
// each digested as a piece of its own (a row of a linear mode, a plane of the planar form).
struct DigestRun {
    const uint8_t* first = nullptr;
    size_t bytes = 0;
    size_t stride = 0;
    int32_t count = 0;
};
constexpr int32_t digestRunCapacity = 4;

// Takes the slots' memory and starts the thread that digests into *digest (at start-up, not while
// frames are drawn). Without threads, without the memory, or before the start, every piece is
// digested at once into the digest it is handed with.
void digestStreamStart(ShowDigest* digest, size_t frameWords);
// Room for a copy of the next frame, which the present makes as it converts the frame (every band
// its rows), so that the frame's buffers need not be lent; null when there is none (no thread, too
// little memory, a finer grid than the copies were taken for).
uint32_t* digestStreamFrameRoom();
// Samples heard, in order.
void digestStreamSamples(ShowDigest* digest, const int16_t* samples, size_t count);
// A presented frame and its display memory, after every band has drawn it.
void digestStreamFrame(ShowDigest* digest, const uint32_t* frame, size_t words, const DigestRun* runs,
                       int32_t runCount);
// Returns once the display memory of every frame handed over has been digested.
void digestStreamAwaitDisplay();
// Returns once everything handed over is in the digest.
void digestStreamFinish();
