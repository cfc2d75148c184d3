// Real-time sources of the music stream: the SDL audio device (44,100 Hz stereo 16-bit) or a
// silent 60 Hz timer thread. The refresh ticks follow the samples consumed, so the picture's
// clock and the music cannot drift apart.
#include "platform/audio_device.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>

#include "platform/audio_stream.h"
#include "platform/music_backend.h"

namespace {
enum class Source { none, device, timer };

struct RealTimeAudio {
    Source source = Source::none;
    bool subsystemOpen = false;
    SDL_AudioDeviceID device = 0;
    SDL_Thread* timerThread = nullptr;
    SDL_mutex* timerLock = nullptr;
    std::atomic<bool> timerStop{false};
};

RealTimeAudio audio;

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
    audioStreamRender(reinterpret_cast<int16_t*>(bytes), length / static_cast<int>(2 * sizeof(int16_t)));
}

// Renders one tick of the stream whenever a 1/60 s deadline has passed; the samples are dropped.
int SDLCALL runSilentTimer(void*)
{
    static int16_t discarded[samplesPerTick * 2];
    const uint64_t frequency = SDL_GetPerformanceFrequency();
    const uint64_t start = SDL_GetPerformanceCounter();
    uint64_t ticksDone = 0;
    while (!audio.timerStop.load()) {
        const uint64_t ticksDue = (SDL_GetPerformanceCounter() - start) * 60 / frequency;
        while (ticksDone < ticksDue) {
            SDL_LockMutex(audio.timerLock);
            audioStreamRender(discarded, samplesPerTick);
            SDL_UnlockMutex(audio.timerLock);
            ++ticksDone;
        }
        const uint64_t nextDeadline = start + (ticksDone + 1) * frequency / 60;
        const uint64_t now = SDL_GetPerformanceCounter();
        const uint64_t waitMs = nextDeadline > now ? (nextDeadline - now) * 1000 / frequency : 0;
        SDL_Delay(static_cast<Uint32>(waitMs > 0 ? waitMs : 1));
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
    }
    restoreStderr(savedStderr);
    if (audio.device == 0) {
        std::fprintf(stderr, "glimmora: no audio device (%s); the music plays silently\n", SDL_GetError());
        return false;
    }
    audio.source = Source::device;
    return true;
}

bool audioDeviceStart()
{
    if (audio.source == Source::device) {
        SDL_PauseAudioDevice(audio.device, 0);
        return true;
    }
    if (audio.source != Source::timer || audio.timerThread != nullptr) return true;
    audio.timerLock = SDL_CreateMutex();
    if (audio.timerLock == nullptr) return false;
    audio.timerStop.store(false);
    audio.timerThread = SDL_CreateThread(runSilentTimer, "music-timer", nullptr);
    return audio.timerThread != nullptr;
}

void audioDeviceClose()
{
    if (audio.device != 0) {
        SDL_CloseAudioDevice(audio.device);   // waits for a running callback to return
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

AudioPlayState audioDevicePlayState() { return audioStreamPlayState(); }

void musicShutdownAudio() { audioDeviceClose(); }
