// The background picture and the font sheet on a finer grid, reduced from their masters.
#include "fx/fine_pictures.h"

#include <cstdlib>
#include <cstring>

#include "core/arena.h"
#include "core/band_pool.h"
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
// One reduction, cut into runs of destination rows that may go to different threads: every
// destination pixel is summed on its own, in integers, so any cut gives the same picture.
struct Reduction {
    uint16_t* out;
    int32_t destinationWidth;
    int32_t destinationHeight;
    const uint8_t* sourcePixels;
    const uint8_t* sourcePalette;
    int32_t sourceWidth;
    int32_t sourceHeight;
    int32_t sourceStride;
    // Every destination pixel the mean of a whole box of side x side source pixels (the grid
    // divides the master's, across the part reduced); 0 otherwise.
    int32_t side;
};

// The columns' spans of the reduction under way, made once before its rows are reduced.
Span columns[widestReduction];

// False, and nothing to reduce, for a destination wider than the columns' spans can hold.
bool planReduction(Reduction* reduction, uint16_t* out, int32_t destinationWidth, int32_t destinationHeight,
                   const uint8_t* sourcePixels, const uint8_t* sourcePalette, int32_t sourceWidth, int32_t sourceHeight,
                   int32_t sourceStride)
{
    if (destinationWidth > widestReduction) return false;
    *reduction = Reduction{out,          destinationWidth, destinationHeight,
                           sourcePixels, sourcePalette,    sourceWidth,
                           sourceHeight, sourceStride,     0};
    if (sourceWidth % destinationWidth == 0 && sourceHeight % destinationHeight == 0 &&
        sourceWidth / destinationWidth == sourceHeight / destinationHeight) {
        reduction->side = sourceWidth / destinationWidth;
        return true;
    }
    for (int32_t x = 0; x < destinationWidth; ++x) columns[x] = spanOf(x, sourceWidth, destinationWidth);
    return true;
}

// Destination rows [rowBegin, rowEnd) of a planned reduction.
void reduceRows(const Reduction& reduction, int32_t rowBegin, int32_t rowEnd)
{
    const int32_t width = reduction.destinationWidth;
    const uint8_t* palette = reduction.sourcePalette;
    uint16_t* out = reduction.out + static_cast<int64_t>(rowBegin) * width * 3;
    if (reduction.side > 0) {
        const int32_t side = reduction.side;
        const uint32_t area = static_cast<uint32_t>(side * side);
        for (int32_t y = rowBegin; y < rowEnd; ++y) {
            const uint8_t* top = reduction.sourcePixels + static_cast<int64_t>(y) * side * reduction.sourceStride;
            for (int32_t x = 0; x < width; ++x) {
                uint32_t sum[3] = {0, 0, 0};
                for (int32_t r = 0; r < side; ++r) {
                    const uint8_t* cells = top + static_cast<int64_t>(r) * reduction.sourceStride + x * side;
                    for (int32_t c = 0; c < side; ++c) {
                        const uint8_t* colour = palette + 3 * cells[c];
                        sum[0] += colour[0];
                        sum[1] += colour[1];
                        sum[2] += colour[2];
                    }
                }
                for (int k = 0; k < 3; ++k) *out++ = static_cast<uint16_t>((sum[k] * 256 + area / 2) / area);
            }
        }
        return;
    }
    // The area of one destination pixel in the units of the weights: sourceWidth x sourceHeight.
    // Separable: each source row's weighted sum across (at most 63 x sourceWidth x 2 a value,
    // within 32 bits), then the rows' weighted sum (64 bits).
    const uint64_t area = static_cast<uint64_t>(reduction.sourceWidth) * static_cast<uint64_t>(reduction.sourceHeight);
    for (int32_t y = rowBegin; y < rowEnd; ++y) {
        const Span rows = spanOf(y, reduction.sourceHeight, reduction.destinationHeight);
        const uint8_t* top = reduction.sourcePixels + static_cast<int64_t>(rows.first) * reduction.sourceStride;
        for (int32_t x = 0; x < width; ++x) {
            const Span& span = columns[x];
            uint64_t sum[3] = {0, 0, 0};
            for (int32_t r = 0; r < rows.count; ++r) {
                const uint8_t* cells = top + static_cast<int64_t>(r) * reduction.sourceStride + span.first;
                uint32_t across[3] = {0, 0, 0};
                for (int32_t c = 0; c < span.count; ++c) {
                    const uint8_t* colour = palette + 3 * cells[c];
                    const uint32_t weight = static_cast<uint32_t>(span.weights[c]);
                    across[0] += colour[0] * weight;
                    across[1] += colour[1] * weight;
                    across[2] += colour[2] * weight;
                }
                const uint64_t rowWeight = static_cast<uint64_t>(rows.weights[r]);
                for (int k = 0; k < 3; ++k) sum[k] += across[k] * rowWeight;
            }
            for (int k = 0; k < 3; ++k) *out++ = static_cast<uint16_t>((sum[k] * 256 + area / 2) / area);
        }
    }
}

