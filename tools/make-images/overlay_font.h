// The viewer's overlay font: the printable ASCII characters of a plain sans face, rendered by
// FreeType at the sizes the window's overlay draws, for the window to draw its lines with.
#pragma once
#include <cstdint>
#include <vector>

#include "type_face.h"

// The overlay font as bytes (before run-length encoding), in the layout the window reads
// (src/platform/machine/window_overlay.cpp):
//   sizeCount, then per size: scale (the overlay pixel it is for), cellHeight, baseline (rows
//   from the top to the baseline), then per character 32..126: advance and width (bytes), then
//   width x cellHeight coverage bytes, row by row.
// False when the face lacks a character.
bool drawOverlayFont(TypeFace* face, std::vector<uint8_t>* bytes);

constexpr int overlayFontScales = 6;  // overlay pixels 1 to 6; larger windows use the largest
constexpr int overlayFontFirst = 32;
constexpr int overlayFontLast = 126;
