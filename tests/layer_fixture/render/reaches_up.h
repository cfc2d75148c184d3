// Fixture of the layer check: a lower layer that reaches up.
#pragma once
#include "core/arena.h"
#include "scene/camera.h"
