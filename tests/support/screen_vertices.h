// A screen vertex from its position, depth and texture coordinates, for the tests that draw
// primitives directly.
#pragma once
#include "render/screen_vertex.h"

inline ScreenVertex screenVertex(float x, float y, float z, float u = 0.0f, float v = 0.0f)
{
    ScreenVertex vertex{};
    vertex.x = x;
    vertex.y = y;
    vertex.z = z;
    vertex.u = u;
    vertex.v = v;
    return vertex;
}
