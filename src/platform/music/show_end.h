// The show's own timing, handed to the platform once at start-up: its end position and its fade.
#pragma once
#include <cstdint>

// The order position at which the show ends, given by the show before its music starts: the
// music kit warns about a module with fewer positions, and video progress runs up to it.
void platformSetShowEnd(int32_t lastPosition);
// How the show fades out at its end: from the first clock read at song position firstPosition or
// later, it ends after ticks reads one tick apart (the real end, checked against --from and shown
// as the show's total time).
void platformSetShowFade(int32_t firstPosition, int32_t ticks);

// Where the show's parts begin: their names and first order positions, in order, given by the
// show before its music starts (the control bar marks them on its position bar).
constexpr int32_t platformPartCapacity = 8;
void platformSetShowParts(const char* const* names, const int32_t* firstPositions, int32_t count);
extern int32_t platformPartCount;
extern const char* platformPartNames[platformPartCapacity];
extern int32_t platformPartStarts[platformPartCapacity];

// The end position as the show gave it (platformSetShowEnd); 0 until then.
extern int32_t platformShowEnd;
