// The render settings the pipeline reads while it draws.
#include "render/screen_vertex.h"

#include "core/display_description.h"

RenderSettings renderSettings;

void setDefaultClipWindow(RenderSettings* settings)
{
    const int32_t margin = scaledLength(2);
    settings->clipLeft = static_cast<float>(margin);
    settings->clipTop = static_cast<float>(margin);
    // Glow sprites and visibility counts include the right and bottom bounds, so the margin must
    // stay at least 1: column screenWidth is already the next row's first pixel.
    settings->clipRight = static_cast<float>(screenWidth - margin);
    settings->clipBottom = static_cast<float>(screenHeight - margin);
    settings->nearZ = 5.0f;
}
