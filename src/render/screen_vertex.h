// The projected vertex record, the clip window and the render mode.
#pragma once
#include <cstdint>

#include "core/capacities.h"

struct ScreenVertex {
    float x;                    // 0: camera x, then screen x
    float y;                    // 1: camera y, then screen y
    float z;                    // 2: camera depth, kept through projection
    float unused3;              // 3
    float spareTriple[3];       // 4-6
    float spareAttribute;       // 7
    float u;                    // 8
    float v;                    // 9
    float unused10[2];          // 10-11
    float spareCoordinates[2];  // 12-13
    float unused14[2];          // 14-15
    float spareQuadruple[4];    // 16-19
    int32_t outcode;            // 20
};
static_assert(sizeof(ScreenVertex) == screenVertexBytes, "21 fields of 32 bits");

// What drawObject draws; a value outside these three draws nothing.
enum class RenderMode : uint8_t {
    filled = 0,               // textured, depth-tested faces
    vertexGlowsAndEdges = 1,  // a glow at every vertex and the edge lines, no faces
    filledWithEdges = 2,      // each face, then its edge lines
};

// The settings the show's parts choose for each drawing: the clip window (inclusive pixel
// bounds), the near plane, the render mode and the lens flares' scale.
struct RenderSettings {
    float clipLeft = 0.0f;
    float clipTop = 0.0f;
    float clipRight = 0.0f;
    float clipBottom = 0.0f;
    float nearZ = 0.0f;
    RenderMode renderMode = RenderMode::filled;
    int32_t flareScale = 0;
};

// The settings the pipeline reads while it draws: drawScene copies the show's into it.
extern RenderSettings renderSettings;

// The full window: two pixels in from every frame edge, near plane at 5.
void setDefaultClipWindow(RenderSettings* settings = &renderSettings);
