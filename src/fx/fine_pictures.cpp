// The background picture and the font sheet on a finer grid, reduced from their masters.
#include "fx/fine_pictures.h"

#include <cstdlib>
#include <cstring>

#include "core/arena.h"
#include "core/display_description.h"
#include "data/embedded_data.h"
#include "fx/font.h"
#include "fx/palette_image.h"

namespace {
// The expanded master: a palette image, freed again once reduced (start-up only).
struct ExpandedImage {
    uint8_t* bytes = nullptr;
    int32_t width = 0;
    int32_t height = 0;
};

// The master's runs expanded: exactly the palette image of width x height, or false.
bool expandMaster(const uint8_t* runs, uint32_t size, int32_t width, int32_t height, ExpandedImage* image)
{
    const uint64_t expected = paletteImageHeaderBytes + static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
    image->bytes = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(expected)));
    if (image->bytes == nullptr) return false;
    uint64_t length = 0;
    bool whole = size % 2 == 0;
    for (uint32_t i = 0; whole && i < size; i += 2) {
        const uint32_t count = runs[i];
        if (count == 0 || length + count > expected) {
            whole = false;
            break;
        }
        std::memset(image->bytes + length, runs[i + 1], count);
        length += count;
    }
    if (!whole || length != expected || paletteImageWidth(image->bytes) != width ||
        paletteImageHeight(image->bytes) != height) {
        std::free(image->bytes);
        image->bytes = nullptr;
        return false;
    }
    image->width = width;
    image->height = height;
    return true;
}

// The widest picture reduced: the font sheet at the finest grid, 12 x 598 pixels.
constexpr int32_t widestReduction = 8192;

// Source cell i of n covers [i d, (i + 1) d) and destination cell j of d covers [j n, (j + 1) n)
// on one axis in units of 1 / (n d): the first source cell of j and the overlap with each.
struct Span {
    int32_t first;
    int32_t count;
    int32_t weights[2 * largestShowScale + 2];
};

Span spanOf(int32_t j, int32_t sourceCells, int32_t destinationCells)
{
    Span span{};
    const int64_t from = static_cast<int64_t>(j) * sourceCells;
    const int64_t to = from + sourceCells;
    span.first = static_cast<int32_t>(from / destinationCells);
    for (int64_t i = span.first; i * destinationCells < to; ++i) {
        const int64_t cellFrom = i * destinationCells;
        const int64_t cellTo = cellFrom + destinationCells;
        const int64_t overlap = (cellTo < to ? cellTo : to) - (cellFrom > from ? cellFrom : from);
        span.weights[span.count++] = static_cast<int32_t>(overlap);
    }
    return span;
}
// The same when every destination pixel is the mean of a whole box of side x side source
// pixels (the grid divides the master's): the sums of each box row, then of the box.
void reduceByWholeBoxes(uint16_t* out, int32_t destinationWidth, int32_t destinationHeight, const uint8_t* sourcePixels,
                        const uint8_t* sourcePalette, int32_t sourceWidth, int32_t side)
{
    const uint32_t area = static_cast<uint32_t>(side * side);
    static uint32_t sums[widestReduction * 3];
    for (int32_t y = 0; y < destinationHeight; ++y) {
        for (int32_t i = 0; i < destinationWidth * 3; ++i) sums[i] = 0;
        for (int32_t r = 0; r < side; ++r) {
            const uint8_t* row = sourcePixels + static_cast<int64_t>(y * side + r) * sourceWidth;
            for (int32_t x = 0; x < destinationWidth; ++x) {
                uint32_t* sum = sums + 3 * x;
                for (int32_t c = 0; c < side; ++c) {
                    const uint8_t* colour = sourcePalette + 3 * row[x * side + c];
                    sum[0] += colour[0];
                    sum[1] += colour[1];
                    sum[2] += colour[2];
                }
            }
        }
        for (int32_t i = 0; i < destinationWidth * 3; ++i)
            *out++ = static_cast<uint16_t>((sums[i] * 256 + area / 2) / area);
    }
}
}  // namespace

