// Real-time sources of the music stream: the SDL audio device (44,100 Hz stereo 16-bit) or a
// silent 60 Hz timer thread. Each notes how many frames it has handed over and when, so that the
// show's clock follows the sound being heard, not the sound being rendered.
//
// Opening a device can take long or never end (a sound server that is slow to start, or that
// accepts the connection and never answers; a driver blocked in its open), and a device can stall
// (its thread blocked in a write that never returns) or disappear. None of it may hold the show.
// Every open, the first one too, runs on a helper thread while the timer plays the stream from
// the show's start; the device it gives is on trial, silent, and takes the stream from the heard
// position once it has pulled steadily for trialNs. A device that has not done so startGraceNs
// after its open returned is left (a sound server asks for its first buffer at once and may then
// wait well over a second before it pulls steadily). A playing device that has not pulled for
// stallNs (startGraceNs within its first second), or that SDL reports removed, is abandoned (its
// callback renders nothing more) and the timer goes on from the heard position. While the timer
// stands in, the default device is opened again every retryNs. Devices are closed on a helper
// thread that the program waits for at most closeWaitMs, since closing joins a thread that may
// never return.
#include "platform/machine/audio_device.h"

#include <SDL.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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
// A fresh PulseAudio server with a null sink takes the first buffer at once and then nothing for
// 1.6 s before it pulls steadily (6 of 6 starts, on a machine at load 20 to 40); a sink that
// wakes from suspend, or a busier machine, may take longer. Three times that, rounded up.
constexpr int64_t startGraceNs = 5000 * millisecond;
constexpr int64_t firstSecondNs = 1000 * millisecond;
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
    std::atomic<int64_t> steadySinceNs{0};  // the first pull after the last gap of over stallNs
    int64_t queuedFrames = 0;  // two of its buffers
    int64_t openedNs = 0;      // when its open returned
    int64_t steadyFromNs = 0;  // playing: the start of the steady pulls that made it play
    // Removed by SDL: its thread no longer waits on the driver, so the reopening closes it first
    // (some drivers open only one device at a time).
    bool closeBeforeReopening = false;
};

// The opening of the default device, on a thread of its own (opening may block for good). The
// first one also starts SDL's audio, whose drivers connect to the sound server there.
struct Opener {
    SDL_Thread* thread = nullptr;
    std::atomic<bool> done{false};
    int slot = -1;
    bool startsSubsystem = false;
    // Written by the opener before done.
    bool subsystemStarted = false;
    SDL_AudioDeviceID id = 0;
    int64_t queuedFrames = 0;
    char failure[256] = {};
};

struct RealTimeAudio {
    AudioFeed feed{};  // what plays: given by audioDeviceOpen, before anything can pull
    Source source = Source::none;
    bool subsystemOpen = false;
    bool pulling = false;       // started and not suspended: a silent device is a stalled one
    bool heldByDevice = false;  // a close did not return in time: SDL's audio is left alone
    int active = -1;            // the slot of the playing device
    bool seeking = false;       // the timer stands in while a device is opened or tried
    bool fallenBack = false;    // ... for a device that stalled or went away
    bool startTold = false;     // the start's line (no device plays after the grace) was said
    int64_t openedAtNs = 0;     // when the first open began
    int64_t nextRetryNs = 0;
    DeviceSlot slots[deviceSlots];
    Opener opener;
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
    // stderr while the sound libraries are probed: a pipe (-1 when none), read by a relay thread.
    int probeOut = -1;
    int savedStderr = -1;
    SDL_Thread* relay = nullptr;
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

// The sound libraries under SDL (alsa-lib) write their probing errors straight to stderr. The
// probe runs beside the show, whose own lines must still come through, so while it runs stderr
// is a pipe and a relay passes on every line but those of alsa-lib; one line of ours says what
// matters.
int SDLCALL relayStderr(void* descriptors)
{
    const int* fds = static_cast<const int*>(descriptors);
    const int from = fds[0], to = fds[1];
    char line[1024];
    size_t length = 0;
    auto pass = [&]() {
        static const char probing[] = "ALSA lib ";
        if (length > 0 && std::strncmp(line, probing, std::min(length, sizeof probing - 1)) != 0) {
            for (size_t done = 0; done < length;) {
                const ssize_t n = write(to, line + done, length - done);
                if (n <= 0) break;
                done += static_cast<size_t>(n);
            }
        }
        length = 0;
    };
    char buffer[512];
    for (;;) {
        const ssize_t n = read(from, buffer, sizeof buffer);
        if (n <= 0) break;
        for (ssize_t i = 0; i < n; ++i) {
            line[length++] = buffer[i];
            if (buffer[i] == '\n' || length == sizeof line) pass();
        }
    }
    pass();
    close(from);
    close(to);
    delete[] fds;
    return 0;
}

void filterStderr()
{
    if (audio.relay != nullptr) return;
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) return;
    std::fflush(stderr);
    const int relayTo = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    audio.savedStderr = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    int* fds = new int[2]{ends[0], relayTo};
    if (relayTo >= 0 && audio.savedStderr >= 0)
        audio.relay = SDL_CreateThread(relayStderr, "stderr-relay", fds);
    if (audio.relay == nullptr) {
        for (const int fd : {ends[0], ends[1], relayTo, audio.savedStderr})
            if (fd >= 0) close(fd);
        delete[] fds;
        audio.savedStderr = -1;
        return;
    }
    dup2(ends[1], STDERR_FILENO);
    audio.probeOut = ends[1];
}

