// The music kit's operations over libxmp (the player) and the audio stream with its tick sources.
#include <xmp.h>

#include <cstdio>
#include <cstdlib>

#include "platform/audio_device.h"
#include "platform/audio_stream.h"
#include "platform/capture.h"
#include "platform/music_kit_failures.h"
#include "platform/music_kit_file.h"
#include "platform/options.h"
#include "platform/platform.h"
#include "platform/stepped_clock.h"

namespace {
// The show's timeline runs to order position 28.
constexpr int32_t ordersTheShowNeeds = 29;

// stepped follows the option and uses the stepped clock; device and timer both go through the
// audioDevice calls, with timer as the fallback when no device opens.
enum class TickSource { none, device, timer, stepped };

struct ModuleRecord {
    int32_t orderCount;
};

struct PlayRecord {
    int32_t unused;
};

// The addresses of module and play are the handles given to the caller. The flags record how far
// set-up has gone: a player has to exist before a module is loaded, and a module before it is
// played.
struct MusicKit {
    TickSource source = TickSource::none;
    xmp_context player = nullptr;
    bool moduleLoaded = false;
    bool playing = false;
    bool timerRunning = false;
    ModuleRecord module{};
    PlayRecord play{};
    KitPlayInfo info{};
};

MusicKit kit;

int fail(KitFailure failure) { return kitCodeFor(failure); }

// Compares the address without reading through it, so null or a foreign handle is refused, as is
// the right one once kitFreeModule has cleared moduleLoaded.
bool isOurModule(void* module) { return module == &kit.module && kit.moduleLoaded; }
}  // namespace

int kitConfigDefaults()
{
    // Overwriting kit would lose the only pointer to the player context, so whatever is still open
    // is closed first.
    if (kit.source != TickSource::none || kit.player != nullptr) kitClose();
    kit = MusicKit{};
    audioStreamReset();
    return 0;
}

int kitDetectDevice()
{
    if (platformOptions.stepped) {
        kit.source = TickSource::stepped;
        return 0;
    }
    if (audioDeviceOpen()) {
        kit.source = TickSource::device;
        return 0;
    }
    kit.source = TickSource::timer;
    return fail(KitFailure::noAudioDevice);   // 0: the timer plays the music silently
}

int kitMeasureRefresh(int32_t* period)
{
    // The show counts 60 refreshes per second whatever the display does: one refresh is one tick
    // of the music stream, given here in output samples.
    *period = samplesPerTick;
    return 0;
}

int kitInit()
{
    if (kit.player != nullptr) return fail(KitFailure::badHandle);
    kit.player = xmp_create_context();
    if (kit.player == nullptr) return fail(KitFailure::outOfMemory);
    return 0;
}

// Reads the file, checks its layout and passes it to libxmp, each step running only if the one
// before succeeded. The kit holds one module at a time.
int kitLoadModule(const char* fileName, int loadSamples, void* sampleCallback, void** module)
{
    if (kit.player == nullptr || kit.moduleLoaded) return fail(KitFailure::badHandle);
    uint8_t* bytes = nullptr;
    size_t size = 0;
    KitFailure failure = readModuleFile(fileName, &bytes, &size);
    if (failure == KitFailure::none) failure = checkXmLayout(bytes, size);
    if (failure == KitFailure::none) {
        failure = playerFailureFromResult(xmp_load_module_from_memory(kit.player, bytes, static_cast<long>(size)));
    }
    // Reached on failure too: readModuleFile leaves bytes null when it fails, and free accepts
    // null.
    std::free(bytes);
    if (failure != KitFailure::none) return fail(failure);

    xmp_module_info moduleInfo;
    xmp_get_module_info(kit.player, &moduleInfo);
    kit.module.orderCount = moduleInfo.mod->len;
    kit.moduleLoaded = true;
    // Only a warning: a module with 28 positions (0 to 27) lacks position 28 but still loads.
    if (kit.module.orderCount < ordersTheShowNeeds) {
        std::fprintf(stderr,
                     "glimmora: %s has %d order positions, fewer than the %d (0 to %d) the show is timed for; "
                     "the music may loop back before the show ends\n",
                     fileName, kit.module.orderCount, ordersTheShowNeeds, ordersTheShowNeeds - 1);
    }
    *module = &kit.module;
    return 0;
}

