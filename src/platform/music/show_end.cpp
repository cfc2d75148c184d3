// The show's end position: the show's own timing, handed to the platform once at start-up.
#include "platform/music/show_end.h"
#include "platform/music/show_length.h"

// Plain globals that the setters below fill and other code reads directly; only the fade is passed
// on, to the length scan.
int32_t platformShowEnd = 0;

void platformSetShowEnd(int32_t lastPosition) { platformShowEnd = lastPosition; }

int32_t platformPartCount = 0;
const char* platformPartNames[platformPartCapacity] = {};
int32_t platformPartStarts[platformPartCapacity] = {};

void platformSetShowParts(const char* const* names, const int32_t* firstPositions, int32_t count)
{
    // Parts beyond the capacity are dropped: of 10, the first 8 stay. The names are kept as
    // pointers, so their strings must stay alive.
    platformPartCount = count < platformPartCapacity ? count : platformPartCapacity;
    for (int32_t i = 0; i < platformPartCount; ++i) {
        platformPartNames[i] = names[i];
        platformPartStarts[i] = firstPositions[i];
    }
}

void platformSetShowFade(int32_t firstPosition, int32_t ticks) { showLengthSetFade(firstPosition, ticks); }
