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

namespace {
// The light in camera space and the size of its glow.
void lightInCameraSpace(const SceneLight* light, const PlacementMatrix* placement, const SceneCamera* camera, float* x,
                        float* y, float* z, float* size)
{
    // Only the translation column of the placement counts (elements 3, 7 and 11), so its rotation
    // and scale do not affect the light. The differences are taken in double and rounded to float
    // only after the rotation into camera axes.
    const double dx = static_cast<double>(placement->m[3]) - camera->position[0];
    const double dy = static_cast<double>(placement->m[7]) - camera->position[1];
    const double dz = static_cast<double>(placement->m[11]) - camera->position[2];
    const CameraBasis& basis = cameraBasis;
    *x = static_cast<float>(dx * basis.right[0] + dy * basis.right[1] + dz * basis.right[2]);
    *y = static_cast<float>(dx * basis.down[0] + dy * basis.down[1] + dz * basis.down[2]);
    *z = static_cast<float>(dx * basis.forward[0] + dy * basis.forward[1] + dz * basis.forward[2]);
    *size = static_cast<float>(truncToInt(light->glowSize));
}
}  // namespace

void measureLightGlow(float x, float y, float z, float size, MeasuredLight* light)
{
    light->visible = z >= renderSettings.nearZ;
    light->measured = false;
    if (!light->visible) return;
    // The centre of the picture, and the 4:3 picture's half-width as the scale (the same on a
    // wider picture, which sees more at the sides).
    const double centreX = screenWidth * 0.5;
    const double hw = fourThreeWidth() * 0.5;
    const double hh = screenHeight * 0.5;
    light->x = x;
    light->y = y;
    light->sx = truncToInt(centreX + x * hw / z);
    light->sy = truncToInt(hh + y * hh / z);
    light->depth = truncToInt(z);
    light->radius = truncToInt(size * hw / z);
    // The flare's brightness waits on the count in the bands, not on the show's thread.
    light->measured = queueVisibilityMeasure(light->sx, light->sy, light->depth, light->radius, &light->measure);
}

void drawMeasuredLight(const MeasuredLight& light)
{
    // Must come first, since the position, depth and radius are unset for an invisible light.
    if (!light.visible) return;
    drawGlowSprite(light.sx, light.sy, light.depth, light.radius, 63, textureBank[lightGlowSlot]);
    // When no measure was queued, the glow is drawn without a flare.
    if (light.measured) drawMeasuredLensFlare(light.sx, light.sy, light.depth, light.measure, light.x, light.y);
}

void measureLight(const SceneLight* light, const PlacementMatrix* placement, const SceneCamera* camera,
                  MeasuredLight* measured)
{
    float x, y, z, size;
    lightInCameraSpace(light, placement, camera, &x, &y, &z, &size);
    measureLightGlow(x, y, z, size, measured);
}

void drawLight(const SceneLight* light, const PlacementMatrix* placement, const SceneCamera* camera)
{
    // Reserved before measuring, because neither measureLight nor measureLightGlow reserves a
    // record itself.
    reserveLightRecords(1);
    MeasuredLight measured;
    measureLight(light, placement, camera, &measured);
    drawMeasuredLight(measured);
}

void drawLightGlow(float x, float y, float z, float size)
{
    reserveLightRecords(1);
    MeasuredLight measured;
    measureLightGlow(x, y, z, size, &measured);
    drawMeasuredLight(measured);
}
