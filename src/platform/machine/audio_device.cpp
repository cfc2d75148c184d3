// Real-time sources of the music stream: the SDL audio device (44,100 Hz stereo 16-bit) or a
// silent 60 Hz timer thread. Each notes how many frames it has handed over and when, so that the
// show's clock follows the sound being heard, not the sound being rendered.
//
// A device can stall (its thread blocked in a write that never returns) or disappear. Neither may
// hold the show: a device that has not pulled for stallNs, or that SDL reports removed, is
// abandoned (its callback renders nothing more) and the timer goes on from the heard position;
// every retryNs the default device is opened again on a helper thread and, once it has pulled
// steadily for trialNs, takes the stream back. Devices are closed on a helper thread that the
// program waits for at most closeWaitMs, since closing joins a thread that may never return.
#include "platform/machine/audio_device.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "platform/machine/audio_format.h"
#include "platform/machine/heard_clock.h"
#include "platform/machine/platform_options.h"

namespace {
enum class Source { none, device, timer };

// What a device's callback does with the buffer it is handed.
enum Role : int {
    unused,     // the slot holds no device
    playing,    // renders the stream and notes the handover
    trial,      // reopened, silent: proves that it pulls steadily before it takes the stream
    abandoned,  // stalled or removed: silence, never the stream again
};

constexpr int64_t millisecond = 1000000;
constexpr int64_t stallNs = 250 * millisecond;
constexpr int64_t retryNs = 3000 * millisecond;
constexpr int64_t trialNs = 500 * millisecond;
constexpr int32_t closeWaitMs = 500;
// Abandoned devices stay open until the program ends (their threads may be blocked for good), so
// their number is bounded; past it the timer plays on without further tries.
constexpr int deviceSlots = 8;

struct DeviceSlot {
    SDL_AudioDeviceID id = 0;
    std::atomic<int> role{unused};
    std::atomic<int64_t> firstPullNs{0};  // monotonic; 0 before the first callback
    std::atomic<int64_t> lastPullNs{0};
    int64_t queuedFrames = 0;  // two of its buffers
    int64_t openedNs = 0;
    // Removed by SDL: its thread no longer waits on the driver, so the reopening closes it first
    // (some drivers open only one device at a time).
    bool closeBeforeReopening = false;
};

// The reopening of the default device, on a thread of its own (opening may block too).
struct Reopen {
    SDL_Thread* thread = nullptr;
    std::atomic<bool> done{false};
    int slot = -1;
    SDL_AudioDeviceID id = 0;  // written by the opener before done
    int64_t queuedFrames = 0;
};

struct RealTimeAudio {
    AudioFeed feed{};  // what plays: given by audioDeviceOpen, before anything can pull
    Source source = Source::none;
    bool subsystemOpen = false;
    bool pulling = false;       // started and not suspended: a silent device is a stalled one
    bool heldByDevice = false;  // a close did not return in time: SDL's audio is left alone
    int active = -1;            // the slot of the playing device
    bool fallenBack = false;    // the timer stands in for a device that stalled or went away
    int64_t nextRetryNs = 0;
    DeviceSlot slots[deviceSlots];
    Reopen reopen;
    SDL_Thread* timerThread = nullptr;
    SDL_mutex* timerLock = nullptr;
    std::atomic<bool> timerStop{false};
    int64_t timerOriginNs = 0;  // play time of the timer's first deadline
    int64_t framesHanded = 0;   // the source that plays only
    int64_t queuedFrames = 0;   // between a callback and the speaker
    HandoverCell handover;
    PlayTimeline timeline;                        // changed under the audio lock
    HeardClock heard;                             // the show's thread only
    SDL_AudioDeviceID removed[deviceSlots] = {};  // reported by SDL, not yet handled
    int removedCount = 0;
    std::atomic<int32_t> gainPercent{100};  // the listener's volume, applied to what the device plays
    // Why there is no device, told once the show starts without one (not before the module's own
    // line, and not at all for a run that never plays).
    char noDeviceReason[256] = {};
    bool noDeviceTold = false;
};

RealTimeAudio audio;

int64_t monotonicNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Called with the audio lock held, after frames more have been handed over at play time timeNs.
void noteHandover(int32_t frames, int64_t timeNs)
{
    audio.framesHanded += frames;
    publishHandover(&audio.handover, {audio.framesHanded, timeNs});
}

// The sound libraries under SDL (alsa-lib) write their probing errors straight to stderr; while
// the device is probed they go to /dev/null, and one line of ours says what matters.
int silenceStderr()
{
    std::fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    const int nothing = open("/dev/null", O_WRONLY);
    if (nothing >= 0) {
        dup2(nothing, STDERR_FILENO);
        close(nothing);
    }
    return saved;
}

void restoreStderr(int saved)
{
    if (saved < 0) return;
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
}

// Runs under the device's own lock (SDL holds it around the callback).
void SDLCALL fillDeviceBuffer(void* slotRecord, Uint8* bytes, int length)
{
    DeviceSlot* slot = static_cast<DeviceSlot*>(slotRecord);
    const int64_t now = monotonicNs();
    if (slot->role.load() == playing) {
        const int32_t frames = length / static_cast<int>(2 * sizeof(int16_t));
        int16_t* samples = reinterpret_cast<int16_t*>(bytes);
        audio.feed.render(samples, frames);
        // The volume acts on the device's copy only, after the mixing: the stream, and with it
        // every capture and digest, never sees it.
        const int32_t gain = audio.gainPercent.load(std::memory_order_relaxed);
        if (gain != 100)
            for (int32_t i = 0; i < 2 * frames; ++i) samples[i] = static_cast<int16_t>(samples[i] * gain / 100);
        noteHandover(frames, playTimeNs(audio.timeline, now));
    } else {
        std::memset(bytes, 0, static_cast<size_t>(length));
    }
    if (slot->firstPullNs.load() == 0) slot->firstPullNs.store(now);
    slot->lastPullNs.store(now);
}

// The device --audio-device names (else the system's default), paused, its callback given the
// slot; 0 when there is none.
SDL_AudioDeviceID openDefaultDevice(DeviceSlot* slot, int64_t* queuedFrames)
{
    SDL_AudioSpec wanted{};
    wanted.freq = audioRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 2;
    wanted.samples = 1024;
    wanted.callback = fillDeviceBuffer;
    wanted.userdata = slot;
    SDL_AudioSpec obtained{};
    // No changes allowed: SDL converts if the hardware wants another format.
    const SDL_AudioDeviceID id = SDL_OpenAudioDevice(platformOptions.audioDevice, 0, &wanted, &obtained, 0);
    // The buffer just filled waits behind the one the device is playing.
    *queuedFrames = 2 * static_cast<int64_t>(obtained.samples);
    return id;
}

// Renders the stream a tick at a time, each tick k at deadline k - 1 after the timer's origin
// (1/60 s apart), so that tick k is "heard" from deadline k on, as a device two ticks deep would
// play it, and a thread woken late never holds the clock back; the samples are dropped.
int SDLCALL runSilentTimer(void*)
{
    static int16_t discarded[samplesPerTick * 2];
    constexpr int64_t second = 1000000000;
    const int64_t origin = audio.timerOriginNs;
    int64_t ticksDone = 0;
    while (!audio.timerStop.load()) {
        SDL_LockMutex(audio.timerLock);
        const int64_t now = playTimeNs(audio.timeline, monotonicNs()) - origin;
        while ((ticksDone - 1) * second / 60 <= now) {
            audio.feed.render(discarded, samplesPerTick);
            noteHandover(samplesPerTick, origin + (ticksDone - 1) * second / 60);
            ++ticksDone;
        }
        SDL_UnlockMutex(audio.timerLock);
        const int64_t waitNs = (ticksDone - 1) * second / 60 - now;
        SDL_Delay(static_cast<Uint32>(waitNs > 2000000 ? waitNs / 1000000 : 1));
    }
    return 0;
}

// The timer takes the stream from now on (its first deadline at once).
bool startTimer()
{
    if (audio.timerThread != nullptr) return true;
    audio.queuedFrames = 2 * samplesPerTick;
    if (audio.timerLock == nullptr) audio.timerLock = SDL_CreateMutex();
    if (audio.timerLock == nullptr) return false;
    audio.timerOriginNs = playTimeNs(audio.timeline, monotonicNs());
    audio.timerStop.store(false);
    audio.timerThread = SDL_CreateThread(runSilentTimer, "music-timer", nullptr);
    return audio.timerThread != nullptr;
}

void stopTimer()
{
    if (audio.timerThread == nullptr) return;
    audio.timerStop.store(true);
    SDL_WaitThread(audio.timerThread, nullptr);
    audio.timerThread = nullptr;
}

void abandonSlot(int index)
{
    DeviceSlot& slot = audio.slots[index];
    // Under the device's lock: once it is released no callback of this device touches the stream.
    SDL_LockAudioDevice(slot.id);
    slot.role.store(abandoned);
    SDL_UnlockAudioDevice(slot.id);
}

int freeSlot()
{
    for (int i = 0; i < deviceSlots; ++i)
        if (audio.slots[i].role.load() == unused) return i;
    return -1;
}

// The playing device stalled or went away: the timer goes on from the heard position, silently.
void fallBackToTimer(const char* what, int64_t now)
{
    abandonSlot(audio.active);
    audio.active = -1;
    audio.source = Source::timer;
    audio.fallenBack = true;
    audio.nextRetryNs = now + retryNs;
    // Suspended, the stepped clock plays the stream: the timer starts with audioDeviceStart.
    if (audio.pulling) startTimer();
    std::fprintf(stderr,
                 "glimmora: the audio device %s; the music goes on silently on a steady clock, and the device is "
                 "tried again every %d s\n",
                 what, static_cast<int>(retryNs / 1000000000));
}

int SDLCALL reopenDevice(void*)
{
    Reopen& reopen = audio.reopen;
    for (DeviceSlot& slot : audio.slots)
        if (slot.closeBeforeReopening) SDL_CloseAudioDevice(slot.id);
    reopen.id = openDefaultDevice(&audio.slots[reopen.slot], &reopen.queuedFrames);
    if (reopen.id != 0) SDL_PauseAudioDevice(reopen.id, 0);
    reopen.done.store(true);
    return 0;
}

bool takeRemoved(SDL_AudioDeviceID id)
{
    for (int i = 0; i < audio.removedCount; ++i) {
        if (audio.removed[i] != id) continue;
        audio.removed[i] = audio.removed[--audio.removedCount];
        return true;
    }
    return false;
}

// The reopened device has pulled steadily: it takes the stream back from the timer.
void adoptSlot(int index, int64_t now)
{
    DeviceSlot& slot = audio.slots[index];
    stopTimer();
    SDL_LockAudioDevice(slot.id);
    audio.queuedFrames = slot.queuedFrames;
    slot.role.store(playing);
    slot.lastPullNs.store(now);
    SDL_UnlockAudioDevice(slot.id);
    audio.active = index;
    audio.source = Source::device;
    audio.fallenBack = false;
    std::fprintf(stderr, "glimmora: the audio device plays again\n");
}

// While the timer stands in: the reopening on its helper thread, then the trial of its device.
void tryTheDeviceAgain(int64_t now)
{
    Reopen& reopen = audio.reopen;
    if (reopen.thread != nullptr) {
        if (!reopen.done.load()) return;
        SDL_WaitThread(reopen.thread, nullptr);
        reopen.thread = nullptr;
        for (DeviceSlot& closed : audio.slots) {
            if (!closed.closeBeforeReopening) continue;
            closed.closeBeforeReopening = false;
            closed.id = 0;
            closed.role.store(unused);
        }
        DeviceSlot& slot = audio.slots[reopen.slot];
        if (reopen.id == 0) {
            slot.role.store(unused);
            audio.nextRetryNs = now + retryNs;
        } else {
            slot.id = reopen.id;
            slot.queuedFrames = reopen.queuedFrames;
            slot.openedNs = now;
        }
    }
    for (int i = 0; i < deviceSlots; ++i) {
        DeviceSlot& slot = audio.slots[i];
        if (slot.role.load() != trial || slot.id == 0) continue;
        const int64_t first = slot.firstPullNs.load();
        const bool silent = first == 0 ? now - slot.openedNs > 2 * stallNs : now - slot.lastPullNs.load() > stallNs;
        const bool removed = takeRemoved(slot.id);
        if (silent || removed) {
            abandonSlot(i);
            slot.closeBeforeReopening = removed;
            audio.nextRetryNs = now + retryNs;
        } else if (first != 0 && now - first >= trialNs && audio.pulling && !audio.timeline.paused) {
            // Only while the timer plays: a paused or suspended stream must not meet a device
            // that is already pulling.
            adoptSlot(i, now);
        }
        return;  // one trial at a time
    }
    if (now < audio.nextRetryNs) return;
    const int index = freeSlot();
    if (index < 0) return;
    DeviceSlot& slot = audio.slots[index];
    slot.id = 0;
    slot.firstPullNs.store(0);
    slot.lastPullNs.store(0);
    slot.role.store(trial);
    reopen.slot = index;
    reopen.id = 0;
    reopen.done.store(false);
    reopen.thread = SDL_CreateThread(reopenDevice, "audio-reopen", nullptr);
    if (reopen.thread == nullptr) slot.role.store(unused);
    audio.nextRetryNs = now + retryNs;
}

// Once per clock read, on the show's thread.
void watchTheDevice()
{
    if (!audio.subsystemOpen) return;
    SDL_Event events[deviceSlots];
    const int count = SDL_PeepEvents(events, deviceSlots, SDL_GETEVENT, SDL_AUDIODEVICEREMOVED, SDL_AUDIODEVICEREMOVED);
    for (int i = 0; i < count; ++i)
        if (!events[i].adevice.iscapture) audioDeviceNoteRemoved(events[i].adevice.which);
    const int64_t now = monotonicNs();
    if (audio.source == Source::device && audio.active >= 0) {
        const DeviceSlot& slot = audio.slots[audio.active];
        if (takeRemoved(slot.id)) {
            audio.slots[audio.active].closeBeforeReopening = true;
            fallBackToTimer("was removed", now);
        } else if (audio.pulling && !audio.timeline.paused && now - slot.lastPullNs.load() > stallNs) {
            fallBackToTimer("stopped taking sound", now);
        }
    }
    if (audio.fallenBack) tryTheDeviceAgain(now);
}

std::atomic<bool> closerDone{false};

// Closes every device SDL has open for us, then the subsystem; may never return.
int SDLCALL closeDevices(void*)
{
    // A reopening under way closes the removed devices itself, and may have opened one more.
    const bool reopening = audio.reopen.thread != nullptr;
    if (reopening) {
        SDL_WaitThread(audio.reopen.thread, nullptr);
        if (audio.reopen.id != 0) audio.slots[audio.reopen.slot].id = audio.reopen.id;
    }
    for (DeviceSlot& slot : audio.slots)
        if (slot.id != 0 && !(reopening && slot.closeBeforeReopening))
            SDL_CloseAudioDevice(slot.id);  // joins its thread
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    closerDone.store(true);
    return 0;
}
}  // namespace