// Needs a detected source and the period that kitMeasureRefresh gives. Once it has succeeded,
// further calls are refused until the kit is closed.
int kitSyncTimer(int32_t period, KitCallback perRefresh, KitCallback second, KitCallback third)
{
    if (period != samplesPerTick || kit.source == TickSource::none || kit.timerRunning) {
        return fail(KitFailure::badHandle);
    }
    audioDeviceLock();
    // Installed before the clock starts, so that the first tick already finds it.
    audioStreamSetTickCallback(perRefresh);
    audioDeviceUnlock();
    const bool started = kit.source == TickSource::stepped ? steppedClockArm(platformOptions.ticksPerFrame)
                                                           : audioDeviceStart();
    if (!started) return fail(KitFailure::timerUnavailable);
    kit.timerRunning = true;
    return 0;
}

int kitPlayModule(void* module, int extraChannels, void** play)
{
    if (!isOurModule(module) || kit.playing) return fail(KitFailure::badHandle);
    audioDeviceLock();
    const int result = xmp_start_player(kit.player, audioRate, 0);
    // The stream gets the player only after xmp_start_player has succeeded, since a context that
    // is not started cannot render.
    if (result == 0) audioStreamSetPlayer(kit.player);
    audioDeviceUnlock();
    if (result != 0) return fail(playerFailureFromResult(result));
    kit.playing = true;
    *play = &kit.play;
    return 0;
}

int kitGetInfo(void* play, KitPlayInfo** info)
{
    if (play != &kit.play || !kit.playing) return fail(KitFailure::badHandle);
    const AudioPlayState state =
        kit.source == TickSource::stepped ? audioStreamPlayState() : audioDevicePlayState();
    // The one kit.info is refilled on each call, so pointers from earlier calls show the new
    // values too.
    kit.info = KitPlayInfo{state.songPosition, state.pattern, state.row};
    if (kit.source == TickSource::stepped) {
        captureClockRead(static_cast<int32_t>(audioStreamTicks()), state.songPosition, state.row);
    }
    *info = &kit.info;
    return 0;
}

int kitStopModule(void* module)
{
    if (!isOurModule(module)) return fail(KitFailure::badHandle);
    if (!kit.playing) return 0;
    audioDeviceLock();
    // The stream lets go of the player before xmp_end_player ends playback; in the other order it
    // would still hold a player that can no longer render.
    audioStreamSetPlayer(nullptr);
    xmp_end_player(kit.player);
    audioDeviceUnlock();
    kit.playing = false;
    return 0;
}

// A playing module is refused, so kitStopModule comes first. Afterwards kitLoadModule accepts
// another file.
int kitFreeModule(void* module)
{
    if (!isOurModule(module) || kit.playing) return fail(KitFailure::badHandle);
    xmp_release_module(kit.player);
    kit.moduleLoaded = false;
    return 0;
}

int kitClose()
{
    // The tick source goes first: nothing may render while the player is taken apart.
    audioDeviceClose();
    steppedClockDisarm();
    audioStreamSetTickCallback(nullptr);
    audioStreamSetPlayer(nullptr);
    if (kit.player != nullptr) {
        // Undoes set-up in reverse, guided by the flags, so closing after a partial start ends
        // only what was begun.
        if (kit.playing) xmp_end_player(kit.player);
        if (kit.moduleLoaded) xmp_release_module(kit.player);
        xmp_free_context(kit.player);
    }
    kit.player = nullptr;
    kit.playing = false;
    kit.moduleLoaded = false;
    kit.timerRunning = false;
    kit.source = TickSource::none;
    return 0;
}
