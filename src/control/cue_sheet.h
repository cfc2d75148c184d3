// The show's cue sheet: its parts in order, the order position each one ends at, the rows the
// picture follows the music on, and the position at which the show ends. The parts read their
// timing from here; tools/compose writes the music to it and scripts/measure-music reads it.
#pragma once
#include <cstdint>

// A row the picture follows the music on: from position:row on, `what` happens. leastRiseDb is
// what the music does there: the least rise in level (RMS of the 0.28 s after the row against the
// 0.28 s before) that scripts/measure-music checks; 0 where the music need not rise.
struct SyncRow {
    int32_t position;
    int32_t row;
    const char* what;
    double leastRiseDb;
};

constexpr SyncRow creditsShown{2, 0, "the credits", 0.0};
constexpr SyncRow creditsGone{4, 0, "the credits end", 0.0};
constexpr SyncRow flightStarts{6, 0, "the flight and the beat start", 6.0};
constexpr SyncRow windowPulse{9, 0, "the hit: the window pulses open, edge lines from here", 6.0};
constexpr SyncRow letterboxCloses{14, 47, "the letterbox closes", 0.0};
constexpr SyncRow interferenceStarts{15, 0, "the interference groove after the break", 6.0};
constexpr SyncRow wordsGone{17, 0, "the words end; flashes to the background on every 32nd row", 4.0};
constexpr SyncRow secondFlash{17, 32, "flash to the background", 4.0};
constexpr SyncRow thirdFlash{18, 0, "flash to the background", 4.0};
constexpr SyncRow fourthFlash{18, 32, "flash to the background", 4.0};
constexpr SyncRow finaleStarts{19, 0, "the finale", 6.0};
constexpr SyncRow trailGone{21, 0, "the trail ends and the edge lines begin", 0.0};
constexpr SyncRow edgesGone{23, 31, "the edge lines end", 6.0};
constexpr SyncRow textsShown{25, 0, "the texts", 0.0};
constexpr SyncRow fadeStarts{26, 0, "the fade to black", 0.0};
constexpr SyncRow showEnds{28, 0, "the last chord: the show ends", 0.0};
// The interference's flashes come on every flashRowPeriod-th row (for two rows) between
// wordsGone and finaleStarts.
constexpr int32_t flashRowPeriod = 32;

constexpr SyncRow showSyncRows[] = {
    creditsShown, creditsGone, flightStarts, windowPulse, letterboxCloses, interferenceStarts, wordsGone,  secondFlash,
    thirdFlash,   fourthFlash, finaleStarts, trailGone,   edgesGone,       textsShown,         fadeStarts, showEnds,
};

// True from the sync row on (at a clock read's position and row).
constexpr bool reached(const SyncRow& cue, int32_t position, int32_t row)
{
    return position > cue.position || (position == cue.position && row >= cue.row);
}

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

// The opening halves its previous frame; the finale's trail averages its frames until trailGone.
constexpr PartCue showCues[showPartCount] = {
    {"opening", flightStarts.position, flightStarts.position, false},
    {"flight", interferenceStarts.position, 0, false},
    {"interference", finaleStarts.position, 0, true},
    {"finale", showEnds.position, trailGone.position, false},
};

// The order position at which the show ends (the finale stops there if its fade has not ended
// it), and so the number of order positions a module needs to reach the end.
constexpr int32_t showEndPosition = showCues[finaleCue].endPosition;
constexpr int32_t showOrderCount = showEndPosition + 1;
