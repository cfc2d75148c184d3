// FNV-1a and the show digest.
#include "platform/run/frame_hash.h"

#include <bit>
#include <cstring>

// Works out two separate hashes: FNV-1a, one byte at a time, and the show digest, which folds up
// to eight bytes per step into the one value in ShowDigest. Each digest step is xor, rotate by 29
// and multiply, starting from what the last step left, so the order of the calls is part of the
// result. Words and bytes share digestBlock; digestResult reads the value without changing it.
uint64_t fnv1a64(const uint8_t* bytes, size_t count, uint64_t hash)
{
    for (size_t i = 0; i < count; ++i) {
        hash ^= bytes[i];
        hash *= fnvPrime;
    }
    return hash;
}

uint64_t fnv1a64Words(const uint32_t* words, size_t count)
{
    uint64_t hash = fnvOffsetBasis;
    for (size_t i = 0; i < count; ++i) {
        const uint32_t word = words[i];
        // Lowest byte first: 0x00112233 goes in as 33, 22, 11, 00.
        for (int shift = 0; shift < 32; shift += 8) {
            hash ^= (word >> shift) & 0xFF;
            hash *= fnvPrime;
        }
    }
    return hash;
}

namespace {
// N frames at once: each hash is a chain of multiplications that waits on the one before, so one
// frame uses a fraction of what the processor can multiply; N chains side by side fill it, each
// with the value it has alone.
template <int N>
void fnv1a64WordsSideBySide(const uint32_t* const* frames, size_t count, uint64_t* hashes)
{
    uint64_t hash[N];
    for (int k = 0; k < N; ++k) hash[k] = fnvOffsetBasis;
    for (size_t i = 0; i < count; ++i) {
        uint32_t word[N];
        for (int k = 0; k < N; ++k) word[k] = frames[k][i];
        for (int shift = 0; shift < 32; shift += 8)
            for (int k = 0; k < N; ++k) hash[k] = (hash[k] ^ ((word[k] >> shift) & 0xFF)) * fnvPrime;
    }
    for (int k = 0; k < N; ++k) hashes[k] = hash[k];
}
}  // namespace

void fnv1a64WordsOfFrames(const uint32_t* const* frames, int32_t frameCount, size_t count, uint64_t* hashes)
{
    for (int32_t done = 0; done < frameCount;) {
        const int32_t left = frameCount - done;
        if (left >= 4) {
            fnv1a64WordsSideBySide<4>(frames + done, count, hashes + done);
            done += 4;
        } else if (left == 3) {
            fnv1a64WordsSideBySide<3>(frames + done, count, hashes + done);
            done += 3;
        } else if (left == 2) {
            fnv1a64WordsSideBySide<2>(frames + done, count, hashes + done);
            done += 2;
        } else {
            hashes[done] = fnv1a64Words(frames[done], count);
            done += 1;
        }
    }
}

namespace {
constexpr uint64_t mixMultiplier = 0x9E3779B97F4A7C15ull;

uint64_t rotateLeft(uint64_t value, int bits) { return (value << bits) | (value >> (64 - bits)); }
}  // namespace

void digestValue(ShowDigest* digest, uint64_t piece)
{
    digest->value = rotateLeft(digest->value ^ piece, 29) * mixMultiplier;
}

namespace {
uint64_t loadLittleEndian64(const uint8_t* bytes)
{
    uint64_t piece = 0;
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(&piece, bytes, 8);
    } else {
        for (int k = 7; k >= 0; --k) piece = piece << 8 | bytes[k];
    }
    return piece;
}

// Four independent lanes over 32-byte blocks, so the multiplications overlap instead of waiting
// on each other; the tail goes through the single lane.
void digestBlock(ShowDigest* digest, const uint8_t* bytes, size_t count)
{
    uint64_t lane[4] = {digest->value, digest->value ^ 0x13198A2E03707344ull, digest->value ^ 0xA4093822299F31D0ull,
                        digest->value ^ 0x082EFA98EC4E6C89ull};
    size_t i = 0;
    for (; i + 32 <= count; i += 32)
        for (int k = 0; k < 4; ++k)
            lane[k] = rotateLeft(lane[k] ^ loadLittleEndian64(bytes + i + 8 * k), 29) * mixMultiplier;
    // Below 32 bytes the lanes still hold their starting values; folding them in changes the value
    // even for an empty call.
    uint64_t value = lane[0];
    for (int k = 1; k < 4; ++k) value = rotateLeft(value ^ lane[k], 29) * mixMultiplier;
    for (; i + 8 <= count; i += 8) value = rotateLeft(value ^ loadLittleEndian64(bytes + i), 29) * mixMultiplier;
    // One to seven bytes are left, padded with zeros. Their number is mixed in to tell padding
    // from real zeros: of 43 bytes, 32 go through the lanes, 8 as one piece, and 3 with a 3 xored
    // in.
    if (i < count) {
        uint8_t last[8] = {};
        for (size_t k = 0; i + k < count; ++k) last[k] = bytes[i + k];
        value = rotateLeft(value ^ loadLittleEndian64(last) ^ (count - i), 29) * mixMultiplier;
    }
    digest->value = value;
}
}  // namespace

void digestWords(ShowDigest* digest, const uint32_t* words, size_t count)
{
    // The words in memory order (little-endian on x86-64).
    digestBlock(digest, reinterpret_cast<const uint8_t*>(words), count * 4);
}

void digestBytes(ShowDigest* digest, const uint8_t* bytes, size_t count) { digestBlock(digest, bytes, count); }

void digestSamples(ShowDigest* digest, const int16_t* samples, size_t count)
{
    uint64_t value = digest->value;
    // The cast keeps the sign from spreading: -1 goes in as 0xFFFF, not as 64 set bits.
    for (size_t i = 0; i < count; ++i)
        value = rotateLeft(value ^ static_cast<uint16_t>(samples[i]), 29) * mixMultiplier;
    digest->value = value;
}

// A final mix, so that the last pieces reach every bit.
uint64_t digestResult(const ShowDigest& digest)
{
    uint64_t value = digest.value;
    // A product carries only towards higher bits, so the shifts bring the high half down in
    // between.
    value ^= value >> 33;
    value *= 0xFF51AFD7ED558CCDull;
    value ^= value >> 33;
    value *= 0xC4CEB9FE1A85EC53ull;
    value ^= value >> 33;
    return value;
}
