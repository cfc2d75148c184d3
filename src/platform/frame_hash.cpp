// FNV-1a and the show digest.
#include "platform/frame_hash.h"

// Two separate sums are computed here: a byte-wise FNV-1a hash, and a running digest that folds
// pieces into the value held in ShowDigest by xor, rotate and multiply. Each digest call continues
// from the value the last one left, so the order of calls changes the outcome. digestResult works
// on a copy, so folding can go on after it.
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
        // Lowest byte first, whatever the host's byte order: 0x00112233 enters as 33, 22, 11, 00.
        for (int shift = 0; shift < 32; shift += 8) {
            hash ^= (word >> shift) & 0xFF;
            hash *= fnvPrime;
        }
    }
    return hash;
}

namespace {
constexpr uint64_t mixMultiplier = 0x9E3779B97F4A7C15ull;

// bits must stay within 1 to 63, since 0 would shift by 64, which is undefined.
uint64_t rotateLeft(uint64_t value, int bits) { return (value << bits) | (value >> (64 - bits)); }
}  // namespace

void digestValue(ShowDigest* digest, uint64_t piece)
{
    digest->value = rotateLeft(digest->value ^ piece, 29) * mixMultiplier;
}

void digestWords(ShowDigest* digest, const uint32_t* words, size_t count)
{
    uint64_t value = digest->value;
    // Words fold in pairs, so an odd last one is left out; i + 1 < count also holds for count 0,
    // where count - 1 would wrap.
    for (size_t i = 0; i + 1 < count; i += 2) {
        const uint64_t piece = static_cast<uint64_t>(words[i]) | static_cast<uint64_t>(words[i + 1]) << 32;
        value = rotateLeft(value ^ piece, 29) * mixMultiplier;
    }
    digest->value = value;
}

void digestBytes(ShowDigest* digest, const uint8_t* bytes, size_t count)
{
    uint64_t value = digest->value;
    for (size_t i = 0; i + 7 < count; i += 8) {
        uint64_t piece = 0;
        // Going down from byte 7 puts the first byte lowest in the piece on any host.
        for (int k = 7; k >= 0; --k) piece = piece << 8 | bytes[i + static_cast<size_t>(k)];
        value = rotateLeft(value ^ piece, 29) * mixMultiplier;
    }
    digest->value = value;
}

void digestSamples(ShowDigest* digest, const int16_t* samples, size_t count)
{
    uint64_t value = digest->value;
    // Through uint16_t a negative sample is not sign-extended: -1 folds as 0xFFFF.
    for (size_t i = 0; i < count; ++i)
        value = rotateLeft(value ^ static_cast<uint16_t>(samples[i]), 29) * mixMultiplier;
    digest->value = value;
}

// A final mix, so that the last pieces reach every bit.
uint64_t digestResult(const ShowDigest& digest)
{
    uint64_t value = digest.value;
    value ^= value >> 33;
    value *= 0xFF51AFD7ED558CCDull;
    value ^= value >> 33;
    value *= 0xC4CEB9FE1A85EC53ull;
    value ^= value >> 33;
    return value;
}
