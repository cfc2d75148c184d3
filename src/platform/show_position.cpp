// The fast-forward behind --from, the position keys and --loop (see show_position.h).
#include "platform/show_position.h"

#include <cstdio>

#include "platform/music_backend.h"
#include "platform/options.h"
#include "platform/printable_name.h"
#include "platform/run_backend.h"
#include "platform/window.h"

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
    int32_t lastPosition = 0;  // the player's position at the last clock read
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
    char line[64];
    std::snprintf(line, sizeof line, "%s  position %d", show.partName, show.lastPosition);
    windowShowLine(line);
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
    if (!show.seeking || show.targetPosition < orderCount) return;
    std::fprintf(stderr, "glimmora: --from %d is beyond the music: %s has order positions 0 to %d\n",
                 show.targetPosition, printableName(fileName), orderCount - 1);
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

void seekNoteBeginPart(const char* name) { show.partName = name; }
