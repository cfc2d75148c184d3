// The WAV file: a 44-byte header whose sizes match the samples written.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/run/wav_writer.h"

namespace {
// Builds the value from the highest byte down, so the bytes 44 AC 00 00 give 0xAC44 = 44100. The
// cast to uint8_t keeps a byte of 0x80 or more from being sign-extended where char is signed. The
// caller must ensure that four bytes exist at the offset.
uint32_t read32(const std::string& bytes, size_t at)
{
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<uint8_t>(bytes[at + static_cast<size_t>(i)]);
    return value;
}

uint32_t read16(const std::string& bytes, size_t at)
{
    return static_cast<uint8_t>(bytes[at]) | static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 1])) << 8;
}

TEST(WavWriter, HeaderDescribesStereo16BitAt44100AndItsSizesArePatched)
{
    const std::string path = std::string(testing::TempDir()) + "capture-" + std::to_string(getpid()) + ".wav";
    WavFile wav;
    ASSERT_TRUE(wavOpen(&wav, path.c_str()));
    std::vector<int16_t> samples(735 * 2 * 3);
    // The subtraction runs in size_t and wraps for small i; the cast brings back the negative
    // value, so i = 2 gives -29926.
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<int16_t>(i * 37 - 30000);
    samples[0] = -32768;
    samples[1] = 32767;
    // The count is in stereo frames but the pointer moves in samples: 735 frames are 1470 samples.
    for (int tick = 0; tick < 3; ++tick) wavAppend(&wav, samples.data() + tick * 1470, 735);
    ASSERT_TRUE(wavClose(&wav));

    std::ifstream in(path, std::ios::binary);
    const std::string bytes(std::istreambuf_iterator<char>(in), {});
    // Stops the test on a short file, since the reads below index the header unchecked. Here 4410
    // samples give 8820 + 44 = 8864 bytes.
    ASSERT_EQ(bytes.size(), 44u + samples.size() * 2);
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    // The RIFF size leaves out its own tag and size field: 8864 - 8 = 8856.
    EXPECT_EQ(read32(bytes, 4), bytes.size() - 8);
    EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(read32(bytes, 16), 16u);
    EXPECT_EQ(read16(bytes, 20), 1u);
    EXPECT_EQ(read16(bytes, 22), 2u);
    EXPECT_EQ(read32(bytes, 24), 44100u);
    EXPECT_EQ(read32(bytes, 28), 44100u * 4);
    EXPECT_EQ(read16(bytes, 32), 4u);
    EXPECT_EQ(read16(bytes, 34), 16u);
    EXPECT_EQ(bytes.substr(36, 4), "data");
    EXPECT_EQ(read32(bytes, 40), samples.size() * 2);
    EXPECT_EQ(read16(bytes, 44), 0x8000u);
    EXPECT_EQ(read16(bytes, 46), 0x7FFFu);
    EXPECT_EQ(std::memcmp(bytes.data() + 44, samples.data(), samples.size() * 2), 0);  // little-endian host
    std::remove(path.c_str());
}
}  // namespace

TEST(WavWriter, MusicThatWouldPassTheLargestWavIsRefusedAndTheFileStaysWhole)
{
    const std::string path = std::string(testing::TempDir()) + "full-" + std::to_string(getpid()) + ".wav";
    WavFile wav;
    ASSERT_TRUE(wavOpen(&wav, path.c_str()));
    // As if almost 4 GiB had been written: room for exactly one more tick.
    wav.dataBytes = wavDataLimit - 735 * 4;
    const std::vector<int16_t> tick(735 * 2, 1000);
    wavAppend(&wav, tick.data(), 735);
    // Landing exactly on the limit is still accepted; only an append that would pass it sets the
    // flag.
    EXPECT_FALSE(wav.full);
    EXPECT_EQ(wav.dataBytes, wavDataLimit);
    wavAppend(&wav, tick.data(), 1);
    EXPECT_TRUE(wav.full);
    EXPECT_EQ(wav.dataBytes, wavDataLimit);
    ASSERT_TRUE(wavClose(&wav));

    std::ifstream in(path, std::ios::binary);
    const std::string bytes(std::istreambuf_iterator<char>(in), {});
    EXPECT_EQ(bytes.size(), 44u + 735u * 4u);  // nothing of the refused frame
    // The header size comes from the raised counter, not from the 2940 data bytes really on disk.
    EXPECT_EQ(read32(bytes, 40), wavDataLimit);
    EXPECT_EQ(static_cast<uint64_t>(read32(bytes, 4)), static_cast<uint64_t>(wavDataLimit) + 36);
    EXPECT_LE(static_cast<uint64_t>(wavDataLimit) + 36, 0xFFFFFFFFull);
    // A frame takes 4 bytes, so the limit falls on a frame boundary.
    EXPECT_EQ(wavDataLimit % 4, 0u);
    std::remove(path.c_str());
}
