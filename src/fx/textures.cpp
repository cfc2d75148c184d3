// Texture preparation: the bank slots from the embedded pictures and by formula, and the
// background picture rescaled to the screen.
#include "fx/textures.h"

#include <cmath>
#include <cstdio>

#include "core/arena.h"
#include "core/arithmetic.h"
#include "core/display_description.h"
#include "core/texture_slots.h"
#include "data/embedded_data.h"
#include "fx/fine_pictures.h"
#include "fx/palette_image.h"
#include "platform/run/program.h"

namespace {
// The value 256 is also built into the centre at 128 in centreDistance and into the 0xFFFF wrap
// and the row offset of 256 in blurTexture, so it can't be changed here alone.
constexpr int32_t textureSize = 256;
constexpr int32_t texelCount = textureSize * textureSize;

// Distance of a texel from the texture centre (row 128, column 128), rounded down.
int32_t centreDistance(int32_t row, int32_t column)
{
    // The offsets run from -128 to 127, so the centre lies on a texel and the picture is one texel
    // longer towards the top and left. The largest distance is 181, at row 0, column 0.
    const int32_t j = row - 128;
    const int32_t k = column - 128;
    return integerSquareRoot(j * j + k * k);
}

int32_t redOf(uint32_t word) { return static_cast<int32_t>((word >> 16) & 0xFF); }
int32_t greenOf(uint32_t word) { return static_cast<int32_t>((word >> 8) & 0xFF); }
int32_t blueOf(uint32_t word) { return static_cast<int32_t>(word & 0xFF); }

// One point of the rainbow: three component strengths that drawRainbowRingTexels mixes into red,
// green and blue.
struct Ramp {
    int32_t l;
    int32_t m;
    int32_t o;
};

// The three colour ramps of the rainbow ring over t = 0..128. The ramp leaves t = 96 and
// t = 128 between its ranges; both take the formula of the 97..127 range (blue only, t - 65),
// which is continuous with it: 31 at t = 96 and 63 at t = 128.
Ramp rainbowRamp(int32_t t)
{
    if (t < 32) return {t, 0, 0};
    // The first component peaks here with 32 at t = 32, just where the second starts from 0.
    if (t < 64) return {64 - t, 2 * t - 64, 0};
    if (t < 96) return {0, 2 * t - 2, t - 64};
    return {0, 0, t - 65};
}

void rescaleImage(uint32_t* destination, int32_t width, int32_t height, const uint8_t* image)
{
    rescalePaletteImage(destination, width, height, paletteImagePixels(image), paletteImagePalette(image),
                        paletteImageWidth(image), paletteImageHeight(image));
}
}  // namespace

// Packs three channels into 0x00RRGGBB. Each one is clamped to 0..255 first, so the texture
// formulas may overshoot freely: without the clamp, a red of 300 would spill into the byte above
// it and a negative value would borrow from its neighbours.
uint32_t packRgb(int32_t red, int32_t green, int32_t blue)
{
    const auto clamp = [](int32_t value) -> uint32_t {
        if (value < 0) return 0;
        if (value > 255) return 255;
        return static_cast<uint32_t>(value);
    };
    return (clamp(red) << 16) + (clamp(green) << 8) + clamp(blue);
}

// Bilinear rescale in 16.16 fixed point. The source must be at least 2 x 2, because each output
// pixel reads the right and lower neighbours too. From 256 to 256 columns the step is 65280, so
// the last column lands at 254 with a fraction of 1/256, and its right neighbour is 255, the last
// one in the row.
void rescalePaletteImage(uint32_t* destination, int32_t destinationWidth, int32_t destinationHeight,
                         const uint8_t* sourcePixels, const uint8_t* sourcePalette, int32_t sourceWidth,
                         int32_t sourceHeight)
{
    // Rounding the steps down keeps the right and lower neighbours inside the source.
    const int32_t xStep = ((sourceWidth - 1) << 16) / destinationWidth;
    const int32_t yStep = ((sourceHeight - 1) << 16) / destinationHeight;
    uint32_t* out = destination;
    for (int32_t dy = 0; dy < destinationHeight; ++dy) {
        const int32_t yPos = dy * yStep;
        const int32_t sy = yPos >> 16;
        // Only the top 8 bits of the fraction are kept, so the weights below are built from
        // 0..255.
        const int32_t fy = (yPos & 0xFFFF) >> 8;
        for (int32_t dx = 0; dx < destinationWidth; ++dx) {
            const int32_t xPos = dx * xStep;
            const int32_t sx = xPos >> 16;
            const int32_t fx = (xPos & 0xFFFF) >> 8;
            const int32_t topLeft = sy * sourceWidth + sx;
            const uint8_t* samples[4] = {
                sourcePalette + 3 * sourcePixels[topLeft],
                sourcePalette + 3 * sourcePixels[topLeft + 1],
                sourcePalette + 3 * sourcePixels[topLeft + sourceWidth],
                sourcePalette + 3 * sourcePixels[topLeft + sourceWidth + 1],
            };
            // The weights sum to 255 * 255; the shift by 14 also turns 6-bit values into 8 bits.
            const int32_t weights[4] = {
                (255 - fy) * (255 - fx),
                (255 - fy) * fx,
                fy * (255 - fx),
                fy * fx,
            };
            // No clamp is needed: a full 6-bit channel gives 63 * 65025 >> 14 = 250, the brightest
            // value this can produce.
            int32_t channels[3] = {0, 0, 0};
            for (int32_t s = 0; s < 4; ++s)
                for (int32_t c = 0; c < 3; ++c) channels[c] += samples[s][c] * weights[s];
            *out++ = (static_cast<uint32_t>(channels[0] >> 14) << 16) +
                     (static_cast<uint32_t>(channels[1] >> 14) << 8) + static_cast<uint32_t>(channels[2] >> 14);
        }
    }
}

