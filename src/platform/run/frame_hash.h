// Hashes of the captured show: FNV-1a of each frame for frames.txt, and the running digest of
// the whole show for --stats.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr uint64_t fnvOffsetBasis = 0xcbf29ce484222325ull;
constexpr uint64_t fnvPrime = 0x100000001b3ull;

// 64-bit FNV-1a over bytes, continuing from hash.
uint64_t fnv1a64(const uint8_t* bytes, size_t count, uint64_t hash = fnvOffsetBasis);
// FNV-1a of 0x00RRGGBB words taken as little-endian bytes, whatever the host's byte order.
uint64_t fnv1a64Words(const uint32_t* words, size_t count);
// The same for several frames of `count` words each, hashes[k] that of frames[k]: worked out side
// by side, several times as fast on one thread as one frame after another.
constexpr int32_t framesHashedTogether = 4;
void fnv1a64WordsOfFrames(const uint32_t* const* frames, int32_t frameCount, size_t count, uint64_t* hashes);

// The digest: one 64-bit value mixed from 64-bit pieces, fast enough to run on every frame of a
// timed run. Feeding the same values in the same order gives the same digest, however the calls
// are cut up.
struct ShowDigest {
    uint64_t value = 0x243F6A8885A308D3ull;
};
void digestValue(ShowDigest* digest, uint64_t piece);
// Words in pairs (count must be even), bytes in groups of eight (count a multiple of 8).
void digestWords(ShowDigest* digest, const uint32_t* words, size_t count);
void digestBytes(ShowDigest* digest, const uint8_t* bytes, size_t count);
// One 16-bit sample per piece, so audio delivered in any chunks digests alike.
void digestSamples(ShowDigest* digest, const int16_t* samples, size_t count);
uint64_t digestResult(const ShowDigest& digest);
