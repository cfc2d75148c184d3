// "sonora": the piece, position by position, and the module that holds it.
#pragma once

#include "control/cue_sheet.h"
#include "xm_module.h"

// One order position more than the show's end: the finale's last chord is played at the end.
inline constexpr int songPositions = showOrderCount;

xm::Module composeSonora();