// Adds a linear halo, which reaches 0 at outerRadius, to a white core that falls off with the
// square of the distance and ends at coreRadius. outerRadius must not be 0; a coreRadius of 0 just
// leaves out the core, as its division is then never reached.
void makeGlowTexture(uint32_t* texture, int32_t red, int32_t green, int32_t blue, int32_t coreRadius,
                     int32_t outerRadius)
{
    uint32_t* out = texture;
    for (int32_t y = 0; y < textureSize; ++y) {
        for (int32_t x = 0; x < textureSize; ++x) {
            const int32_t f = centreDistance(y, x);
            const int32_t m = outerRadius - f > 0 ? outerRadius - f : 0;
            // At the centre the halo is four times the given colour, so a red of 60 gives 240
            // before the core is added.
            int32_t r = (red * m * 4) / outerRadius;
            int32_t g = (green * m * 4) / outerRadius;
            int32_t b = (blue * m * 4) / outerRadius;
            if (f < coreRadius) {
                // The core starts at 8 * coreRadius, 280 for a radius of 35, so the centre
                // saturates to white whatever the halo colour is.
                const int32_t core = ((coreRadius - f) * (coreRadius - f) * 8) / coreRadius;
                r += core;
                g += core;
                b += core;
            }
            *out++ = packRgb(r, g, b);
        }
    }
}

// Draws concentric bands counted inwards from outerRadius, with brightness sin(pi / g) for band g.
// It peaks at g = 2 and fades slowly towards the centre. With radius 120 and band width 3, the
// peak covers distances 112 to 114, where a red of 8 gives 8 * 256 >> 6 = 32.
void drawRingTexels(uint32_t* texture, int32_t red, int32_t green, int32_t blue, int32_t outerRadius, int32_t bandWidth)
{
    uint32_t* out = texture;
    for (int32_t y = 0; y < textureSize; ++y) {
        for (int32_t x = 0; x < textureSize; ++x) {
            const int32_t g = (outerRadius - centreDistance(y, x)) / bandWidth;
            // This also catches distances beyond outerRadius and keeps g = 0 out of the division
            // below.
            if (g < 1) {
                *out++ = 0;
                continue;
            }
            // Band g = 1 comes out 0: sin(pi) is a hair above zero.
            const int32_t s = truncToInt(256.0 * std::sin(pi / static_cast<double>(g)));
            *out++ = packRgb((red * s) >> 6, (green * s) >> 6, (blue * s) >> 6);
        }
    }
}

void makeRingTexture(uint32_t* texture, int32_t red, int32_t green, int32_t blue, int32_t outerRadius,
                     int32_t bandWidth)
{
    // All texels must be drawn before the blur, which reads neighbours on every side and wraps
    // around the edges.
    drawRingTexels(texture, red, green, blue, outerRadius, bandWidth);
    blurTexture(texture, 1);
}

void drawRainbowRingTexels(uint32_t* texture, int32_t outerRadius, int32_t width, int32_t intensity)
{
    uint32_t* out = texture;
    for (int32_t y = 0; y < textureSize; ++y) {
        for (int32_t x = 0; x < textureSize; ++x) {
            // Here g is the depth inside the outer edge. Both 0 and width belong to the ring, so
            // radius 120 and width 20 colour the distances 100 to 120. The width must be positive,
            // since it divides below.
            const int32_t g = outerRadius - centreDistance(y, x);
            if (g < 0 || g > width) {
                *out++ = 0;
                continue;
            }
            // Maps the depth to t = 0..128, with t growing inwards: a depth of 4 in a width of 20
            // gives t = 25.
            const Ramp ramp = rainbowRamp((g * 128) / width);
            // Each channel takes half of its own component and a quarter of the other two, which
            // softens the pure ramp colours. At t = 25 and intensity 10, red is 10 * 12 >> 4 = 7.
            const int32_t r = (intensity * (ramp.l / 2 + ramp.m / 4 + ramp.o / 4)) >> 4;
            const int32_t gr = (intensity * (ramp.l / 4 + ramp.m / 2 + ramp.o / 4)) >> 6;
            const int32_t b = (intensity * (ramp.l / 4 + ramp.m / 4 + ramp.o / 2)) >> 4;
            *out++ = packRgb(r, gr, b);
        }
    }
}