// A band of the frame's rows reduces the same share of the destination's rows.
int32_t shareOfRows(int32_t frameRow, int32_t rows)
{
    return static_cast<int32_t>(static_cast<int64_t>(frameRow) * rows / screenHeight);
}

void reduceBand(const Reduction& reduction, int32_t rowBegin, int32_t rowEnd)
{
    reduceRows(reduction, shareOfRows(rowBegin, reduction.destinationHeight),
               shareOfRows(rowEnd, reduction.destinationHeight));
}

// Reduced in bands of rows on the band pool's threads (at once without the pool), done on return.
void reduceInBands(const Reduction& reduction)
{
    drawInBands<Reduction, reduceBand>(reduction, 0, screenHeight - 1);
    finishBands();
}

// The background's rescaling on the finer grid (see prepareFineBackground), rows [rowBegin, rowEnd).
struct Rescaling {
    uint32_t* destination;
    const uint16_t* picture;
};

void rescaleBackgroundRows(const Rescaling& rescaling, int32_t rowBegin, int32_t rowEnd)
{
    const int32_t width = screenWidth;
    const int32_t height = screenHeight;
    const int32_t xStep = ((width - showScale) << 16) / width;
    const int32_t yStep = ((height - showScale) << 16) / height;
    uint32_t* out = rescaling.destination + static_cast<int64_t>(rowBegin) * width;
    for (int32_t dy = rowBegin; dy < rowEnd; ++dy) {
        const int32_t yPos = dy * yStep;
        const int32_t sy = yPos >> 16;
        const uint32_t fy = static_cast<uint32_t>((yPos & 0xFFFF) >> 8);
        for (int32_t dx = 0; dx < width; ++dx) {
            const int32_t xPos = dx * xStep;
            const int32_t sx = xPos >> 16;
            const uint32_t fx = static_cast<uint32_t>((xPos & 0xFFFF) >> 8);
            const uint16_t* topLeft = rescaling.picture + 3 * (static_cast<int64_t>(sy) * width + sx);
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
}  // namespace

void reducePaletteImage(uint16_t* out, int32_t destinationWidth, int32_t destinationHeight, const uint8_t* sourcePixels,
                        const uint8_t* sourcePalette, int32_t sourceWidth, int32_t sourceHeight, int32_t sourceStride)
{
    Reduction reduction;
    if (planReduction(&reduction, out, destinationWidth, destinationHeight, sourcePixels, sourcePalette, sourceWidth,
                      sourceHeight, sourceStride))
        reduceRows(reduction, 0, destinationHeight);
}

bool prepareFineBackground(uint32_t* destination)
{
    // A wider picture reduces the middle of the wider master: as many of its columns as the
    // picture's width stands for on the master's grid (to the nearest even number where that is
    // not whole, so the part stays centred).
    const bool wider = sideMargin != 0;
    ExpandedImage master;
    if (!expandMaster(wider ? imageMasters.backgroundWide : imageMasters.background,
                      wider ? imageMasters.backgroundWideSize : imageMasters.backgroundSize,
                      wider ? wideMasterWidth : baseWidth * masterGrid, baseHeight * masterGrid, &master))
        return false;
    const int64_t halfColumns = (static_cast<int64_t>(screenWidth) * masterGrid / 2 + showScale / 2) / showScale;
    const int32_t partWidth = static_cast<int32_t>(halfColumns * 2 < master.width ? halfColumns * 2 : master.width);
    const int32_t partLeft = (master.width - partWidth) / 2;
    uint16_t* picture = static_cast<uint16_t*>(std::malloc(static_cast<size_t>(pixelCount) * 3 * 2));
    const bool ok = picture != nullptr;
    if (ok) {
        // First the picture itself on the finer grid, then the rescaling the 320 x 240 picture
        // gets, on that grid: bilinear, with steps of (W - S) / W and (H - S) / H, the
        // counterparts of 319 / 320 and 239 / 240. Both in bands of rows: the rescaling reads
        // the rows below its own, so it starts once the whole picture is reduced.
        Reduction reduction;
        if (planReduction(&reduction, picture, screenWidth, screenHeight, paletteImagePixels(master.bytes) + partLeft,
                          paletteImagePalette(master.bytes), partWidth, master.height, master.width))
            reduceInBands(reduction);
        drawInBands<Rescaling, rescaleBackgroundRows>(Rescaling{destination, picture}, 0, screenHeight - 1);
        finishBands();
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
    Reduction reduction;
    if (planReduction(&reduction, reduced, width, height, paletteImagePixels(master.bytes),
                      paletteImagePalette(master.bytes), master.width, master.height, master.width))
        reduceInBands(reduction);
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
