// "sonora": the piece, position by position, and the module that holds it.
#pragma once

#include "xm_module.h"

inline constexpr int songPositions = 29;

xm::Module composeSonora();
