// The tools' PNG writer: 8-bit RGB through libpng, nothing but the pixels, so the same picture
// gives the same file.
#pragma once
#include <cstdint>

enum class PngWrite { written, cannotOpen, encodingFailed, closeFailed };

// A width x height picture of 0x00RRGGBB words; on cannotOpen errno tells why.
PngWrite writeRgbPng(const char* path, const uint32_t* pixels, int width, int height);
