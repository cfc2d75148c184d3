// FNV-1a as frames.txt uses it, and the digest's independence from how its input is cut up.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/run/frame_hash.h"

namespace {
// Checks the 64-bit hash against known results, then checks that hashing words equals hashing
// their bytes low byte first. A ShowDigest is running state, fed by digestWords and digestSamples
// and read with digestResult. Its result must change with the data and with the order of the two
// calls, but not with how the samples are split.
TEST(FrameHash, Fnv1aOfKnownStrings)
{
    struct Case {
        const char* text;
        uint64_t hash;
    };
    const Case cases[] = {{"", 0xcbf29ce484222325ull}, {"a", 0xaf63dc4c8601ec8cull}, {"foobar", 0x85944171f73967e8ull}};
    for (const Case& c : cases)
        EXPECT_EQ(fnv1a64(reinterpret_cast<const uint8_t*>(c.text), std::strlen(c.text)), c.hash) << c.text;
}

TEST(FrameHash, WordsAreHashedAsLittleEndianBytes)
{
    const uint32_t words[] = {0x00FFFFFF, 0x00123456, 0x00000000};
    const uint8_t bytes[] = {0xFF, 0xFF, 0xFF, 0x00, 0x56, 0x34, 0x12, 0x00, 0, 0, 0, 0};
    EXPECT_EQ(fnv1a64Words(words, 3), fnv1a64(bytes, sizeof bytes));
    EXPECT_NE(fnv1a64Words(words, 3), fnv1a64Words(words, 2));
}

// Frames hashed side by side give each the hash it has alone, for any number of them (the
// groups of four and what is left over) and any length, none included.
TEST(FrameHash, FramesHashedTogetherHaveTheirOwnHashes)
{
    constexpr int32_t most = 9;
    for (const size_t words : {size_t{0}, size_t{1}, size_t{7}, size_t{1000}}) {
        std::vector<std::vector<uint32_t>> frames(most, std::vector<uint32_t>(words));
        uint32_t state = 12345;
        for (auto& frame : frames)
            for (uint32_t& word : frame) word = (state = state * 1664525u + 1013904223u) >> 8;
        const uint32_t* pointers[most];
        for (int32_t k = 0; k < most; ++k) pointers[k] = frames[k].data();
        for (int32_t count = 1; count <= most; ++count) {
            SCOPED_TRACE(testing::Message() << words << " words, " << count << " frames");
            uint64_t hashes[most] = {};
            fnv1a64WordsOfFrames(pointers, count, words, hashes);
            for (int32_t k = 0; k < count; ++k) EXPECT_EQ(hashes[k], fnv1a64Words(pointers[k], words)) << k;
        }
    }
}

TEST(FrameHash, DigestDependsOnContentAndOrderNotOnChunking)
{
    std::vector<int16_t> samples(2940);
    // The cast keeps the low 16 bits, so the samples cover both signs: index 0 gives -5000, index
    // 1 gives 2919 and index 5 wraps from 34595 to -30941.
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<int16_t>(i * 7919 - 5000);
    std::vector<uint32_t> frame(64, 0x00102030);

    ShowDigest whole, chunked, reordered;
    digestWords(&whole, frame.data(), frame.size());
    digestSamples(&whole, samples.data(), samples.size());
    // A frame is hashed in one piece; the music arrives in chunks of any size.
    digestWords(&chunked, frame.data(), frame.size());
    // 2940 samples are exactly four chunks of 735, so the last call ends at the end of the vector.
    for (size_t done = 0; done < samples.size(); done += 735) digestSamples(&chunked, samples.data() + done, 735);
    digestSamples(&reordered, samples.data(), samples.size());
    digestWords(&reordered, frame.data(), frame.size());
    EXPECT_EQ(digestResult(whole), digestResult(chunked));
    EXPECT_NE(digestResult(whole), digestResult(reordered));

    ShowDigest changed;
    // One flipped bit in one word, 0x00102030 becoming 0x00102031, has to reach the result.
    frame[17] ^= 1;
    digestWords(&changed, frame.data(), frame.size());
    digestSamples(&changed, samples.data(), samples.size());
    EXPECT_NE(digestResult(whole), digestResult(changed));
}
}  // namespace
