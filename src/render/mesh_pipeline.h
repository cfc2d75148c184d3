// Object space to clipped screen triangles, drawn as the render mode says.
#pragma once
#include "core/scene_format.h"
#include "render/screen_vertex.h"
#include <cstdint>

void drawObject(const SceneObject* object, const PlacementMatrix* placement, const SceneCamera* camera);
void transformToWorld(const float* positions, float* out, const PlacementMatrix* matrix, int32_t count);
void transformToCamera(const float* positions, float* out, const float cameraPosition[3], int32_t count);
// Returns the number of ScreenVertex records; the triangle count goes to *triangleCount.
int32_t clipFacesToNearPlane(const SceneObject* object, const float* cameraSpace, ScreenVertex* vertices,
                             uint32_t* triangles, int32_t* triangleCount);
ScreenVertex interpolateAtNearPlane(const ScreenVertex& a, const ScreenVertex& b);
// Camera space to the screen: x and y divided by z, scaled by the half-extents of the window
// (the 4:3 window's across: the clip window less the side margins of a wider picture) and
// placed from the window's half-extents, a wider picture's sideMargin further right. A wider
// picture sees more at the sides with the same scale: a vertex's y and its x offset from the
// centre are the 4:3 picture's.
void projectVertices(ScreenVertex* vertices, int32_t count);
// The horizontal half-extent the projection scales by.
float projectionHalfWidth();
void minMaxOfThree(float p, float q, float r, float* smallest, float* largest);
