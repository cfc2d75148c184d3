// The camera basis the mesh pipeline and the lights draw with: the scene computes it each frame.
#pragma once

struct CameraBasis {
    float right[3];
    float down[3];
    float forward[3];
};
extern CameraBasis cameraBasis;