void makeRainbowRingTexture(uint32_t* texture, int32_t outerRadius, int32_t width, int32_t intensity)
{
    drawRainbowRingTexels(texture, outerRadius, width, intensity);
    blurTexture(texture, 1);
}

void makeSpotTexture(uint32_t* texture, int32_t radius)
{
    uint32_t* out = texture;
    for (int32_t y = 0; y < textureSize; ++y) {
        for (int32_t x = 0; x < textureSize; ++x) {
            const int32_t f = centreDistance(y, x);
            if (f < radius) {
                // Squared falloff from 16 * radius at the centre. With radius 30 that is 480, so
                // packRgb holds the spot at full white out to distance 8, and distance 9 gives
                // 235.
                const int32_t v = ((radius - f) * (radius - f) * 16) / radius;
                *out++ = packRgb(v, v, v);
            } else {
                *out++ = 0;
            }
        }
    }
}

// Sums a texel and its four neighbours but divides by 4, so a pass brightens as well as blurs:
// five samples of 40 give 50. Since each result feeds the texels after it, changing the order or
// splitting the loop into bands would change the picture.
void blurTexture(uint32_t* texture, int32_t passes)
{
    // In place and in index order: the left and upper neighbours are already blurred, and the
    // index wrap joins each row's right edge to the next row's left edge and the bottom to the top.
    for (int32_t pass = 0; pass < passes; ++pass) {
        for (int32_t j = 0; j < texelCount; ++j) {
            const uint32_t samples[5] = {
                texture[j],
                texture[(j + 1) & 0xFFFF],
                texture[(j - 1) & 0xFFFF],
                texture[(j + 256) & 0xFFFF],
                texture[(j - 256) & 0xFFFF],
            };
            int32_t r = 0, g = 0, b = 0;
            for (uint32_t sample : samples) {
                r += redOf(sample);
                g += greenOf(sample);
                b += blueOf(sample);
            }
            // The clamp in packRgb matters here, as five samples of 255 give 318.
            texture[j] = packRgb(r >> 2, g >> 2, b >> 2);
        }
    }
}

void prepareTextures()
{
    rescaleImage(textureBank[pictureASlot], textureSize, textureSize, imageA);
    rescaleImage(textureBank[pictureBSlot], textureSize, textureSize, imageB);
    // Only the plain 320 x 240 grid without side margins uses the small embedded picture; any
    // other grid goes through the fine master.
    if (showScale == 1 && sideMargin == 0) {
        rescaleImage(backgroundBuffer, screenWidth, screenHeight, backgroundImage);
    } else if (!prepareFineBackground(backgroundBuffer)) {
        std::fputs("glimmora: the embedded background master is damaged\n", stderr);
        platformExit(1);
    }

    // Copies picture A with blue replaced by green, so 0x123456 becomes 0x123434. Picture A must
    // already be in its slot.
    for (int32_t i = 0; i < texelCount; ++i) {
        const uint32_t texel = textureBank[pictureASlot][i];
        textureBank[pictureAShiftedSlot][i] = (texel & 0xFFFF00) | ((texel >> 8) & 0xFF);
    }

    makeGlowTexture(textureBank[vertexGlowSlot], 60, 28, 0, 35, 130);
    // Three halvings bring the glow down to an eighth, 255 ending at 31. The mask drops the bit
    // that each shift moves from one channel into the top of the next.
    for (int32_t halving = 0; halving < 3; ++halving)
        for (int32_t i = 0; i < texelCount; ++i)
            textureBank[vertexGlowSlot][i] = (textureBank[vertexGlowSlot][i] >> 1) & 0x7F7F7F;

    makeGlowTexture(textureBank[lightGlowSlot], 70, 60, 60, 55, 130);
    // The three rings differ only in which channel gets 8 instead of 6, a peak of 32 against 24
    // before the blur.
    makeRingTexture(textureBank[redRingSlot], 8, 6, 6, 120, 3);
    makeRingTexture(textureBank[greenRingSlot], 6, 8, 6, 120, 3);
    makeRingTexture(textureBank[blueRingSlot], 6, 6, 8, 120, 3);
    makeSpotTexture(textureBank[spotSlot], 30);
    makeRainbowRingTexture(textureBank[rainbowRingSlot], 120, 20, 10);
}
