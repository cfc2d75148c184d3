// PNG previews (8-bit RGB, 6-bit palette values widened to 8 bits) through the tools' PNG writer.
#include "png_preview.h"

#include <cstddef>
#include <cstdio>
#include <vector>

#include "common/png_file.h"

// Expands a palette picture into packed RGB pixels, repeated and magnified, and hands them to the
// PNG writer. The writer's status becomes a bool, with a message for a failed open or encoding.
bool writePalettePng(const char* path, const PalettePicture& picture, int tilesX, int tilesY, int zoom)
{
    const int width = picture.width * tilesX * zoom;
    const int height = picture.height * tilesY * zoom;
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        // Undoing the zoom before wrapping repeats whole tiles: with height 64 and zoom 2, row 130
        // becomes 65 and then 1.
        const int sy = (y / zoom) % picture.height;
        for (int x = 0; x < width; ++x) {
            const int sx = (x / zoom) % picture.width;
            const uint8_t* entry = picture.palette + picture.pixels[sy * picture.width + sx] * 3;
            uint32_t pixel = 0;
            // Repeating the top two bits below the value maps 63 to 255, where a plain shift would
            // stop at 252.
            for (int ch = 0; ch < 3; ++ch) pixel = (pixel << 8) | ((entry[ch] << 2) | (entry[ch] >> 4));
            pixels[static_cast<size_t>(y) * width + x] = pixel;
        }
    }
    switch (writeRgbPng(path, pixels.data(), width, height)) {
        case PngWrite::written: return true;
        case PngWrite::cannotOpen: std::fprintf(stderr, "make-images: cannot write %s\n", path); return false;
        case PngWrite::encodingFailed:
            std::fprintf(stderr, "make-images: PNG encoding of %s failed\n", path);
            return false;
        case PngWrite::closeFailed: return false;
    }
    return false;
}
