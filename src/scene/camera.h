// The camera basis and object placement shared by the mesh pipeline and the lights.
#pragma once
#include "scene/scene_format.h"

struct CameraBasis {
    float right[3];
    float down[3];
    float forward[3];
};
extern CameraBasis cameraBasis;

void sampleCamera(SceneCamera* camera, float time);
void computeCameraBasis(const SceneCamera* camera);
void buildPlacement(PlacementMatrix* matrix, const float position[3], const float rotation[4],
                    const float scale[3]);
void setPlacementTranslation(PlacementMatrix* matrix, const float position[3]);
