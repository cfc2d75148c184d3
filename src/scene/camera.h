// Camera sampling, the camera basis (render keeps it) and object placement.
#pragma once
#include "core/scene_format.h"
#include "render/camera_basis.h"

void sampleCamera(SceneCamera* camera, float time);
void computeCameraBasis(const SceneCamera* camera);
void buildPlacement(PlacementMatrix* matrix, const float position[3], const float rotation[4], const float scale[3]);
void setPlacementTranslation(PlacementMatrix* matrix, const float position[3]);
