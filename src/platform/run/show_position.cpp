// The fast-forward and the jumps behind --from, the position keys and --loop (see show_position.h).
#include "platform/run/show_position.h"

#include <cstdio>

#include "platform/machine/startup_log.h"
#include "platform/machine/window.h"
#include "platform/music/audio_stream.h"
#include "platform/music/music_backend.h"
#include "platform/music/music_kit.h"
#include "platform/music/printable_name.h"
#include "platform/music/show_end.h"
#include "platform/music/show_length.h"
#include "platform/run/hidden_frames.h"
#include "platform/run/program.h"
#include "platform/run/run_backend.h"
#include "platform/run/show_steps.h"
#include "platform/run/stepped_clock.h"

namespace {
constexpr int badUsage = 2;

struct ShowPosition {
    bool realTimeHeld = false;  // the audio device is paused, the stepped clock plays
    int32_t targetPosition = 0;
    int32_t targetRow = 0;
    const char* partName = "";
    // A jump back lands between two clock reads: until the next one, this is where the show is.
    int32_t landedAt = 0;
    int64_t readsAtLanding = -1;
};

ShowPosition show;

// The stream goes to the stepped clock while the frames are hidden; before the music kit has
// started, the timer synchronisation sees the seek and arms the stepped clock itself.
void holdRealTime()
{
    if (show.realTimeHeld) return;
    show.realTimeHeld = runBackend().holdRealTime();
}

void releaseRealTime()
{
    if (!show.realTimeHeld) return;
    show.realTimeHeld = false;
    runBackend().resumeRealTime();
    windowShowPositionLine();
}

bool reached(int32_t position, int32_t row)
{
    return position > show.targetPosition || (position == show.targetPosition && row >= show.targetRow);
}

int32_t currentPosition()
{
    if (seekHidesFrames()) return show.targetPosition;
    if (musicClockReadCount() == show.readsAtLanding) return show.landedAt;
    return musicLastSongPosition();
}
}  // namespace

void seekTo(int32_t position, int32_t row)
{
    setFramesHidden(true);
    show.targetPosition = position;
    show.targetRow = row;
    // The music up to the position before the target is rendered unheard: muted, it runs faster.
    audioStreamQuietUntil(position - 1);
    holdRealTime();
}

bool platformFramesHidden(int32_t* target)
{
    *target = show.targetPosition;
    return seekHidesFrames();
}

void seekNoteClock(const KitPlayInfo& info)
{
    if (!seekHidesFrames() || !reached(info.songPosition, info.row)) return;
    setFramesHidden(false);
    releaseRealTime();
    startupLogStep("fast-forward done");
}

void seekCheckTarget(int32_t orderCount, const char* fileName)
{
    if (!seekHidesFrames()) return;
    if (show.targetPosition >= orderCount) {
        std::fprintf(stderr, "glimmora: --from %d is beyond the music: %s has order positions 0 to %d\n",
                     show.targetPosition, printableName(fileName), orderCount - 1);
        platformExit(badUsage);
    }
    // Past the show's last clock read nothing would be shown: the run would end at once.
    const ShowLength* length = showLengthWait();
    if (length == nullptr) return;
    const bool past = show.targetPosition > length->endPosition ||
                      (show.targetPosition == length->endPosition && show.targetRow > length->endRow);
    if (!past) return;
    std::fprintf(stderr, "glimmora: --from %d:%d is past the show's end: the show ends at %d:%02d%s%s%s\n",
                 show.targetPosition, show.targetRow, length->endPosition, length->endRow,
                 length->moduleEndsFirst ? ", where the music of " : "",
                 length->moduleEndsFirst ? printableName(fileName) : "", length->moduleEndsFirst ? " ends" : "");
    platformExit(badUsage);
}

void seekNextPosition()
{
    const int32_t next = currentPosition() + 1;
    if (next > platformShowEnd || next >= musicOrderCount()) return;
    seekTo(next, 0);
}

void seekPreviousPosition(const ShowSteps& steps)
{
    const int32_t from = currentPosition();
    seekBackTo(from > 0 ? from - 1 : 0, steps);
}

void seekBackTo(int32_t position, const ShowSteps& steps)
{
    seekTo(position, 0);
    ShowRewindPoint at{};
    if (!steps.rewind(position, 0, &at)) {
        // No saved state fits: the show from its start, fast-forwarded to the target.
        steps.restart();
        return;
    }
    // The music to the saved tick, unheard and unwritten; the frames a replay would have
    // presented keep their indices.
    musicStepFrame(at.tick);
    show.landedAt = at.songPosition;
    show.readsAtLanding = musicClockReadCount();
    runBackend().framesSkipped(at.framesPresented);
    // The saved read stands for the one a replay would have made: it ends the jump at the target.
    runBackend().noteRenderedClock(KitPlayInfo{at.songPosition, 0, at.patternRow, -1});
}

void seekRestart(const ShowSteps& steps)
{
    steps.restart();
    // Target 0:0 is reached at the first clock read; until then the restart is not shown.
    seekTo(0, 0);
}

void seekJumpTo(int32_t position, const ShowSteps& steps)
{
    if (position <= currentPosition()) {
        seekBackTo(position, steps);
        return;
    }
    seekTo(position, 0);
}

void seekCurrent(int32_t* position, int32_t* row, const char** part)
{
    const bool landed = !seekHidesFrames() && musicClockReadCount() == show.readsAtLanding;
    if (position != nullptr) *position = currentPosition();
    if (row != nullptr) *row = seekHidesFrames() || landed ? 0 : musicLastPatternRow();
    if (part != nullptr) *part = show.partName;
}

int32_t seekTargetPosition() { return show.targetPosition; }

void seekNoteBeginPart(const char* name) { show.partName = name; }
