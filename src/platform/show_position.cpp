// The fast-forward behind --from, the position keys and --loop (see show_position.h).
#include "platform/show_position.h"

#include <cstdio>

#include "platform/music_backend.h"
#include "platform/options.h"
#include "platform/run_backend.h"
#include "platform/show_length.h"
#include "platform/viewer.h"

namespace {
// Past every part's end: the song position reported while the show is wound up for a restart.
constexpr int32_t beyondTheShow = 0x7FFF;
constexpr int badUsage = 2;

struct ShowPosition {
    bool seeking = false;         // frames are hidden until the clock reaches the target
    bool restartPending = false;  // the parts are ending so the show can start again
    bool realTimeHeld = false;    // the audio device is paused, the stepped clock plays
    int32_t targetPosition = 0;
    int32_t targetRow = 0;
    int32_t lastPosition = 0;  // the player's position and row at the last clock read
    int32_t lastRow = 0;
    const char* partName = "";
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
    viewerShowPosition();
}

bool reached(const KitPlayInfo& info)
{
    return info.songPosition > show.targetPosition ||
           (info.songPosition == show.targetPosition && info.row >= show.targetRow);
}
}  // namespace

void seekTo(int32_t position, int32_t row)
{
    show.seeking = true;
    show.targetPosition = position;
    show.targetRow = row;
    holdRealTime();
}

void seekRestartTo(int32_t position, int32_t row)
{
    seekTo(position, row);
    show.restartPending = true;
}

bool seekHidesFrames() { return show.seeking; }

void seekNoteClock(KitPlayInfo* info)
{
    show.lastPosition = info->songPosition;
    show.lastRow = info->row;
    if (show.restartPending) {
        info->songPosition = beyondTheShow;
        return;
    }
    if (!show.seeking || !reached(*info)) return;
    show.seeking = false;
    releaseRealTime();
}

void seekCheckTarget(int32_t orderCount, const char* fileName)
{
    if (!show.seeking) return;
    // Past the show's last clock read nothing would be shown: the run would end at once.
    const ShowLength* length = showLengthWait();
    if (length == nullptr) {
        if (show.targetPosition < orderCount) return;
        std::fprintf(stderr, "glimmora: --from %d is beyond the music: %s has order positions 0 to %d\n",
                     show.targetPosition, fileName, orderCount - 1);
        platformExit(badUsage);
    }
    const bool past = show.targetPosition > length->endPosition ||
                      (show.targetPosition == length->endPosition && show.targetRow > length->endRow);
    if (!past) return;
    std::fprintf(stderr, "glimmora: --from %d:%d is past the show's end: the show ends at %d:%02d%s%s%s\n",
                 show.targetPosition, show.targetRow, length->endPosition, length->endRow,
                 length->moduleEndsFirst ? ", where the music of " : "", length->moduleEndsFirst ? fileName : "", length->moduleEndsFirst ? " ends" : "");
    platformExit(badUsage);
}

bool platformShowAgain()
{
    if (show.restartPending) {
        show.restartPending = false;  // the fast-forward to the target follows the restart
        return true;
    }
    if (!platformOptions.loop) return false;
    // Target 0:0 is reached at the first clock read; until then the restart is not shown.
    seekTo(0, 0);
    return true;
}

void seekNextPosition()
{
    const int32_t next = (show.seeking ? show.targetPosition : show.lastPosition) + 1;
    if (next > lastFromPosition || next >= musicOrderCount()) return;
    if (show.restartPending) {
        show.targetPosition = next;
        show.targetRow = 0;
        return;
    }
    seekTo(next, 0);
}

void seekPreviousPosition()
{
    const int32_t from = show.seeking ? show.targetPosition : show.lastPosition;
    seekRestartTo(from > 0 ? from - 1 : 0, 0);
}

void seekJumpTo(int32_t position)
{
    const int32_t from = show.seeking ? show.targetPosition : show.lastPosition;
    if (show.restartPending || position <= from) {
        seekRestartTo(position, 0);
        return;
    }
    seekTo(position, 0);
}

void seekCurrent(int32_t* position, int32_t* row, const char** part)
{
    if (position != nullptr) *position = show.lastPosition;
    if (row != nullptr) *row = show.lastRow;
    if (part != nullptr) *part = show.partName;
}

int32_t seekTargetPosition() { return show.targetPosition; }

void seekNoteBeginPart(const char* name) { show.partName = name; }
