// The show's cue sheet: its parts in order, the order position each one ends at, the rows the
// picture follows the music on, and the position at which the show ends. The parts read their
// timing from here; tools/compose writes the music to it and scripts/measure-music reads it.
#pragma once
#include <cstdint>

struct PartCue {
    const char* name;
    // The part ends at the first clock read at or past this order position.
    int32_t endPosition;
    // A hidden frame of the part must be drawn when the target of a fast-forward lies before
    // this position: up to there its pixels reach later frames (0: every frame starts afresh).
    int32_t pixelsCarryUntil;
    // The part presents each frame after its clock read (the others read after presenting).
    bool presentsAfterRead;
};

constexpr int32_t openingCue = 0;
constexpr int32_t flightCue = 1;
constexpr int32_t interferenceCue = 2;
constexpr int32_t finaleCue = 3;
constexpr int32_t showPartCount = 4;

// The opening halves its previous frame; the finale's trail averages its frames up to position 20.
constexpr PartCue showCues[showPartCount] = {
    {"opening", 6, 6, false},
    {"flight", 15, 0, false},
    {"interference", 19, 0, true},
    {"finale", 28, 21, false},
};

// The order position at which the show ends (the finale stops there if its fade has not ended
// it), and so the number of order positions a module needs to reach the end.
constexpr int32_t showEndPosition = showCues[finaleCue].endPosition;
constexpr int32_t showOrderCount = showEndPosition + 1;
