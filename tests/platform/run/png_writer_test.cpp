// PNG output read back with libpng: size, colour type, every pixel, and byte-identical files.
#include <gtest/gtest.h>

#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/run/png_writer.h"

namespace {
// Writes pictures with writePng and reads them back with libpng's simplified API, so the writer is
// judged by an independent decoder. readPng turns a file into 0x00RRGGBB words that compare
// directly with the source pixels. A second file of the same picture must have the same bytes, and
// bad paths and sizes must make the writer return false.
struct ReadPicture {
    bool ok = false;
    uint32_t width = 0, height = 0;
    int colourType = -1, bitDepth = 0;
    std::vector<uint32_t> pixels;
};

// ok becomes true only at the very end, so a file that cannot be opened or decoded, or that has an
// alpha channel, comes back as a failure.
ReadPicture readPng(const std::string& path)
{
    ReadPicture result;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return result;
    result.width = image.width;
    result.height = image.height;
    result.colourType = (image.format & PNG_FORMAT_FLAG_COLOR) ? 2 : 0;
    result.bitDepth = (image.format & PNG_FORMAT_FLAG_LINEAR) ? 16 : 8;
    // The file's own format has to be read before the next line replaces it with the format wanted
    // for the decoded bytes.
    const bool alpha = image.format & PNG_FORMAT_FLAG_ALPHA;
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> bytes(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) return result;
    if (alpha) return result;
    for (size_t i = 0; i + 2 < bytes.size(); i += 3)
        result.pixels.push_back(uint32_t(bytes[i]) << 16 | uint32_t(bytes[i + 1]) << 8 | bytes[i + 2]);
    result.ok = true;
    return result;
}

std::string fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string temporaryName(const char* stem)
{
    // The process id keeps test processes running at the same time from writing to one another's
    // files.
    return std::string(testing::TempDir()) + stem + std::to_string(getpid()) + ".png";
}

TEST(PngWriter, RoundTripKeepsEveryPixel)
{
    const int32_t width = 320, height = 7;
    std::vector<uint32_t> picture(width * height);
    // The multiplier spreads the index over all three channels; index 3 gives 0xA66D13. The mask
    // clears the top byte, which an RGB file cannot carry and the comparison would miss.
    for (size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<uint32_t>(i * 2654435761u) & 0xFFFFFF;
    picture[0] = 0xFFFFFF;
    picture[1] = 0x000000;
    // Pure red shows the channel order: with red and blue swapped it would read back as 0x0000FF.
    picture[2] = 0xFF0000;
    const std::string path = temporaryName("round-trip-");
    ASSERT_TRUE(writePng(path.c_str(), picture.data(), width, height));
    const ReadPicture read = readPng(path);
    ASSERT_TRUE(read.ok);
    EXPECT_EQ(read.width, 320u);
    EXPECT_EQ(read.height, 7u);
    EXPECT_EQ(read.colourType, 2);
    EXPECT_EQ(read.bitDepth, 8);
    EXPECT_EQ(read.pixels, picture);

    const std::string again = temporaryName("round-trip-again-");
    ASSERT_TRUE(writePng(again.c_str(), picture.data(), width, height));
    EXPECT_EQ(fileBytes(path), fileBytes(again));
    std::remove(path.c_str());
    std::remove(again.c_str());
}

TEST(PngWriter, UnwritablePathOrSizeFails)
{
    const uint32_t pixel = 0;
    EXPECT_FALSE(writePng("/nonexistent-directory/x.png", &pixel, 1, 1));
    const std::string path = temporaryName("bad-size-");
    // The buffer holds a single pixel, so a bad width must be refused before a row is read from
    // it.
    EXPECT_FALSE(writePng(path.c_str(), &pixel, 0, 1));
    EXPECT_FALSE(writePng(path.c_str(), &pixel, pngMaxWidth + 1, 1));
}
}  // namespace