// The probe is over: stderr is what it was, and every line written meanwhile has been passed on.
// (Left as it is when someone else has changed stderr meanwhile.)
void unfilterStderr()
{
    if (audio.relay == nullptr) return;
    std::fflush(stderr);
    struct stat now {}, ours {};
    if (fstat(STDERR_FILENO, &now) == 0 && fstat(audio.probeOut, &ours) == 0 && now.st_ino == ours.st_ino &&
        now.st_dev == ours.st_dev)
        dup2(audio.savedStderr, STDERR_FILENO);
    close(audio.savedStderr);
    close(audio.probeOut);
    audio.savedStderr = audio.probeOut = -1;
    SDL_WaitThread(audio.relay, nullptr);  // it ends once the pipe is drained
    audio.relay = nullptr;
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
    const int64_t last = slot->lastPullNs.load();
    if (last == 0 || now - last > stallNs) slot->steadySinceNs.store(now);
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
    audio.seeking = true;
    audio.fallenBack = true;
    audio.nextRetryNs = now + retryNs;
    // Suspended, the stepped clock plays the stream: the timer starts with audioDeviceStart.
    if (audio.pulling) startTimer();
    std::fprintf(stderr,
                 "glimmora: the audio device %s; the music goes on silently on a steady clock, and the device is "
                 "tried again every %d s\n",
                 what, static_cast<int>(retryNs / 1000000000));
}

int SDLCALL openDevice(void*)
{
    Opener& opener = audio.opener;
    if (opener.startsSubsystem) {
        opener.subsystemStarted = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    } else {
        for (DeviceSlot& slot : audio.slots)
            if (slot.closeBeforeReopening) SDL_CloseAudioDevice(slot.id);
    }
    if (!opener.startsSubsystem || opener.subsystemStarted)
        opener.id = openDefaultDevice(&audio.slots[opener.slot], &opener.queuedFrames);
    // Unpaused at once: on trial it plays silence, and only its pulls tell whether it plays.
    if (opener.id != 0) SDL_PauseAudioDevice(opener.id, 0);
    if (opener.id == 0) std::snprintf(opener.failure, sizeof opener.failure, "%s", SDL_GetError());
    opener.done.store(true);
    return 0;
}

// Opens the default device on the opener's thread into slot index, on trial.
void startOpening(int index, bool startsSubsystem)
{
    Opener& opener = audio.opener;
    DeviceSlot& slot = audio.slots[index];
    slot.id = 0;
    slot.firstPullNs.store(0);
    slot.lastPullNs.store(0);
    slot.steadySinceNs.store(0);
    slot.role.store(trial);
    opener.slot = index;
    opener.startsSubsystem = startsSubsystem;
    opener.subsystemStarted = false;
    opener.id = 0;
    opener.failure[0] = '\0';
    opener.done.store(false);
    opener.thread = SDL_CreateThread(openDevice, "audio-open", nullptr);
    if (opener.thread == nullptr) slot.role.store(unused);
}

