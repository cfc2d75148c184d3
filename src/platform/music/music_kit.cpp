// The music kit's operations over libxmp (the player) and the audio stream with its tick sources.
#include <xmp.h>

#include <cstdio>
#include <cstdlib>

#include "platform/machine/audio_device.h"
#include "platform/machine/platform_options.h"
#include "platform/music/audio_stream.h"
#include "platform/music/module_search.h"
#include "platform/music/music_backend.h"
#include "platform/music/music_kit.h"
#include "platform/music/music_kit_failures.h"
#include "platform/music/music_kit_file.h"
#include "platform/music/printable_name.h"
#include "platform/music/show_end.h"
#include "platform/music/show_length.h"

namespace {
struct ModuleRecord {
    int32_t orderCount;
};

struct PlayRecord {
    int32_t unused;
};

struct MusicKit {
    bool ticksOpen = false;  // the run backend's tick source
    xmp_context player = nullptr;
    bool moduleLoaded = false;
    bool playing = false;
    bool timerRunning = false;
    ModuleRecord module{};
    PlayRecord play{};
    KitPlayInfo info{};
    KitCallback perRefresh = nullptr;  // run once per tick heard (real time only)
    int64_t refreshesRun = 0;
    int64_t pictureDelayNs = 0;
    bool paused = false;
    int64_t ticksAtLastRead = 0;  // real time: the ticks heard at the last clock read
    int64_t reads = 0;            // clock reads so far
    bool tickAligned = false;     // real time above 60 Hz: reads give the middle of their tick
    // Reads give the ticks rendered so far, each handed to the watcher (set by the run backend).
    bool renderedClock = false;
    void (*renderedReadWatcher)(const KitPlayInfo& info) = nullptr;
    char moduleFile[4200] = {};
};

MusicKit kit;
// Set by the run; kept apart from the kit's state, which kitConfigDefaults resets.
const KitTickSource* tickSource = nullptr;

int fail(KitFailure failure) { return kitCodeFor(failure); }

bool isOurModule(void* module) { return module == &kit.module && kit.moduleLoaded; }

// libxmp drops every order that names a pattern the file lacks; with none left, or no channel to
// sound, the player ends at once and the show's clock would wait for a position that never comes.
KitFailure refuseSilentModule(const xmp_module* module)
{
    if (module->len <= 0) return KitFailure::moduleNoOrders;
    if (module->chn <= 0) return KitFailure::moduleNoChannels;
    return KitFailure::none;
}
}  // namespace

int kitConfigDefaults()
{
    if (kit.ticksOpen || kit.player != nullptr) kitClose();
    kit = MusicKit{};
    audioStreamReset();
    return 0;
}

void musicSetTickSource(const KitTickSource& source) { tickSource = &source; }

