// The clip window and render mode: set by the timeline parts, read by the mesh pipeline.
#include "render/screen_vertex.h"

#include "core/display_description.h"

float clipLeft = 0.0f;
float clipTop = 0.0f;
float clipRight = 0.0f;
float clipBottom = 0.0f;
float nearZ = 0.0f;
RenderMode renderMode = RenderMode::filled;

void setDefaultClipWindow()
{
    clipLeft = 2.0f;
    clipTop = 2.0f;
    clipRight = static_cast<float>(screenWidth - 2);
    clipBottom = static_cast<float>(screenHeight - 2);
    nearZ = 5.0f;
}
