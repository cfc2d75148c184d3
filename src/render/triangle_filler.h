// The perspective-correct textured triangle filler with its depth test, and additive edge lines.
#pragma once
#include <cstdint>
#include "render/screen_vertex.h"

void fillTexturedTriangle(const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c,
                          const uint32_t* texture);
void drawAdditiveLine(const ScreenVertex& a, const ScreenVertex& b, const uint32_t* texture);
