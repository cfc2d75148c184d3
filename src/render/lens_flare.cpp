// The lens flare: 21 glow sprites on the line from a light through the screen centre.
#include "core/arena.h"
#include "core/display_description.h"
#include "core/texture_slots.h"
#include "render/glow.h"
#include "render/screen_vertex.h"
#include "render/wrapping_math.h"

// Element i sits at the light plus (-1 + 9i/21) times the vector to the centre; it draws with
// texture slot flareBaseSlot + offset and radius size x renderSettings.flareScale / depth.
const uint16_t flareSlotOffset[21] = {3, 3, 1, 2, 1, 5, 3, 1, 4, 4, 1, 1, 3, 5, 2, 2, 4, 2, 1, 2, 2};
const uint16_t flareSize[21] = {12, 16, 32, 10, 16, 64, 32, 16, 62, 64, 14, 38, 18, 64, 16, 64, 64, 32, 16, 8, 14};

void drawLensFlare(int32_t x, int32_t y, int32_t z, int32_t intensity)
{
    if (intensity <= 1) return;
    const int32_t ex = wrappingSubtract(screenWidth >> 1, x);
    const int32_t ey = wrappingSubtract(screenHeight >> 1, y);
    // 8.8 fixed point: 9/21 of the vector per element.
    const int32_t stepX = wrappingMultiply(ex, 2304) / 21;
    const int32_t stepY = wrappingMultiply(ey, 2304) / 21;
    int32_t px = static_cast<int32_t>(static_cast<uint32_t>(wrappingSubtract(x, ex)) << 8);
    int32_t py = static_cast<int32_t>(static_cast<uint32_t>(wrappingSubtract(y, ey)) << 8);
    for (int i = 0; i < 21; ++i) {
        // Depth 1 puts every element in front of all geometry.
        const int32_t radius = wrappingMultiply(flareSize[i], renderSettings.flareScale) / z;
        drawGlowSprite(px >> 8, py >> 8, 1, radius, intensity, textureBank[flareBaseSlot + flareSlotOffset[i]]);
        px = wrappingAdd(px, stepX);
        py = wrappingAdd(py, stepY);
    }
}
