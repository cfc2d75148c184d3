// Light glows, glow sprites, the visibility measure and lens flares.
#pragma once
#include "core/scene_format.h"
#include <cstdint>

extern const uint16_t flareSlotOffset[21];
extern const uint16_t flareSize[21];

void drawLight(const SceneLight* light, const PlacementMatrix* placement, const SceneCamera* camera);
void drawLightGlow(float x, float y, float z, float size);
void drawGlowSprite(int32_t x, int32_t y, int32_t z, int32_t radius, int32_t intensity, const uint32_t* texture);
// The same sprite drawn `times` times over (the saturating 6-bit sum of identical sprites).
void drawStackedGlowSprites(int32_t x, int32_t y, int32_t z, int32_t radius, int32_t intensity, const uint32_t* texture,
                            int32_t times);
float measureVisibility(int32_t x, int32_t y, int32_t z, int32_t size);
void drawLensFlare(int32_t x, int32_t y, int32_t z, int32_t intensity);
// The flare's intensity from the measured visibility and the light's camera-space x and y.
int32_t flareIntensity(float visibility, float x, float y);
