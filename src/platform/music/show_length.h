// Where the show really ends with the module at hand: the finale fades out a fixed number of ticks
// after the music reaches the fade's first position, unless the module ends (or goes back to an
// earlier position) first. Found by running the module's sequence alone, muted, in 1/60 s ticks
// exactly as the music stream cuts them, so its positions and rows are those the show reads.
#pragma once
#include <cstddef>
#include <cstdint>

struct ShowLength {
    int32_t endPosition;  // the song position and row of the show's last clock read
    int32_t endRow;
    int64_t endTick;       // 1/60 s ticks from the start to that read
    bool moduleEndsFirst;  // the module ends (or loops back) before the fade is over
    int32_t lastPosition;  // the last song position the show plays
};

// From the show at start-up (platformSetShowEnd): the fade starts at the first clock read at
// fadePosition or later and ends the show fadeTicks reads after.
void showLengthSetFade(int32_t fadePosition, int32_t fadeTicks);
// Starts finding the length of the module in bytes (copied); in the background where there are
// threads, since only the overlay and --from need it.
void showLengthBegin(const uint8_t* bytes, size_t size);
// The length, waiting for it if need be; null when no module was given or the scan failed.
const ShowLength* showLengthWait();
// The length when it is known already, else null (never waits).
const ShowLength* showLengthIfKnown();
// The scan itself, for tests: the length of a module loaded from bytes.
bool showLengthOf(const uint8_t* bytes, size_t size, int32_t fadePosition, int32_t fadeTicks, ShowLength* length);