// The open has returned: its device, if any, goes on trial from now.
void takeTheOpen(int64_t now)
{
    Opener& opener = audio.opener;
    SDL_WaitThread(opener.thread, nullptr);
    opener.thread = nullptr;
    if (opener.startsSubsystem) {
        audio.subsystemOpen = opener.subsystemStarted;
        unfilterStderr();
    }
    for (DeviceSlot& closed : audio.slots) {
        if (!closed.closeBeforeReopening || opener.startsSubsystem) continue;
        closed.closeBeforeReopening = false;
        closed.id = 0;
        closed.role.store(unused);
    }
    DeviceSlot& slot = audio.slots[opener.slot];
    if (opener.id != 0) {
        slot.id = opener.id;
        slot.queuedFrames = opener.queuedFrames;
        slot.openedNs = now;
        return;
    }
    slot.role.store(unused);
    audio.nextRetryNs = now + retryNs;
    if (opener.startsSubsystem) {
        // No device at all: the timer plays the whole run, and says so once the show plays.
        audio.seeking = false;
        std::snprintf(audio.noDeviceReason, sizeof audio.noDeviceReason, "%s", opener.failure);
    }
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

// A device on trial has pulled steadily: it takes the stream from the timer, at the heard position
// (the timer has rendered the stream up to there, two ticks ahead).
void adoptSlot(int index, int64_t now)
{
    DeviceSlot& slot = audio.slots[index];
    stopTimer();
    SDL_LockAudioDevice(slot.id);
    audio.queuedFrames = slot.queuedFrames;
    slot.role.store(playing);
    slot.lastPullNs.store(now);
    slot.steadyFromNs = slot.steadySinceNs.load();
    SDL_UnlockAudioDevice(slot.id);
    audio.active = index;
    audio.source = Source::device;
    audio.seeking = false;
    if (audio.fallenBack)
        std::fprintf(stderr, "glimmora: the audio device plays again\n");
    else if (audio.startTold)
        std::fprintf(stderr, "glimmora: the audio device plays\n");
    audio.fallenBack = false;
}

// How long the playing device may go without pulling: in the first second of its steady pulls it
// is still starting (a sound server may still be settling its buffer).
int64_t silenceAllowedNs(const DeviceSlot& slot, int64_t now)
{
    return now - slot.steadyFromNs < firstSecondNs ? startGraceNs : stallNs;
}

// While the timer stands in: the open on its helper thread, then the trial of its device.
void seekTheDevice(int64_t now)
{
    if (audio.opener.thread != nullptr) {
        if (!audio.opener.done.load()) return;
        takeTheOpen(now);
    }
    for (int i = 0; i < deviceSlots; ++i) {
        DeviceSlot& slot = audio.slots[i];
        if (slot.role.load() != trial || slot.id == 0) continue;
        const int64_t last = slot.lastPullNs.load();
        const bool steady = last != 0 && now - last <= stallNs && now - slot.steadySinceNs.load() >= trialNs;
        const bool late = !steady && now - slot.openedNs > startGraceNs;
        const bool removed = takeRemoved(slot.id);
        if (late || removed) {
            abandonSlot(i);
            slot.closeBeforeReopening = removed;
            audio.nextRetryNs = now + retryNs;
        } else if (steady && audio.pulling && !audio.timeline.paused) {
            // Only while the timer plays: a paused or suspended stream must not meet a device
            // that is already pulling.
            adoptSlot(i, now);
        }
        return;  // one trial at a time
    }
    if (now < audio.nextRetryNs) return;
    const int index = freeSlot();
    if (index < 0) return;
    startOpening(index, false);
    audio.nextRetryNs = now + retryNs;
}

// At start, the timer stands in for a device that is still opening or on trial; said only when
// that lasts beyond the grace.
void tellALastingStart(int64_t now)
{
    if (audio.startTold || !audio.pulling || audio.timeline.paused || audio.source == Source::device) return;
    if (audio.noDeviceReason[0] != '\0') {
        if (!audio.noDeviceTold)
            std::fprintf(stderr, "glimmora: no audio device (%s); the music plays silently\n", audio.noDeviceReason);
        audio.noDeviceTold = true;
        audio.startTold = true;
        return;
    }
    if (audio.fallenBack || now - audio.openedAtNs <= startGraceNs) return;
    std::fprintf(stderr,
                 "glimmora: the audio device has not started playing after %d s; the music goes on silently on a "
                 "steady clock until it does\n",
                 static_cast<int>(startGraceNs / 1000000000));
    audio.startTold = true;
}

// Once per clock read, on the show's thread.
void watchTheDevice()
{
    const int64_t now = monotonicNs();
    if (audio.subsystemOpen) {
        SDL_Event events[deviceSlots];
        const int count =
            SDL_PeepEvents(events, deviceSlots, SDL_GETEVENT, SDL_AUDIODEVICEREMOVED, SDL_AUDIODEVICEREMOVED);
        for (int i = 0; i < count; ++i)
            if (!events[i].adevice.iscapture) audioDeviceNoteRemoved(events[i].adevice.which);
    }
    if (audio.source == Source::device && audio.active >= 0) {
        const DeviceSlot& slot = audio.slots[audio.active];
        if (takeRemoved(slot.id)) {
            audio.slots[audio.active].closeBeforeReopening = true;
            fallBackToTimer("was removed", now);
        } else if (audio.pulling && !audio.timeline.paused &&
                   now - slot.lastPullNs.load() > silenceAllowedNs(slot, now)) {
            fallBackToTimer("stopped taking sound", now);
        }
    }
    if (audio.seeking) seekTheDevice(now);
    tellALastingStart(now);
}

std::atomic<bool> closerDone{false};

// Closes every device SDL has open for us, then the subsystem; may never return.
int SDLCALL closeDevices(void*)
{
    for (DeviceSlot& slot : audio.slots)
        if (slot.id != 0) SDL_CloseAudioDevice(slot.id);  // joins its thread
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    closerDone.store(true);
    return 0;
}
}  // namespace

