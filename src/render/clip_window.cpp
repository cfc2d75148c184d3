// The render settings the pipeline reads while it draws.
#include "render/screen_vertex.h"

#include "core/display_description.h"

RenderSettings renderSettings;

void setDefaultClipWindow(RenderSettings* settings)
{
    settings->clipLeft = 2.0f;
    settings->clipTop = 2.0f;
    settings->clipRight = static_cast<float>(screenWidth - 2);
    settings->clipBottom = static_cast<float>(screenHeight - 2);
    settings->nearZ = 5.0f;
}
