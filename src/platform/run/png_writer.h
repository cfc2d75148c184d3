// PNG pictures of 0x00RRGGBB words, written the same way every time (no time stamp, fixed
// compression), so the same picture gives the same file.
#pragma once
#include <cstdint>

#include "core/display_description.h"

// The widest picture the show draws (16:9 at S = 12, 5120 pixels).
constexpr int32_t pngMaxWidth = largestScreenWidth;

// 8-bit RGB, written into a temporary file beside path and renamed to path when complete. False (errno says
// why, for the caller's message; nothing of the attempt is left) when the file cannot be written or
// the width exceeds pngMaxWidth. libpng's own messages are not printed.
bool writePng(const char* path, const uint32_t* picture, int32_t width, int32_t height);
