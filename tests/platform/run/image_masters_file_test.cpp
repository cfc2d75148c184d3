// The file of the finer grids' masters: what is written reads back as the same masters, and bytes
// that are not such a file (cut, padded, another magic, sizes that do not add up) are refused.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/run/image_masters_file.h"

namespace {
// Checks that the masters survive a round trip through their byte format and that damaged bytes
// are refused. fileOf asks imageMastersFileSize for the length first, because
// writeImageMastersFile gets only a pointer and no room to check against. The bytes then go to
// parseImageMastersFile, once for the embedded masters and once for three tiny arrays, whose valid
// file is afterwards damaged one way at a time.
std::vector<uint8_t> fileOf(const ImageMasters& masters)
{
    std::vector<uint8_t> file(imageMastersFileSize(masters));
    writeImageMastersFile(masters, file.data());
    return file;
}

TEST(ImageMastersFile, TheEmbeddedMastersReadBackWhole)
{
    const std::vector<uint8_t> file = fileOf(imageMasters);
    ImageMasters read{};
    ASSERT_TRUE(parseImageMastersFile(file.data(), file.size(), &read));
    // Asserted before the contents, since memcmp below counts by read's sizes and a larger one
    // would run past the embedded arrays.
    ASSERT_EQ(read.backgroundSize, imageMasters.backgroundSize);
    ASSERT_EQ(read.fontSize, imageMasters.fontSize);
    ASSERT_EQ(read.backgroundWideSize, imageMasters.backgroundWideSize);
    EXPECT_EQ(std::memcmp(read.background, imageMasters.background, read.backgroundSize), 0);
    EXPECT_EQ(std::memcmp(read.font, imageMasters.font, read.fontSize), 0);
    EXPECT_EQ(std::memcmp(read.backgroundWide, imageMasters.backgroundWide, read.backgroundWideSize), 0);
}

TEST(ImageMastersFile, BytesThatAreNotSuchAFileAreRefused)
{
    const uint8_t background[] = {3, 7, 1, 9};
    const uint8_t font[] = {2, 5};
    const uint8_t wide[] = {4, 1, 6, 3, 2, 8};
    // The lengths 4, 2 and 6 all differ, so a mixed-up size or start would show in the comparisons
    // below.
    const std::vector<uint8_t> good = fileOf({background, sizeof background, font, sizeof font, wide, sizeof wide});
    ImageMasters read{};
    ASSERT_TRUE(parseImageMastersFile(good.data(), good.size(), &read));
    EXPECT_EQ(std::vector<uint8_t>(read.background, read.background + read.backgroundSize),
              std::vector<uint8_t>(background, background + sizeof background));
    EXPECT_EQ(std::vector<uint8_t>(read.font, read.font + read.fontSize), std::vector<uint8_t>(font, font + 2));
    EXPECT_EQ(std::vector<uint8_t>(read.backgroundWide, read.backgroundWide + read.backgroundWideSize),
              std::vector<uint8_t>(wide, wide + sizeof wide));

    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // Changes a copy, so good stays valid and each such case is wrong in a single byte.
    auto changed = [&](size_t at, uint8_t value) {
        std::vector<uint8_t> bytes = good;
        bytes[at] = value;
        return bytes;
    };
    std::vector<uint8_t> padded = good;
    padded.push_back(0);
    // The sizes must match the file exactly: a background of 5 claims 5 + 2 + 6 = 13 bytes where
    // 12 follow the header, and a font of 1 claims only 11.
    const Case cases[] = {
        {"empty", {}},
        {"the header cut", std::vector<uint8_t>(good.begin(), good.begin() + imageMastersHeaderBytes - 1)},
        {"the wider background cut", std::vector<uint8_t>(good.begin(), good.end() - 1)},
        {"a byte more", padded},
        {"another magic", changed(0, 'G')},
        {"another version", changed(7, 3)},
        {"the earlier version, without the wider background", changed(7, 1)},
        {"the background's size one more", changed(8, sizeof background + 1)},
        {"the font's size one less", changed(12, sizeof font - 1)},
        {"the wider background's size one more", changed(16, sizeof wide + 1)},
        {"a background size far past the file's end", changed(11, 0xFF)},
    };
    // The empty case may pass a null data() with size 0, so the size has to be checked before any
    // byte is read.
    for (const Case& c : cases) EXPECT_FALSE(parseImageMastersFile(c.bytes.data(), c.bytes.size(), &read)) << c.what;
}
}  // namespace
