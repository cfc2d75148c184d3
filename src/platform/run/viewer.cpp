// The viewer's controls (see viewer.h).
#include "platform/run/viewer.h"

#include <cstdio>

#include "platform/machine/audio_device.h"
#include "platform/machine/platform_options.h"
#include "platform/machine/window.h"
#include "platform/music/music_backend.h"
#include "platform/music/show_end.h"
#include "platform/music/show_length.h"
#include "platform/run/show_position.h"
#include "platform/run/show_steps.h"

namespace {
// Turns the viewer's requests into calls on the audio device, the seek functions and the window.
// Volume and mute are the only state kept here; positions and times are read afresh on each call.
// Both volume controls change that state and then go through applyVolume, and both fixed jumps go
// through viewerJumpTo, which clamps the target. viewerNoteStatus gathers the texts and positions
// into one status for the window.
struct Viewer {
    int32_t volumeTenths = 10;
    bool muted = false;
};

Viewer viewer;

void applyVolume()
{
    // The gain is a percentage: 7 tenths give 70. Mute sends 0 but leaves volumeTenths alone, so
    // unmuting brings the 70 back.
    audioDeviceSetGain(viewer.muted ? 0 : viewer.volumeTenths * 10);
    char note[32];
    if (viewer.muted)
        std::snprintf(note, sizeof note, "muted");
    else
        std::snprintf(note, sizeof note, "volume %d%%", viewer.volumeTenths * 10);
    windowShowNote(note);
}

void writeMinutes(char* text, size_t size, int64_t ticks)
{
    // At 60 ticks a second, 4,530 ticks make 75 whole seconds, written as 1:15.
    const int64_t seconds = ticks / 60;
    std::snprintf(text, size, "%lld:%02lld", static_cast<long long>(seconds / 60),
                  static_cast<long long>(seconds % 60));
}
}  // namespace

void viewerChangeVolume(int32_t tenths)
{
    const int32_t volume = viewer.volumeTenths + tenths;
    // A step of 3 from 9 tenths gives 12 and is held at 10.
    viewer.volumeTenths = volume < 0 ? 0 : volume > 10 ? 10 : volume;
    viewer.muted = false;
    applyVolume();
}

void viewerToggleMute()
{
    viewer.muted = !viewer.muted;
    applyVolume();
}

int32_t viewerLastPosition()
{
    const ShowLength* length = showLengthIfKnown();
    int32_t last = length != nullptr ? length->lastPosition : platformShowEnd;
    // Positions count from 0, so 40 orders cap the result at 39. With a count of 0 the cap is
    // skipped, as it would give -1.
    if (musicOrderCount() > 0 && last > musicOrderCount() - 1) last = musicOrderCount() - 1;
    return last;
}

void viewerJumpTo(int32_t position, const ShowSteps& steps)
{
    if (position < 0) position = 0;
    if (position > viewerLastPosition()) position = viewerLastPosition();
    seekJumpTo(position, steps);
}

void viewerJumpToStart(const ShowSteps& steps) { viewerJumpTo(0, steps); }

void viewerJumpToEnd(const ShowSteps& steps) { viewerJumpTo(viewerLastPosition(), steps); }

int32_t viewerPosition()
{
    int32_t position = 0, row = 0;
    seekCurrent(&position, &row, nullptr);
    return position;
}

void viewerTimeText(char* text, size_t size)
{
    int64_t ticks = 0, heardFrame = 0;
    musicHeardClock(&ticks, &heardFrame);
    char now[48];
    writeMinutes(now, sizeof now, ticks);
    const ShowLength* length = showLengthIfKnown();
    if (length == nullptr) {
        std::snprintf(text, size, "%s", now);
        return;
    }
    char total[48];
    writeMinutes(total, sizeof total, length->endTick);
    std::snprintf(text, size, "%s / %s", now, total);
}

void viewerPositionText(char* text, size_t size)
{
    int32_t position = 0, row = 0;
    const char* part = "";
    seekCurrent(&position, &row, &part);
    char time[112];
    viewerTimeText(time, sizeof time);
    std::snprintf(text, size, "%s  position %d row %d  %s", part, position, row, time);
}

void viewerShowPosition()
{
    // The status goes first, so the window has the present text when told to show the line.
    viewerNoteStatus();
    windowShowPositionLine();
}

void viewerNoteStatus()
{
    WindowOverlayStatus status{};
    viewerTimeText(status.time, sizeof status.time);
    viewerPositionText(status.positionLine, sizeof status.positionLine);
    status.position = viewerPosition();
    status.lastPosition = viewerLastPosition();
    status.jumpTarget = seekTargetPosition();
    windowSetOverlayStatus(status);
}