bool audioDeviceNames(void (*each)(const char* name, void* context), void* context, char* problem, size_t size)
{
    const int savedStderr = silenceStderr();
    const bool started = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    restoreStderr(savedStderr);
    if (!started) {
        std::snprintf(problem, size, "%s", SDL_GetError());
        return false;
    }
    const int count = SDL_GetNumAudioDevices(0);
    for (int i = 0; i < count; ++i) {
        const char* name = SDL_GetAudioDeviceName(i, 0);
        if (name != nullptr) each(name, context);
    }
    if (count < 0) std::snprintf(problem, size, "the sound driver %s cannot list its devices", SDL_GetCurrentAudioDriver());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return count >= 0;
}

bool audioDeviceOpen(const AudioFeed& feed)
{
    audio.feed = feed;
    audio.source = Source::timer;
    if (audio.heldByDevice) return false;  // SDL's audio is still closing: the timer plays
    // SDL's own notes on the driver (the disk driver's warning) would come again at each reopening.
    SDL_LogSetPriority(SDL_LOG_CATEGORY_AUDIO, SDL_NUM_LOG_PRIORITIES);
    const int savedStderr = silenceStderr();
    audio.subsystemOpen = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    SDL_AudioDeviceID id = 0;
    int64_t queuedFrames = 0;
    DeviceSlot& slot = audio.slots[0];
    if (audio.subsystemOpen) {
        slot.role.store(playing);
        id = openDefaultDevice(&slot, &queuedFrames);
    }
    restoreStderr(savedStderr);
    if (id == 0) {
        slot.role.store(unused);
        std::snprintf(audio.noDeviceReason, sizeof audio.noDeviceReason, "%s", SDL_GetError());
        return false;
    }
    slot.id = id;
    slot.queuedFrames = queuedFrames;
    audio.queuedFrames = queuedFrames;
    audio.active = 0;
    audio.source = Source::device;
    return true;
}

