// Fixture of the layer check: a lowest-layer header that includes only its own layer.
#pragma once
#include "core/capacities.h"
