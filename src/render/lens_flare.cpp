// The lens flare: 21 glow sprites on the line from a light through the screen centre.
#include "core/arena.h"
#include "core/arithmetic.h"
#include "core/band_pool.h"
#include "core/display_description.h"
#include "core/texture_slots.h"
#include "render/glow.h"
#include "render/screen_vertex.h"
#include "render/wrapping_math.h"

// Element i sits at the light plus (-1 + 9i/21) times the vector to the centre; it draws with
// texture slot flareBaseSlot + offset and radius size x renderSettings.flareScale / depth.
const uint16_t flareSlotOffset[21] = {3, 3, 1, 2, 1, 5, 3, 1, 4, 4, 1, 1, 3, 5, 2, 2, 4, 2, 1, 2, 2};
const uint16_t flareSize[21] = {12, 16, 32, 10, 16, 64, 32, 16, 62, 64, 14, 38, 18, 64, 16, 64, 64, 32, 16, 8, 14};

namespace {
// The first element's centre and the step from one element to the next, in 8.8 fixed point: 9/21
// of the vector from the light to the screen centre per element, from one vector before the light.
struct FlareLine {
    int32_t px, py, stepX, stepY;
};

FlareLine flareLine(int32_t x, int32_t y)
{
    const int32_t ex = wrappingSubtract(screenWidth >> 1, x);
    const int32_t ey = wrappingSubtract(screenHeight >> 1, y);
    return {static_cast<int32_t>(static_cast<uint32_t>(wrappingSubtract(x, ex)) << 8),
            static_cast<int32_t>(static_cast<uint32_t>(wrappingSubtract(y, ey)) << 8),
            wrappingMultiply(ex, 2304) / 21, wrappingMultiply(ey, 2304) / 21};
}
}  // namespace

void drawLensFlare(int32_t x, int32_t y, int32_t z, int32_t intensity)
{
    if (intensity <= 1) return;
    FlareLine line = flareLine(x, y);
    for (int i = 0; i < 21; ++i) {
        // Depth 1 puts every element in front of all geometry.
        const int32_t radius = wrappingMultiply(flareSize[i], renderSettings.flareScale) / z;
        drawGlowSprite(line.px >> 8, line.py >> 8, 1, radius, intensity, textureBank[flareBaseSlot + flareSlotOffset[i]]);
        line.px = wrappingAdd(line.px, line.stepX);
        line.py = wrappingAdd(line.py, line.stepY);
    }
}

int32_t flareIntensity(float visibility, float x, float y)
{
    // Lights far off the view axis get weaker flares.
    int32_t spread = 48;
    const int32_t offX = wrappingAbs(truncToInt(x));
    const int32_t offY = wrappingAbs(truncToInt(y));
    if (offX > spread) spread = offX;
    if (offY > spread) spread = offY;
    const int32_t intensity = wrappingMultiply(truncToInt(visibility * 48.0), 32) / spread;
    return intensity > 63 ? 63 : intensity;
}

namespace {
constexpr int32_t flareElements = 21;

struct FlareDraw {
    QueuedVisibility measure;
    float lightX, lightY;
    int32_t count;
    GlowSprite sprites[flareElements];
};

void drawFlareRows(const FlareDraw& flare, int32_t rowBegin, int32_t rowEnd)
{
    const int32_t intensity = flareIntensity(queuedVisibility(flare.measure), flare.lightX, flare.lightY);
    if (intensity <= 1) return;
    const uint8_t* scale = scaleTable + (intensity > 63 ? 63 : intensity) * 256;
    for (int32_t i = 0; i < flare.count; ++i) drawGlowSpriteRows(flare.sprites[i], scale, rowBegin, rowEnd);
}
}  // namespace

void drawMeasuredLensFlare(int32_t x, int32_t y, int32_t z, const QueuedVisibility& measure, float lightX,
                           float lightY)
{
    // The elements' places and sizes do not depend on the intensity: the same as drawLensFlare's.
    FlareDraw flare;
    flare.measure = measure;
    flare.lightX = lightX;
    flare.lightY = lightY;
    flare.count = 0;
    FlareLine line = flareLine(x, y);
    int32_t firstRow = INT32_MAX;
    int32_t lastRow = INT32_MIN;
    for (int i = 0; i < flareElements; ++i) {
        const int32_t radius = wrappingMultiply(flareSize[i], renderSettings.flareScale) / z;
        GlowSprite& sprite = flare.sprites[flare.count];
        if (setUpGlowSprite(&sprite, line.px >> 8, line.py >> 8, 1, radius, textureBank[flareBaseSlot + flareSlotOffset[i]])) {
            if (sprite.square.y0 < firstRow) firstRow = sprite.square.y0;
            if (sprite.square.y1 > lastRow) lastRow = sprite.square.y1;
            ++flare.count;
        }
        line.px = wrappingAdd(line.px, line.stepX);
        line.py = wrappingAdd(line.py, line.stepY);
    }
    if (flare.count == 0) return;
    drawInBands<FlareDraw, drawFlareRows>(flare, firstRow, lastRow);
}
