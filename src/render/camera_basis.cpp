// The camera basis of the frame being drawn.
#include "render/camera_basis.h"

CameraBasis cameraBasis = {};
