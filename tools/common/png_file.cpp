// The tools' PNG writer.
#include "common/png_file.h"

#include <cstddef>
#include <cstdio>
#include <vector>

#include <png.h>

PngWrite writeRgbPng(const char* path, const uint32_t* pixels, int width, int height)
{
    std::FILE* file = std::fopen(path, "wb");
    if (!file) return PngWrite::cannotOpen;
    // With no error handlers given, libpng uses its own, which print the message and jump to the
    // setjmp point below.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports failures by jumping back here; only plain data is live across the jump.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        // Also reached when either create call returned null; the destroy call accepts that.
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return PngWrite::encodingFailed;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row(static_cast<size_t>(width) * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint32_t pixel = pixels[static_cast<size_t>(y) * width + x];
            // The casts keep the low eight bits, so 0x00123456 is stored as 0x12, 0x34, 0x56, the
            // order PNG expects.
            row[x * 3] = static_cast<png_byte>(pixel >> 16);
            row[x * 3 + 1] = static_cast<png_byte>(pixel >> 8);
            row[x * 3 + 2] = static_cast<png_byte>(pixel);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Buffered bytes may reach the disk only at this point, so a full disk can first show up as a
    // failed close.
    return std::fclose(file) == 0 ? PngWrite::written : PngWrite::closeFailed;
}
