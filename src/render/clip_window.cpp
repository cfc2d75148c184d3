// The clip window and render mode: set by the timeline parts, read by the mesh pipeline.
#include "render/screen_vertex.h"

float clipLeft = 0.0f;
float clipTop = 0.0f;
float clipRight = 0.0f;
float clipBottom = 0.0f;
float nearZ = 0.0f;
uint8_t renderMode = 0;