int kitDetectDevice()
{
    if (tickSource == nullptr) return fail(KitFailure::badHandle);
    kit.ticksOpen = true;
    return tickSource->open();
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

int kitLoadModule(const char* fileName, int /*loadSamples*/, void* /*sampleCallback*/, void** module)
{
    if (kit.player == nullptr || kit.moduleLoaded) return fail(KitFailure::badHandle);
    char foundPath[4200];
    fileName = findModule(fileName, platformOptions.moduleFile, foundPath, sizeof foundPath);
    uint8_t* bytes = nullptr;
    size_t size = 0;
    KitFailure failure = readModuleFile(fileName, &bytes, &size);
    if (failure == KitFailure::none) failure = checkXmLayout(bytes, size);
    if (failure == KitFailure::none) {
        failure = playerFailureFromResult(xmp_load_module_from_memory(kit.player, bytes, static_cast<long>(size)));
    }
    xmp_module_info moduleInfo{};
    if (failure == KitFailure::none) {
        xmp_get_module_info(kit.player, &moduleInfo);
        failure = refuseSilentModule(moduleInfo.mod);
        if (failure != KitFailure::none) xmp_release_module(kit.player);
    }
    if (failure == KitFailure::none) showLengthBegin(bytes, size);
    std::free(bytes);
    if (failure != KitFailure::none) {
        reportModuleFailure(fileName, failure);
        return fail(failure);
    }

    kit.module.orderCount = moduleInfo.mod->len;
    kit.moduleLoaded = true;
    std::snprintf(kit.moduleFile, sizeof kit.moduleFile, "%s", fileName);
    // The show's timeline runs to order position platformShowEnd.
    const int32_t ordersTheShowNeeds = platformShowEnd + 1;
    if (platformShowEnd > 0 && kit.module.orderCount < ordersTheShowNeeds) {
        std::fprintf(stderr,
                     "glimmora: %s has %d order positions, fewer than the %d (0 to %d) the show is timed for; "
                     "the music may loop back before the show ends\n",
                     printableName(fileName), kit.module.orderCount, ordersTheShowNeeds, ordersTheShowNeeds - 1);
    }
    *module = &kit.module;
    return 0;
}

int kitSyncTimer(int32_t period, KitCallback perRefresh, KitCallback /*second*/, KitCallback /*third*/)
{
    if (period != samplesPerTick || !kit.ticksOpen || kit.timerRunning) {
        return fail(KitFailure::badHandle);
    }
    kit.refreshesRun = 0;
    if (!tickSource->start(perRefresh, &kit.perRefresh)) return fail(KitFailure::timerUnavailable);
    kit.timerRunning = true;
    return 0;
}

int kitPlayModule(void* module, int /*extraChannels*/, void** play)
{
    if (!isOurModule(module) || kit.playing) return fail(KitFailure::badHandle);
    audioDeviceLock();
    const int result = xmp_start_player(kit.player, audioRate, 0);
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
    ++kit.reads;
    if (kit.renderedClock) {
        // Whole ticks as rendered: a stepped run, or the fast-forward of a real-time one, whose
        // ticks are counted here because no device hears them.
        for (; kit.refreshesRun < audioStreamTicks(); ++kit.refreshesRun)
            if (kit.perRefresh != nullptr) kit.perRefresh();
        const AudioPlayState state = audioStreamPlayState();
        kit.info = KitPlayInfo{state.songPosition, state.pattern, state.row, -1};
        if (kit.renderedReadWatcher != nullptr) kit.renderedReadWatcher(kit.info);
        *info = &kit.info;
        return 0;
    }
    // The tick being heard, and the position and row the player was at when it rendered the tick
    // last heard in full: the same pairing as a stepped run's ticks completed and its play state.
    const int64_t heard = audioDeviceHeardFrame(kit.pictureDelayNs);
    const int64_t ticksHeard = heard / samplesPerTick;
    for (; kit.refreshesRun < ticksHeard; ++kit.refreshesRun)
        if (kit.perRefresh != nullptr) kit.perRefresh();
    AudioPlayState state{};
    if (ticksHeard > 0 && !audioStreamTickState(static_cast<uint32_t>(ticksHeard - 1), &state))
        state = audioStreamPlayState();
    // Faster than the ticks, a read would land anywhere within its tick and the show's steps
    // (whose fractions its phases drop) would vary from frame to frame: it reads the middle of the
    // tick being heard instead, where the pacer puts the reads of a 60 Hz display.
    const int64_t shown = kit.tickAligned ? ticksHeard * samplesPerTick + samplesPerTick / 2 : heard;
    kit.info = KitPlayInfo{state.songPosition, state.pattern, state.row, shown};
    kit.ticksAtLastRead = ticksHeard;
    *info = &kit.info;
    return 0;
}

bool musicTogglePause()
{
    if (!kit.ticksOpen) return false;
    kit.paused = tickSource->pause(!kit.paused);
    return kit.paused;
}

void musicSetPictureDelay(int64_t ns) { kit.pictureDelayNs = ns; }

void musicAlignReadsToTicks(bool aligned) { kit.tickAligned = aligned; }

void musicReadRenderedTicks(bool rendered, void (*watcher)(const KitPlayInfo& info))
{
    kit.renderedClock = rendered;
    kit.renderedReadWatcher = watcher;
}

bool musicNewTickHeard()
{
    if (!kit.playing) return true;
    return audioDeviceHeardFrame(kit.pictureDelayNs) / samplesPerTick > kit.ticksAtLastRead;
}

int32_t musicLastSongPosition() { return kit.info.songPosition; }

int32_t musicLastPatternRow() { return kit.info.row; }

int64_t musicClockReadCount() { return kit.reads; }

const char* musicModuleFile() { return kit.moduleFile; }

void musicHeardClock(int64_t* refreshes, int64_t* heardFrame)
{
    *refreshes = kit.refreshesRun;
    *heardFrame = kit.info.heardFrame;
}

int kitRestartModule(void* play)
{
    if (play != &kit.play || !kit.playing) return fail(KitFailure::badHandle);
    audioDeviceLock();
    xmp_end_player(kit.player);
    const int result = xmp_start_player(kit.player, audioRate, 0);
    audioStreamRestart();
    audioStreamSetPlayer(result == 0 ? kit.player : nullptr);
    audioDeviceUnlock();
    kit.refreshesRun = 0;
    kit.ticksAtLastRead = 0;
    if (result != 0) {
        kit.playing = false;
        return fail(playerFailureFromResult(result));
    }
    return 0;
}

int32_t musicOrderCount() { return kit.module.orderCount; }

int kitStopModule(void* module)
{
    if (!isOurModule(module)) return fail(KitFailure::badHandle);
    if (!kit.playing) return 0;
    audioDeviceLock();
    audioStreamSetPlayer(nullptr);
    xmp_end_player(kit.player);
    audioDeviceUnlock();
    kit.playing = false;
    return 0;
}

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
    if (tickSource != nullptr) tickSource->stop();
    audioStreamSetTickCallback(nullptr);
    audioStreamSetPlayer(nullptr);
    if (kit.player != nullptr) {
        if (kit.playing) xmp_end_player(kit.player);
        if (kit.moduleLoaded) xmp_release_module(kit.player);
        xmp_free_context(kit.player);
    }
    kit.player = nullptr;
    kit.playing = false;
    kit.moduleLoaded = false;
    kit.timerRunning = false;
    kit.ticksOpen = false;
    return 0;
}