bool audioDeviceNames(void (*each)(const char* name, void* context), void* context, char* problem, size_t size)
{
    // Before the show starts, on its only thread: the sound libraries' probing noise (alsa-lib
    // writes to stderr itself) goes nowhere while SDL's audio starts.
    std::fflush(stderr);
    const int savedStderr = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    const int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (savedStderr >= 0 && nowhere >= 0) dup2(nowhere, STDERR_FILENO);
    if (nowhere >= 0) close(nowhere);
    const bool started = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (savedStderr >= 0) {
        dup2(savedStderr, STDERR_FILENO);
        close(savedStderr);
    }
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
    audio.noDeviceReason[0] = '\0';
    if (audio.heldByDevice) return false;  // SDL's audio is still closing: the timer plays
    // SDL's own notes on the driver (the disk driver's warning) would come again at each reopening.
    SDL_LogSetPriority(SDL_LOG_CATEGORY_AUDIO, SDL_NUM_LOG_PRIORITIES);
    filterStderr();
    audio.openedAtNs = monotonicNs();
    audio.seeking = true;
    audio.startTold = false;
    startOpening(0, true);
    if (audio.opener.thread != nullptr) return true;
    unfilterStderr();
    audio.seeking = false;
    std::snprintf(audio.noDeviceReason, sizeof audio.noDeviceReason, "%s", SDL_GetError());
    return false;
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
    // An open that has failed already is told at once; one still under way only if it lasts.
    if (audio.opener.thread != nullptr && audio.opener.done.load()) takeTheOpen(now);
    tellALastingStart(now);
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
    audio.seeking = false;
    audio.fallenBack = false;
    audio.noDeviceReason[0] = '\0';
    audio.noDeviceTold = false;
    if (audio.opener.thread != nullptr) {
        if (!audio.opener.done.load()) {
            // An open that never returned (a sound server that does not answer): SDL's audio is
            // left to the process's end, and with it the probe's stderr, drained first.
            unfilterStderr();
            audio.heldByDevice = true;
            return;
        }
        takeTheOpen(monotonicNs());
    }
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
