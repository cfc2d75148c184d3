// make-icon DIR SIZE...: writes DIR/glimmora-SIZE.png for every size, the sun of the show's
// background picture in a square, scaled down by averaging (so small sizes stay smooth).
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "data/embedded_data.h"
#include "fx/palette_image.h"
#include "platform/run/png_writer.h"

namespace {
// The square around the sun and its rays, in the picture's pixels.
constexpr int32_t squareLeft = 84;
constexpr int32_t squareTop = 34;
constexpr int32_t squareSide = 144;

uint32_t pictureColour(const uint8_t* image, int32_t x, int32_t y)
{
    const int32_t width = paletteImageWidth(image);
    const uint8_t index = paletteImagePixels(image)[y * width + x];
    const uint8_t* rgb = paletteImagePalette(image) + index * 3;
    // 6-bit palette values to 8 bits, with the top bits repeated so 63 becomes 255.
    auto widen = [](uint8_t v) { return static_cast<uint32_t>((v << 2) | (v >> 4)); };
    return widen(rgb[0]) << 16 | widen(rgb[1]) << 8 | widen(rgb[2]);
}

// Each icon pixel is the average of the picture pixels its square covers, weighted by the area.
std::vector<uint32_t> scaledSquare(const uint8_t* image, int32_t size)
{
    std::vector<uint32_t> icon(static_cast<size_t>(size) * size);
    const double step = static_cast<double>(squareSide) / size;
    for (int32_t iy = 0; iy < size; ++iy) {
        for (int32_t ix = 0; ix < size; ++ix) {
            double sum[3] = {0, 0, 0};
            double weight = 0;
            const double x0 = ix * step, x1 = x0 + step, y0 = iy * step, y1 = y0 + step;
            for (int32_t py = static_cast<int32_t>(y0); py < y1 && py < squareSide; ++py) {
                const double hy = (py + 1 < y1 ? py + 1 : y1) - (py > y0 ? py : y0);
                for (int32_t px = static_cast<int32_t>(x0); px < x1 && px < squareSide; ++px) {
                    const double hx = (px + 1 < x1 ? px + 1 : x1) - (px > x0 ? px : x0);
                    const uint32_t c = pictureColour(image, squareLeft + px, squareTop + py);
                    sum[0] += hx * hy * ((c >> 16) & 255);
                    sum[1] += hx * hy * ((c >> 8) & 255);
                    sum[2] += hx * hy * (c & 255);
                    weight += hx * hy;
                }
            }
            uint32_t pixel = 0;
            for (int channel = 0; channel < 3; ++channel)
                pixel = pixel << 8 | static_cast<uint32_t>(sum[channel] / weight + 0.5);
            icon[static_cast<size_t>(iy) * size + ix] = pixel;
        }
    }
    return icon;
}
}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: make-icon DIR SIZE...\n");
        return 2;
    }
    for (int i = 2; i < argc; ++i) {
        const int32_t size = std::atoi(argv[i]);
        if (size < 16 || size > 1024) {
            std::fprintf(stderr, "make-icon: size %s is not from 16 to 1024\n", argv[i]);
            return 2;
        }
        char path[4096];
        std::snprintf(path, sizeof path, "%s/glimmora-%d.png", argv[1], size);
        const std::vector<uint32_t> icon = scaledSquare(backgroundImage, size);
        if (!writePng(path, icon.data(), size, size)) {
            std::fprintf(stderr, "make-icon: cannot write %s\n", path);
            return 1;
        }
    }
    return 0;
}
