// The per-frame update and drawing of one scene.
#pragma once
#include "core/scene_format.h"
#include "render/screen_vertex.h"

// Moves the scene to time and draws it with settings (which become the pipeline's renderSettings).
void drawScene(Scene* scene, float time, const RenderSettings& settings = renderSettings);
// The same update of camera, objects and lights as drawScene, with nothing drawn: for frames
// whose pixels no later picture can show.
void updateScene(Scene* scene, float time);