bool audioDeviceStart()
{
    // The heard clock starts at the stream's position: 0 at the show's start, further on after a
    // fast-forward that took the stream meanwhile.
    audio.framesHanded = static_cast<int64_t>(audio.feed.ticksRendered()) * samplesPerTick;
    audio.heard = HeardClock{audio.framesHanded};
    publishHandover(&audio.handover, {audio.framesHanded, 0});
    // The play timeline starts now: the silent timer's first deadline is at once. A pause made
    // meanwhile (a jump while paused) holds: the timeline starts paused, the device stays silent.
    const int64_t now = monotonicNs();
    const bool paused = audio.timeline.paused;
    audio.timeline = PlayTimeline{};
    audio.timeline.pausedTotalNs = now;
    if (paused) pausePlayTimeline(&audio.timeline, now);
    audio.pulling = true;
    if (audio.source == Source::device) {
        audio.slots[audio.active].lastPullNs.store(now);
        if (!paused) SDL_PauseAudioDevice(audio.slots[audio.active].id, 0);
        return true;
    }
    if (audio.source != Source::timer) return true;
    if (audio.noDeviceReason[0] != '\0' && !audio.noDeviceTold) {
        std::fprintf(stderr, "glimmora: no audio device (%s); the music plays silently\n", audio.noDeviceReason);
        audio.noDeviceTold = true;
    }
    return startTimer();
}

