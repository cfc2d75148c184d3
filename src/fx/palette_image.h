// The embedded 8-bit picture format with a 6-bit palette.
#pragma once
#include <cstdint>

// Byte layout: u16 reserved, s16 width, s16 height, 768 palette bytes (r, g, b; 0..63),
// one zero byte, then width x height palette indices.
constexpr uint32_t paletteImageHeaderBytes = 775;

inline int32_t paletteImageWidth(const uint8_t* image) { return static_cast<int16_t>(image[2] | (image[3] << 8)); }
inline int32_t paletteImageHeight(const uint8_t* image) { return static_cast<int16_t>(image[4] | (image[5] << 8)); }
inline const uint8_t* paletteImagePalette(const uint8_t* image) { return image + 6; }
inline const uint8_t* paletteImagePixels(const uint8_t* image) { return image + paletteImageHeaderBytes; }
