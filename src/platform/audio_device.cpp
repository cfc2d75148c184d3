// Real-time sources of the music stream: the SDL audio device (44,100 Hz stereo 16-bit) or a
// silent 60 Hz timer thread. Each notes how many frames it has handed over and when, so that the
// show's clock follows the sound being heard, not the sound being rendered.
#include "platform/audio_device.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>

#include "platform/audio_stream.h"
#include "platform/heard_clock.h"
#include "platform/music_backend.h"
#include "platform/options.h"

namespace {
enum class Source { none, device, timer };

struct RealTimeAudio {
    Source source = Source::none;
    bool subsystemOpen = false;
    SDL_AudioDeviceID device = 0;
    SDL_Thread* timerThread = nullptr;
    SDL_mutex* timerLock = nullptr;
    std::atomic<bool> timerStop{false};
    int64_t framesHanded = 0;  // audio thread only
    int64_t queuedFrames = 0;  // between a callback and the speaker
    HandoverCell handover;
    PlayTimeline timeline;  // changed under the audio lock
    HeardClock heard;       // the show's thread only
    std::atomic<int32_t> gainPercent{100};
    // Why there is no device, told once the show starts without one (not before the module's own
    // line, and not at all for a run that never plays).
    char noDeviceReason[256] = {};
    bool noDeviceTold = false;  // the listener's volume, applied to what the device plays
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

void SDLCALL fillDeviceBuffer(void*, Uint8* bytes, int length)
{
    const int32_t frames = length / static_cast<int>(2 * sizeof(int16_t));
    int16_t* samples = reinterpret_cast<int16_t*>(bytes);
    audioStreamRender(samples, frames);
    // The volume acts on the device's copy only, after the mixing: the stream, and with it every
    // capture and digest, never sees it.
    const int32_t gain = audio.gainPercent.load(std::memory_order_relaxed);
    if (gain != 100)
        for (int32_t i = 0; i < 2 * frames; ++i) samples[i] = static_cast<int16_t>(samples[i] * gain / 100);
    noteHandover(frames, playTimeNs(audio.timeline, monotonicNs()));
}

// Renders the stream a tick at a time, each tick k at deadline k - 1 of play time (1/60 s apart), so
// that tick k is "heard" from deadline k on, as a device two ticks deep would play it, and a
// thread woken late never holds the clock back; the samples are dropped.
int SDLCALL runSilentTimer(void*)
{
    static int16_t discarded[samplesPerTick * 2];
    constexpr int64_t second = 1000000000;
    int64_t ticksDone = 0;
    while (!audio.timerStop.load()) {
        SDL_LockMutex(audio.timerLock);
        const int64_t now = playTimeNs(audio.timeline, monotonicNs());
        while ((ticksDone - 1) * second / 60 <= now) {
            audioStreamRender(discarded, samplesPerTick);
            noteHandover(samplesPerTick, (ticksDone - 1) * second / 60);
            ++ticksDone;
        }
        SDL_UnlockMutex(audio.timerLock);
        const int64_t waitNs = (ticksDone - 1) * second / 60 - now;
        SDL_Delay(static_cast<Uint32>(waitNs > 2000000 ? waitNs / 1000000 : 1));
    }
    return 0;
}
}  // namespace

bool audioDeviceOpen()
{
    audio.source = Source::timer;
    const int savedStderr = silenceStderr();
    audio.subsystemOpen = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (audio.subsystemOpen) {
        SDL_AudioSpec wanted{};
        wanted.freq = audioRate;
        wanted.format = AUDIO_S16SYS;
        wanted.channels = 2;
        wanted.samples = 1024;
        wanted.callback = fillDeviceBuffer;
        SDL_AudioSpec obtained{};
        // No changes allowed: SDL converts if the hardware wants another format.
        audio.device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
        // The buffer just filled waits behind the one the device is playing.
        audio.queuedFrames = 2 * static_cast<int64_t>(obtained.samples);
    }
    restoreStderr(savedStderr);
    if (audio.device == 0) {
        std::snprintf(audio.noDeviceReason, sizeof audio.noDeviceReason, "%s", SDL_GetError());
        return false;
    }
    audio.source = Source::device;
    return true;
}

bool audioDeviceStart()
{
    // The heard clock starts at the stream's position: 0 at the show's start, further on after a
    // fast-forward that took the stream meanwhile.
    audio.framesHanded = static_cast<int64_t>(audioStreamTicks()) * samplesPerTick;
    audio.heard = HeardClock{audio.framesHanded};
    publishHandover(&audio.handover, {audio.framesHanded, 0});
    // The play timeline starts now: the silent timer's first deadline is at once.
    audio.timeline = PlayTimeline{};
    audio.timeline.pausedTotalNs = monotonicNs();
    if (audio.source == Source::device) {
        SDL_PauseAudioDevice(audio.device, 0);
        return true;
    }
    if (audio.source != Source::timer || audio.timerThread != nullptr) return true;
    if (!audio.noDeviceTold) {
        std::fprintf(stderr, "glimmora: no audio device (%s); the music plays silently\n", audio.noDeviceReason);
        audio.noDeviceTold = true;
    }
    audio.queuedFrames = 2 * samplesPerTick;
    if (audio.timerLock == nullptr) audio.timerLock = SDL_CreateMutex();
    if (audio.timerLock == nullptr) return false;
    audio.timerStop.store(false);
    audio.timerThread = SDL_CreateThread(runSilentTimer, "music-timer", nullptr);
    return audio.timerThread != nullptr;
}

void audioDeviceSuspend()
{
    if (audio.source == Source::device) SDL_PauseAudioDevice(audio.device, 1);
    if (audio.timerThread != nullptr) {
        audio.timerStop.store(true);
        SDL_WaitThread(audio.timerThread, nullptr);
        audio.timerThread = nullptr;
    }
}

void audioDeviceClose()
{
    if (audio.device != 0) {
        SDL_CloseAudioDevice(audio.device);  // waits for a running callback to return
        audio.device = 0;
    }
    if (audio.timerThread != nullptr) {
        audio.timerStop.store(true);
        SDL_WaitThread(audio.timerThread, nullptr);
        audio.timerThread = nullptr;
    }
    if (audio.timerLock != nullptr) {
        SDL_DestroyMutex(audio.timerLock);
        audio.timerLock = nullptr;
    }
    if (audio.subsystemOpen) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        audio.subsystemOpen = false;
    }
    audio.source = Source::none;
    audio.noDeviceTold = false;
}

