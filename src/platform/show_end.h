// The show's end position as the show gave it (platformSetShowEnd); 0 until then.
#pragma once
#include <cstdint>

extern int32_t platformShowEnd;
