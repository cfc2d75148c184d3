// Lights: projected with the frame's half-size, drawn as a depth-tested glow, and followed by a
// lens flare as bright as the glow is uncovered.
#include "core/arena.h"
#include "core/arithmetic.h"
#include "core/display_description.h"
#include "core/texture_slots.h"
#include "render/camera_basis.h"
#include "render/glow.h"
#include "render/screen_vertex.h"
#include "render/wrapping_math.h"

void drawLight(const SceneLight* light, const PlacementMatrix* placement, const SceneCamera* camera)
{
    const double dx = static_cast<double>(placement->m[3]) - camera->position[0];
    const double dy = static_cast<double>(placement->m[7]) - camera->position[1];
    const double dz = static_cast<double>(placement->m[11]) - camera->position[2];
    const CameraBasis& basis = cameraBasis;
    const float x = static_cast<float>(dx * basis.right[0] + dy * basis.right[1] + dz * basis.right[2]);
    const float y = static_cast<float>(dx * basis.down[0] + dy * basis.down[1] + dz * basis.down[2]);
    const float z = static_cast<float>(dx * basis.forward[0] + dy * basis.forward[1] + dz * basis.forward[2]);
    const float size = static_cast<float>(truncToInt(light->glowSize));
    drawLightGlow(x, y, z, size);
}

void drawLightGlow(float x, float y, float z, float size)
{
    if (z < nearZ) return;
    const double hw = screenWidth * 0.5;
    const double hh = screenHeight * 0.5;
    const int32_t sx = truncToInt(hw + x * hw / z);
    const int32_t sy = truncToInt(hh + y * hh / z);
    const int32_t depth = truncToInt(z);
    const int32_t radius = truncToInt(size * hw / z);
    drawGlowSprite(sx, sy, depth, radius, 63, textureBank[lightGlowSlot]);

    // The flare's brightness waits on the measure in the bands, not on the show's thread.
    QueuedVisibility measure;
    if (queueVisibilityMeasure(sx, sy, depth, radius, &measure)) drawMeasuredLensFlare(sx, sy, depth, measure, x, y);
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
