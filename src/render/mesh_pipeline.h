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
void projectVertices(ScreenVertex* vertices, int32_t count);
void minMaxOfThree(float p, float q, float r, float* smallest, float* largest);
