// Texture preparation: the bank slots from the embedded pictures and by formula.
#pragma once
#include <cstdint>

// Textures are written as 0x00RRGGBB words into storage the caller provides. prepareTextures fills
// the bank slots and the background buffer, while the makers overwrite one whole 256 x 256 texture
// each, whatever it held before.
void prepareTextures();
void rescalePaletteImage(uint32_t* destination, int32_t destinationWidth, int32_t destinationHeight,
                         const uint8_t* sourcePixels, const uint8_t* sourcePalette, int32_t sourceWidth,
                         int32_t sourceHeight);
uint32_t packRgb(int32_t red, int32_t green, int32_t blue);
void makeGlowTexture(uint32_t* texture, int32_t red, int32_t green, int32_t blue, int32_t coreRadius,
                     int32_t outerRadius);
void makeRingTexture(uint32_t* texture, int32_t red, int32_t green, int32_t blue, int32_t outerRadius,
                     int32_t bandWidth);
void makeRainbowRingTexture(uint32_t* texture, int32_t outerRadius, int32_t width, int32_t intensity);
// The two ring makers above without their closing blur pass.
void drawRingTexels(uint32_t* texture, int32_t red, int32_t green, int32_t blue, int32_t outerRadius,
                    int32_t bandWidth);
void drawRainbowRingTexels(uint32_t* texture, int32_t outerRadius, int32_t width, int32_t intensity);
void makeSpotTexture(uint32_t* texture, int32_t radius);
// Works on what the texture already holds, so it follows a drawing call; it needs all 65536
// texels, and zero passes change nothing.
void blurTexture(uint32_t* texture, int32_t passes);
