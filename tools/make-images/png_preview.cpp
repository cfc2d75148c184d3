// PNG writer for previews (8-bit RGB, 6-bit palette values widened to 8 bits).
#include "png_preview.h"

#include <cstdio>
#include <vector>

#include <png.h>

bool writePalettePng(const char* path, const PalettePicture& picture, int tilesX, int tilesY, int zoom)
{
    std::FILE* file = std::fopen(path, "wb");
    if (!file) {
        std::fprintf(stderr, "make-images: cannot write %s\n", path);
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        std::fprintf(stderr, "make-images: PNG encoding of %s failed\n", path);
        return false;
    }
    const int width = picture.width * tilesX * zoom;
    const int height = picture.height * tilesY * zoom;
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row(static_cast<size_t>(width) * 3);
    for (int y = 0; y < height; ++y) {
        const int sy = (y / zoom) % picture.height;
        for (int x = 0; x < width; ++x) {
            const int sx = (x / zoom) % picture.width;
            const uint8_t* entry = picture.palette + picture.pixels[sy * picture.width + sx] * 3;
            for (int ch = 0; ch < 3; ++ch) row[x * 3 + ch] = static_cast<png_byte>((entry[ch] << 2) | (entry[ch] >> 4));
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0;
}
