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
    const int32_t margin = scaledLength(2);
    clipLeft = static_cast<float>(margin);
    clipTop = static_cast<float>(margin);
    clipRight = static_cast<float>(screenWidth - margin);
    clipBottom = static_cast<float>(screenHeight - margin);
    nearZ = 5.0f;
}
