// Sutherland-Hodgman clipping of one projected triangle against the clip window.
#pragma once
#include "render/screen_vertex.h"
#include <cstdint>

int32_t computeOutcode(const ScreenVertex& vertex);
void interpolateAtEdge(ScreenVertex* out, const ScreenVertex& a, const ScreenVertex& b, float t);
// input holds the triangle in records 0-2 and room for new records behind them (at least 11);
// returns the number of records copied to output (0 to 7).
int32_t clipPolygonToWindow(ScreenVertex* output, ScreenVertex* input);