void audioDeviceSuspend()
{
    audio.pulling = false;
    if (audio.source == Source::device) SDL_PauseAudioDevice(audio.slots[audio.active].id, 1);
    stopTimer();
}

void audioDeviceClose()
{
    audio.pulling = false;
    stopTimer();
    if (audio.timerLock != nullptr) {
        SDL_DestroyMutex(audio.timerLock);
        audio.timerLock = nullptr;
    }
    audio.source = Source::none;
    audio.active = -1;
    audio.fallenBack = false;
    audio.noDeviceReason[0] = '\0';
    audio.noDeviceTold = false;
    if (!audio.subsystemOpen) return;
    audio.subsystemOpen = false;
    // Closing joins each device's thread, which a stalled device never lets go of: the program
    // waits a bounded time and goes on without it.
    closerDone.store(false);
    SDL_Thread* closer = SDL_CreateThread(closeDevices, "audio-close", nullptr);
    if (closer == nullptr) {
        closeDevices(nullptr);
    } else {
        SDL_DetachThread(closer);
        for (int32_t waited = 0; waited < closeWaitMs && !closerDone.load(); waited += 2) SDL_Delay(2);
    }
    if (!closerDone.load()) {
        audio.heldByDevice = true;
        return;
    }
    for (DeviceSlot& slot : audio.slots) {
        slot.id = 0;
        slot.role.store(unused);
        slot.closeBeforeReopening = false;
    }
    audio.reopen.thread = nullptr;
    audio.removedCount = 0;
}