void audioDeviceLock()
{
    if (audio.source == Source::device) SDL_LockAudioDevice(audio.device);
    if (audio.source == Source::timer && audio.timerLock != nullptr) SDL_LockMutex(audio.timerLock);
}

void audioDeviceUnlock()
{
    if (audio.source == Source::device) SDL_UnlockAudioDevice(audio.device);
    if (audio.source == Source::timer && audio.timerLock != nullptr) SDL_UnlockMutex(audio.timerLock);
}

bool audioDevicePause(bool pause)
{
    if (audio.source == Source::none) return false;
    // Paused after the last callback, resumed before the first: no callback is stamped with a
    // play time beyond the pause.
    if (pause && audio.source == Source::device) SDL_PauseAudioDevice(audio.device, 1);
    const int64_t now = monotonicNs();
    audioDeviceLock();
    if (pause)
        pausePlayTimeline(&audio.timeline, now);
    else
        resumePlayTimeline(&audio.timeline, now);
    audioDeviceUnlock();
    if (!pause && audio.source == Source::device) SDL_PauseAudioDevice(audio.device, 0);
    return pause;
}

int64_t audioDeviceHeardFrame(int64_t aheadNs)
{
    if (audio.source == Source::none) return 0;
    const int64_t latencyNs = static_cast<int64_t>(platformOptions.audioLatencyMs) * 1000000 - aheadNs;
    return heardFrameAt(&audio.heard, readHandover(&audio.handover), audio.queuedFrames, latencyNs,
                        playTimeNs(audio.timeline, monotonicNs()));
}

void musicShutdownAudio() { audioDeviceClose(); }

void audioDeviceSetGain(int32_t percent) { audio.gainPercent.store(percent < 0 ? 0 : percent > 100 ? 100 : percent); }