void reducePaletteImage(uint16_t* out, int32_t destinationWidth, int32_t destinationHeight, const uint8_t* sourcePixels,
                        const uint8_t* sourcePalette, int32_t sourceWidth, int32_t sourceHeight, int32_t sourceStride)
{
    if (destinationWidth > widestReduction) return;
    if (sourceStride == sourceWidth && sourceWidth % destinationWidth == 0 && sourceHeight % destinationHeight == 0 &&
        sourceWidth / destinationWidth == sourceHeight / destinationHeight) {
        reduceByWholeBoxes(out, destinationWidth, destinationHeight, sourcePixels, sourcePalette, sourceWidth,
                           sourceWidth / destinationWidth);
        return;
    }
    // The area of one destination pixel in the units of the weights: sourceWidth x sourceHeight.
    // Separable: each source row's weighted sums across (at most 63 x sourceWidth x 2 a value,
    // within 32 bits), then the rows' weighted sum (64 bits).
    const uint64_t area = static_cast<uint64_t>(sourceWidth) * static_cast<uint64_t>(sourceHeight);
    static Span columns[widestReduction];
    static uint64_t sums[widestReduction * 3];
    for (int32_t x = 0; x < destinationWidth; ++x) columns[x] = spanOf(x, sourceWidth, destinationWidth);
    for (int32_t y = 0; y < destinationHeight; ++y) {
        const Span rows = spanOf(y, sourceHeight, destinationHeight);
        for (int32_t i = 0; i < destinationWidth * 3; ++i) sums[i] = 0;
        for (int32_t r = 0; r < rows.count; ++r) {
            const uint8_t* row = sourcePixels + static_cast<int64_t>(rows.first + r) * sourceStride;
            const uint64_t rowWeight = static_cast<uint64_t>(rows.weights[r]);
            for (int32_t x = 0; x < destinationWidth; ++x) {
                const Span& span = columns[x];
                const uint8_t* cells = row + span.first;
                uint32_t across[3] = {0, 0, 0};
                for (int32_t c = 0; c < span.count; ++c) {
                    const uint8_t* colour = sourcePalette + 3 * cells[c];
                    const uint32_t weight = static_cast<uint32_t>(span.weights[c]);
                    across[0] += colour[0] * weight;
                    across[1] += colour[1] * weight;
                    across[2] += colour[2] * weight;
                }
                uint64_t* sum = sums + 3 * x;
                sum[0] += across[0] * rowWeight;
                sum[1] += across[1] * rowWeight;
                sum[2] += across[2] * rowWeight;
            }
        }
        for (int32_t i = 0; i < destinationWidth * 3; ++i)
            *out++ = static_cast<uint16_t>((sums[i] * 256 + area / 2) / area);
    }
}

