// The viewer's controls (see viewer.h).
#include "platform/run/viewer.h"

#include <cstdio>
#include <cstdlib>

#include "platform/machine/audio_device.h"
#include "platform/machine/platform_options.h"
#include "platform/machine/window.h"
#include "platform/music/music_backend.h"
#include "platform/music/show_end.h"
#include "platform/music/show_length.h"
#include "platform/run/show_position.h"
#include "platform/run/settings_file.h"
#include "platform/run/show_steps.h"

namespace {
// Holds one volume-and-mute state for the whole program and carries each change of it to the audio
// device, the settings file and a note in the window. Jump requests are held to the positions the
// show plays and passed on to the seek functions. The time and position texts are built from the
// heard clock and the seek state, then gathered into one status for the window's overlay. Loading
// comes before the first volume change: it fills the path without which nothing is kept.
struct Viewer {
    ViewerSettings settings;
    char settingsPath[4200] = {};  // empty: no file to keep them in (a stepped run, no home)
    bool settingsProblemTold = false;
};

Viewer viewer;

// Mute is only a gain of 0: volumePercent stays as it was, so unmuting brings the same volume
// back.
void applyGain() { audioDeviceSetGain(viewer.settings.muted ? 0 : viewer.settings.volumePercent); }

// The volume as it is now is kept for the next run; a file that cannot be written is told once.
void keepSettings()
{
    if (viewer.settingsPath[0] == '\0') return;
    char problem[256];
    // The write comes first in the condition, so every change is tried again even after a failure;
    // only the message is held back.
    if (writeSettings(viewer.settingsPath, viewer.settings, problem, sizeof problem) || viewer.settingsProblemTold)
        return;
    viewer.settingsProblemTold = true;
    std::fprintf(stderr, "glimmora: cannot keep the volume in %s: %s\n", viewer.settingsPath, problem);
}

void applyVolume()
{
    applyGain();
    keepSettings();
    char note[32];
    if (viewer.settings.muted)
        std::snprintf(note, sizeof note, "muted");
    else
        std::snprintf(note, sizeof note, "volume %d%%", viewer.settings.volumePercent);
    windowShowNote(note);
}

void writeMinutes(char* text, size_t size, int64_t ticks)
{
    // 60 ticks make a second and the rest is cut off: 5430 ticks are 90 whole seconds, written
    // "1:30".
    const int64_t seconds = ticks / 60;
    std::snprintf(text, size, "%lld:%02lld", static_cast<long long>(seconds / 60),
                  static_cast<long long>(seconds % 60));
}
}  // namespace

void viewerLoadSettings()
{
    if (platformOptions.stepped) return;  // a capture is the same on every machine
    if (settingsPath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"), viewer.settingsPath,
                     sizeof viewer.settingsPath)) {
        char problem[256];
        if (readSettings(viewer.settingsPath, &viewer.settings, problem, sizeof problem) == SettingsRead::damaged)
            std::fprintf(stderr, "glimmora: %s is ignored (%s); the volume starts at 100%%\n", viewer.settingsPath,
                         problem);
    }
    // Applied after the file is read, so the option wins over the kept volume, and it also ends a
    // kept mute. A negative value leaves the settings alone.
    if (platformOptions.volumePercent >= 0) {
        viewer.settings.volumePercent = platformOptions.volumePercent;
        viewer.settings.muted = false;
    }
    // Sets the gain alone: nothing is written to the file and no note appears until the volume or
    // mute is changed.
    applyGain();
}

void viewerChangeVolume(int32_t tenths)
{
    // In steps of a tenth; a volume between them (from --volume) goes to the next step first.
    const int32_t now = viewer.settings.volumePercent;
    // Going up rounds down to a tenth first, going down rounds up, so no step is skipped: 45 goes
    // to (4 + 1) * 10 = 50 or to (5 - 1) * 10 = 40, while 50 goes down to 40.
    int32_t volume = tenths > 0 ? (now / 10 + tenths) * 10 : ((now + 9) / 10 + tenths) * 10;
    viewer.settings.volumePercent = volume < 0 ? 0 : volume > 100 ? 100 : volume;
    // A volume change ends the mute, even when the volume is already at its limit.
    viewer.settings.muted = false;
    applyVolume();
}

void viewerToggleMute()
{
    viewer.settings.muted = !viewer.settings.muted;
    applyVolume();
}

int32_t viewerLastPosition()
{
    const ShowLength* length = showLengthIfKnown();
    int32_t last = length != nullptr ? length->lastPosition : platformShowEnd;
    // Positions count from 0, so a module of 40 orders ends at 39 at the latest. A count of 0 sets
    // no limit.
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
    // Room for two times of up to 47 characters with " / " between them.
    char time[112];
    viewerTimeText(time, sizeof time);
    std::snprintf(text, size, "%s  position %d row %d  %s", part, position, row, time);
}

void viewerShowPosition()
{
    // The status is refreshed first, so that the window has the present position when the line is
    // asked for.
    viewerNoteStatus();
    windowShowPositionLine();
}

void viewerNoteStatus()
{
    // Zeroed, so the entries past partCount stay empty.
    WindowOverlayStatus status{};
    viewerTimeText(status.time, sizeof status.time);
    viewerPositionText(status.positionLine, sizeof status.positionLine);
    status.position = viewerPosition();
    status.lastPosition = viewerLastPosition();
    status.jumpTarget = seekTargetPosition();
    static_assert(platformPartCapacity <= 8, "the overlay's status holds eight parts");
    status.partCount = platformPartCount;
    for (int32_t i = 0; i < platformPartCount; ++i) {
        status.partNames[i] = platformPartNames[i];
        status.partStarts[i] = platformPartStarts[i];
    }
    windowSetOverlayStatus(status);
}
