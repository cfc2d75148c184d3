// Light glows, glow sprites, the visibility measure and lens flares.
#pragma once
#include "core/scene_format.h"
#include <cstdint>

extern const uint16_t flareSlotOffset[21];
extern const uint16_t flareSize[21];

void drawLight(const SceneLight* light, const PlacementMatrix* placement, const SceneCamera* camera);
void drawLightGlow(float x, float y, float z, float size);

// drawLight in two steps, so that a scene measures all its lights before it draws any: the
// visibility counts read only depth, which glows and flares never write, and the glows and flares
// add in saturating 6-bit steps, which commute; so the bands reach every count before the first
// flare waits for one, and the picture is the same to the bit. reserveLightRecords(n) first makes
// room in the queue for the counts and flares of n lights, so that they share one run of it.
void reserveLightRecords(int32_t lights);
void drawGlowSprite(int32_t x, int32_t y, int32_t z, int32_t radius, int32_t intensity, const uint32_t* texture);
// The same sprite drawn `times` times over (the saturating 6-bit sum of identical sprites).
void drawStackedGlowSprites(int32_t x, int32_t y, int32_t z, int32_t radius, int32_t intensity, const uint32_t* texture,
                            int32_t times);
float measureVisibility(int32_t x, int32_t y, int32_t z, int32_t size);

// A glow sprite set up for drawing band by band: the square clipped to the window (inclusive
// bounds), the 8.8 texture steps and starts, the depth it is tested against.
struct GlowSquare {
    int32_t x0, y0, x1, y1;
};
struct GlowSprite {
    GlowSquare square;
    int32_t firstU;
    uint32_t v;
    int32_t du, dv;
    uint32_t depthMeasure;
    const uint32_t* texture;
};
// False when the sprite draws nothing (outside the window, behind the near plane, no extent).
bool setUpGlowSprite(GlowSprite* glow, int32_t x, int32_t y, int32_t z, int32_t radius, const uint32_t* texture);
// Its rows within [rowBegin, rowEnd), added in with a scale table row (the addend of every channel
// value, at most 63): that of its intensity, or one made for a stack of sprites.
void drawGlowSpriteRows(const GlowSprite& glow, const uint8_t* scale, int32_t rowBegin, int32_t rowEnd);

// measureVisibility without waiting for the frame: the covered pixels are counted by the bands in
// order with the drawing, and a later record reads the result with queuedVisibility. False when
// the visibility is 0 without counting (then nothing is queued).
struct QueuedVisibility {
    int32_t sum;
    int32_t area;
};
bool queueVisibilityMeasure(int32_t x, int32_t y, int32_t z, int32_t size, QueuedVisibility* measure);
float queuedVisibility(const QueuedVisibility& measure);
// The light's lens flare once its visibility is known: queued now, drawn by the bands with the
// intensity the measure gives.
void drawMeasuredLensFlare(int32_t x, int32_t y, int32_t z, const QueuedVisibility& measure, float lightX,
                           float lightY);

// A light projected, with its visibility count queued (measureLight), to be drawn by drawMeasuredLight.
struct MeasuredLight {
    bool visible;   // in front of the near plane
    bool measured;  // a count was queued (otherwise the flare is dark)
    float x, y;     // camera space
    int32_t sx, sy, depth, radius;
    QueuedVisibility measure;
};
void measureLight(const SceneLight* light, const PlacementMatrix* placement, const SceneCamera* camera,
                  MeasuredLight* measured);
void measureLightGlow(float x, float y, float z, float size, MeasuredLight* light);
void drawMeasuredLight(const MeasuredLight& light);
void drawLensFlare(int32_t x, int32_t y, int32_t z, int32_t intensity);
// The flare's intensity from the measured visibility and the light's camera-space x and y.
int32_t flareIntensity(float visibility, float x, float y);
