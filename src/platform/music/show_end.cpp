// The show's end position: the show's own timing, handed to the platform once at start-up.
#include "platform/music/show_end.h"
#include "platform/music/show_length.h"

int32_t platformShowEnd = 0;

void platformSetShowEnd(int32_t lastPosition) { platformShowEnd = lastPosition; }

void platformSetShowFade(int32_t firstPosition, int32_t ticks) { showLengthSetFade(firstPosition, ticks); }
