// The music clock: starts and stops the music kit, counts display refreshes and turns them into
// the show's elapsed time, and snapshots the player's song position and pattern row.
#include "control/music_clock.h"

#include <cstdio>

#include "control/show_state.h"
#include "core/arithmetic.h"
#include "platform/machine/keyboard.h"
#include "platform/music/music_kit.h"
#include "platform/run/program.h"

int32_t& songPosition = showState.clock.songPosition;
int32_t& patternRow = showState.clock.patternRow;
std::atomic<int32_t> refreshCount{0};

namespace {
constexpr int escapeKey = 27;
constexpr int kitFailureExitCode = 255;

// The kit's handles and the measured refresh period, kept from musicStart to musicStop.
struct MusicHandles {
    void* module = nullptr;
    void* play = nullptr;
    int32_t refreshPeriod = 0;
};

MusicHandles music;
bool escapeWasRead = false;
int32_t refreshesAtLastRead = 0;

constexpr const char* kitErrorTexts[] = {
    "OK",
    "Undefined error",
    "Out of memory",
    "Heap corrupted",
    "Invalid memory block",
    "Out of EMS memory",
    "EMS memory heap corrupted",
    "Invalid EMS memory block",
    "Expanded Memory Manager failure",
    "Out of soundcard memory",
    "Soundcard memory heap corrupted",
    "Invalid soundcard memory block",
    "Out of sample handles",
    "Unable to open file",
    "Unable to read file",
    "Invalid module file",
    "Invalid instrument in module",
    "Invalid pattern data in module",
    "Invalid channel number",
    "Invalid sample handle",
    "Sound Device channels not open",
    "Sound Device hardware failure",
    "Invalid function arguments",
    "File does not exist",
    "Invalid file handle",
    "Access denied",
    "File exists",
    "Too many open files",
    "Disk full",
    "Unexpected end of file",
    "Invalid path",
    "Unable to write file",
    "Unable to lock Virtual DMA buffer",
    "Unable to use Virtual DMA Services",
    "Invalid Virtual DMA Service version",
    "DPMI failure",
    "Invalid segment descriptor",
    "Out of system resources",
    "Invalid device used",
    "Unsupported function used",
    "Device is not available",
    "Device is busy",
    "Unsupported output mode used",
    "Unable to lock memory",
};
constexpr int kitErrorTextCount = static_cast<int>(sizeof kitErrorTexts / sizeof kitErrorTexts[0]);

void checkKit(int code)
{
    if (code != 0) kitErrorExit(code);
}

// Closing the kit, on the way out either way.
void closeKit()
{
    const int code = kitClose();
    if (code != 0) {
        std::fprintf(stderr, "FATAL MIDAS uninitialization failure: %s\n", kitErrorText(code));
        platformExit(kitFailureExitCode);
    }
}
}  // namespace

bool escapeRead() { return escapeWasRead; }

int32_t refreshesAtClockRead() { return refreshesAtLastRead; }

void refreshTick() { refreshCount.fetch_add(1); }

int32_t elapsedFromRefreshes(int32_t refreshes)
{
    // (count x 65536) x (the double nearest 1/60), each product a double, then truncated.
    return truncToInt(((double)refreshes * 65536.0) * 0.016666666666666666);
}

int32_t elapsedFromHeardFrames(int64_t frames)
{
    // Whole 1/65,536 s of 44,100 frames a second, truncated.
    return static_cast<int32_t>(frames * 65536 / 44100);
}

const char* kitErrorText(int code)
{
    if (code < 0 || code >= kitErrorTextCount) return kitErrorTexts[1];
    return kitErrorTexts[code];
}

void kitErrorExit(int code)
{
    closeKit();
    std::fprintf(stderr, "MIDAS Error: %s\n", kitErrorText(code));
    platformExit(kitFailureExitCode);
}

void musicStart(const char* fileName)
{
    checkKit(kitConfigDefaults());
    checkKit(kitDetectDevice());
    checkKit(kitMeasureRefresh(&music.refreshPeriod));
    checkKit(kitInit());
    checkKit(kitLoadModule(fileName, 1, nullptr, &music.module));
    checkKit(kitSyncTimer(music.refreshPeriod, refreshTick, nullptr, nullptr));
    checkKit(kitPlayModule(music.module, 0, &music.play));
}

void musicStop()
{
    kitStopModule(music.module);
    checkKit(kitFreeModule(music.module));
    closeKit();
}

void musicRestart()
{
    checkKit(kitRestartModule(music.play));
    refreshCount.store(0);
}

void readClock(int32_t* elapsed)
{
    if (keyboardKeyWaiting() && keyboardReadChar() == escapeKey) escapeWasRead = true;
    if (escapeWasRead) {
        // The show ends at this read: the clock is not asked again.
        *elapsed = showState.clock.previousElapsed;
        return;
    }
    // In real time the query brings the refresh count up to the tick being heard, so it goes first;
    // the elapsed time then comes from the heard sample itself, a new value at any display rate.
    KitPlayInfo* info = nullptr;
    checkKit(kitGetInfo(music.play, &info));
    *elapsed = info->heardFrame >= 0 ? elapsedFromHeardFrames(info->heardFrame)
                                     : elapsedFromRefreshes(refreshCount.load());
    songPosition = info->songPosition;
    patternRow = info->row;
    refreshesAtLastRead = refreshCount.load();
}