bool prepareFineBackground(uint32_t* destination)
{
    ExpandedImage master;
    if (!expandMaster(imageMasters.background, imageMasters.backgroundSize, baseWidth * masterGrid,
                      baseHeight * masterGrid, &master))
        return false;
    uint16_t* picture = static_cast<uint16_t*>(std::malloc(static_cast<size_t>(pixelCount) * 3 * 2));
    const bool ok = picture != nullptr;
    if (ok) {
        // First the picture itself on the finer grid, then the rescaling the 320 x 240 picture
        // gets, on that grid: bilinear, with steps of (W - S) / W and (H - S) / H, the
        // counterparts of 319 / 320 and 239 / 240.
        const int32_t width = screenWidth;
        const int32_t height = screenHeight;
        reducePaletteImage(picture, width, height, paletteImagePixels(master.bytes), paletteImagePalette(master.bytes),
                           master.width, master.height, master.width);
        const int32_t xStep = ((width - showScale) << 16) / width;
        const int32_t yStep = ((height - showScale) << 16) / height;
        uint32_t* out = destination;
        for (int32_t dy = 0; dy < height; ++dy) {
            const int32_t yPos = dy * yStep;
            const int32_t sy = yPos >> 16;
            const uint32_t fy = static_cast<uint32_t>((yPos & 0xFFFF) >> 8);
            for (int32_t dx = 0; dx < width; ++dx) {
                const int32_t xPos = dx * xStep;
                const int32_t sx = xPos >> 16;
                const uint32_t fx = static_cast<uint32_t>((xPos & 0xFFFF) >> 8);
                const uint16_t* topLeft = picture + 3 * (static_cast<int64_t>(sy) * width + sx);
                const uint16_t* samples[4] = {topLeft, topLeft + 3, topLeft + 3 * width, topLeft + 3 * width + 3};
                const uint32_t weights[4] = {(255 - fy) * (255 - fx), (255 - fy) * fx, fy * (255 - fx), fy * fx};
                uint32_t word = 0;
                for (int k = 0; k < 3; ++k) {
                    uint32_t channel = 0;
                    for (int n = 0; n < 4; ++n) channel += samples[n][k] * weights[n];
                    // 6-bit values with 8 bits of fraction, weights summing to 255 x 255: as the
                    // picture's own rescaling, a shift by 14 (and 8 for the fraction).
                    word = (word << 8) | (channel >> 22);
                }
                *out++ = word;
            }
        }
    }
    std::free(picture);
    std::free(master.bytes);
    return ok;
}

bool buildFineFont(const uint8_t* baseSheet, BitmapFont* font, uint16_t firstCode)
{
    const int32_t scale = showScale;
    const int32_t baseSheetWidth = paletteImageWidth(baseSheet);
    const int32_t baseSheetHeight = paletteImageHeight(baseSheet);
    ExpandedImage master;
    if (!expandMaster(imageMasters.font, imageMasters.fontSize, baseSheetWidth * masterGrid,
                      baseSheetHeight * masterGrid, &master))
        return false;
    const int32_t width = baseSheetWidth * scale;
    const int32_t height = baseSheetHeight * scale;
    uint16_t* reduced = static_cast<uint16_t*>(std::malloc(static_cast<size_t>(width) * height * 3 * 2));
    if (reduced == nullptr) {
        std::free(master.bytes);
        return false;
    }
    reducePaletteImage(reduced, width, height, paletteImagePixels(master.bytes), paletteImagePalette(master.bytes),
                       master.width, master.height, master.width);
    std::free(master.bytes);

    // The glyphs' columns come from the 320 x 240 sheet, so that text keeps its widths and
    // spacing exactly S times over; only their ink comes from the master.
    buildFont(paletteImagePixels(baseSheet), paletteImagePalette(baseSheet), baseSheetWidth, baseSheetHeight, font,
              firstCode);
    const uint64_t pixelTotal = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
    // The sheet of buildFont is the last piece taken from the arena: the finer one replaces it.
    arenaNext = reinterpret_cast<uint8_t*>(font->pixels);
    font->pixels = reinterpret_cast<uint32_t*>(arenaTake(pixelTotal * 4));
    for (uint64_t i = 0; i < pixelTotal; ++i) {
        // 6-bit channels with 8 bits of fraction into the 8-bit channels of buildFont (value x 4).
        uint32_t word = 0;
        for (int k = 0; k < 3; ++k) word = (word << 8) | (static_cast<uint32_t>(reduced[3 * i + k]) >> 6);
        font->pixels[i] = word;
    }
    std::free(reduced);
    font->width = static_cast<uint16_t>(width);
    font->height = static_cast<uint16_t>(height);
    for (int32_t g = 0; g < font->glyphCount; ++g) {
        font->glyphStart[g] = static_cast<uint16_t>(font->glyphStart[g] * scale);
        font->glyphEnd[g] = static_cast<uint16_t>(font->glyphEnd[g] * scale);
    }
    return true;
}