bool audioDeviceHeld() { return audio.heldByDevice; }

void audioDeviceNoteRemoved(uint32_t deviceId)
{
    if (audio.removedCount < deviceSlots) audio.removed[audio.removedCount++] = deviceId;
}

uint32_t audioDevicePlayingId() { return audio.source == Source::device ? audio.slots[audio.active].id : 0; }

void audioDeviceLock()
{
    if (audio.source == Source::device) SDL_LockAudioDevice(audio.slots[audio.active].id);
    if (audio.source == Source::timer && audio.timerLock != nullptr) SDL_LockMutex(audio.timerLock);
}

void audioDeviceUnlock()
{
    if (audio.source == Source::device) SDL_UnlockAudioDevice(audio.slots[audio.active].id);
    if (audio.source == Source::timer && audio.timerLock != nullptr) SDL_UnlockMutex(audio.timerLock);
}

bool audioDevicePause(bool pause)
{
    if (audio.source == Source::none) return false;
    // Paused after the last callback, resumed before the first: no callback is stamped with a
    // play time beyond the pause.
    if (pause && audio.source == Source::device) SDL_PauseAudioDevice(audio.slots[audio.active].id, 1);
    const int64_t now = monotonicNs();
    audioDeviceLock();
    if (pause)
        pausePlayTimeline(&audio.timeline, now);
    else
        resumePlayTimeline(&audio.timeline, now);
    audioDeviceUnlock();
    // Suspended (a fast-forward holds the stream), the device stays silent until audioDeviceStart.
    if (!pause && audio.source == Source::device && audio.pulling) {
        audio.slots[audio.active].lastPullNs.store(now);
        SDL_PauseAudioDevice(audio.slots[audio.active].id, 0);
    }
    return pause;
}

int64_t audioDeviceHeardFrame(int64_t aheadNs)
{
    if (audio.source == Source::none) return 0;
    watchTheDevice();
    const int64_t latencyNs = static_cast<int64_t>(platformOptions.audioLatencyMs) * 1000000 - aheadNs;
    return heardFrameAt(&audio.heard, readHandover(&audio.handover), audio.queuedFrames, latencyNs,
                        playTimeNs(audio.timeline, monotonicNs()));
}

void audioDeviceSetGain(int32_t percent) { audio.gainPercent.store(percent < 0 ? 0 : percent > 100 ? 100 : percent); }
