// The per-frame update and drawing of one scene.
#pragma once
#include "core/scene_format.h"

void drawScene(Scene* scene, float time);
