// The perspective-correct textured triangle filler with its depth test, and additive edge lines.
#pragma once
#include "render/screen_vertex.h"
#include <cstdint>

void fillTexturedTriangle(const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c, const uint32_t* texture);
void drawAdditiveLine(const ScreenVertex& a, const ScreenVertex& b, const uint32_t* texture);
