// The background picture and the font sheet for a grid S times finer than 320 x 240: the masters
// drawn 12 times finer by the picture generator, expanded and reduced to S at start-up.
#pragma once
#include <cstdint>

struct BitmapFont;

// Reduces the top-left sourceWidth x sourceHeight of a palette image whose rows are sourceStride
// pixels apart to destinationWidth x destinationHeight (each no larger) by area averaging: every
// destination pixel is the mean of the source area it covers, in 6-bit colour with 8 bits of
// fraction, per channel. out holds 3 values a pixel.
// Destinations wider than 8192 pixels are not reduced.
void reducePaletteImage(uint16_t* out, int32_t destinationWidth, int32_t destinationHeight, const uint8_t* sourcePixels,
                        const uint8_t* sourcePalette, int32_t sourceWidth, int32_t sourceHeight, int32_t sourceStride);
// The background at screenWidth x screenHeight: its master (the wider one's middle for a wider
// picture) reduced to the grid, then
// rescaled as the 320 x 240 picture is (bilinear, the 6-bit colours into 8-bit channels by the
// weights' shift). False when the master is damaged.
bool prepareFineBackground(uint32_t* destination);
// The font on the grid of showScale: glyph columns showScale times those of the 320 x 240 sheet,
// the pixels reduced from the master. False when the master is damaged.
bool buildFineFont(const uint8_t* baseSheet, BitmapFont* font, uint16_t firstCode);
