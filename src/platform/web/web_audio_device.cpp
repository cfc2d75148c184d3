// The music in the page: buffers of the stream scheduled ahead on the Web Audio context's clock,
// a quarter of a second at most. The show's refresh ticks and its position and row follow the
// heard sample frame (the output's timestamp and latency), not the rendered one. Without an audio
// context (none made, or the browser refused one) the page's clock plays the music silently.
#include <emscripten.h>

#include <cstdint>
#include <cstdio>

#include "platform/audio_device.h"
#include "platform/audio_stream.h"
#include "platform/heard_position.h"
#include "platform/music_backend.h"
#include "platform/web/web_audio.h"

namespace {
constexpr int32_t chunkTicks = 2;
constexpr int32_t chunkFrames = chunkTicks * samplesPerTick;
constexpr double queueSeconds = 0.25;
constexpr int32_t rememberedTicks = 256;   // ticks rendered but not yet heard: far more than queued

struct PageAudio {
    bool open = false;       // a Web Audio context plays the samples
    bool started = false;
    void (*onHeardTick)() = nullptr;
    int64_t framesHandedOver = 0;
    int64_t ticksRendered = 0;
    int64_t ticksHeard = 0;
    double silentSince = -1.0;
    HeardPosition heard;
    AudioPlayState renderedState[rememberedTicks] = {};
    AudioPlayState heardState{};
};

PageAudio audio;
int16_t chunk[chunkFrames * 2];

// clang-format off
EM_JS(int, pageAudioOpen, (), {
    const context = Module.audioContext;
    if (!context || context.state === 'closed') return 0;
    Module.audioEnd = 0;
    return 1;
});
// What the output reports: [seconds queued after its clock's now, latency to the speaker, now],
// the latency from the output timestamp where the browser gives one.
EM_JS(void, pageAudioReport, (double* out), {
    const context = Module.audioContext;
    const now = context.currentTime;
    let latency = context.outputLatency || context.baseLatency || 0;
    if (context.getOutputTimestamp && context.state === 'running') {
        const stamp = context.getOutputTimestamp();
        if (stamp.contextTime > 0) {
            const atSpeaker = stamp.contextTime + (performance.now() - stamp.performanceTime) / 1000;
            latency = Math.max(0, now - atSpeaker);
        }
    }
    const queued = Math.max(0, (Module.audioEnd || 0) - now);
    HEAPF64[out >> 3] = queued;
    HEAPF64[(out >> 3) + 1] = latency;
    HEAPF64[(out >> 3) + 2] = now;
});
// Schedules one buffer of interleaved stereo 16-bit frames right after the ones queued (or just
// ahead of now after a gap).
EM_JS(void, pageAudioQueue, (const int16_t* samples, int frames), {
    const context = Module.audioContext;
    const buffer = context.createBuffer(2, frames, 44100);
    const left = buffer.getChannelData(0);
    const right = buffer.getChannelData(1);
    const from = samples >> 1;
    for (let i = 0; i < frames; ++i) {
        left[i] = HEAP16[from + 2 * i] / 32768;
        right[i] = HEAP16[from + 2 * i + 1] / 32768;
    }
    const source = context.createBufferSource();
    source.buffer = buffer;
    source.connect(context.destination);
    const at = Math.max(Module.audioEnd || 0, context.currentTime + 0.02);
    source.start(at);
    Module.audioEnd = at + frames / 44100;
});
// The page's clock in seconds, which stands still while the show is paused.
EM_JS(double, pageSeconds, (), { return Module.pageClock() / 1000; });
EM_JS(void, pageAudioClose, (), {
    const context = Module.audioContext;
    if (context && context.state !== 'closed') context.close();
    Module.audioContext = null;
});
// clang-format on

// Every tick the stream completes: remember what it played, for when it is heard.
void recordRenderedTick()
{
    audio.renderedState[audio.ticksRendered % rememberedTicks] = audioStreamPlayState();
    ++audio.ticksRendered;
}

void handOver()
{
    audioStreamRender(chunk, chunkFrames);
    if (audio.open) pageAudioQueue(chunk, chunkFrames);
    audio.framesHandedOver += chunkFrames;
}

OutputReport reportOfContext()
{
    double report[3];
    pageAudioReport(report);
    while (report[0] < queueSeconds) {
        handOver();
        pageAudioReport(report);
    }
    return {audio.framesHandedOver, report[2], static_cast<int64_t>(report[0] * audioRate + 0.5), report[1]};
}

// Silent: the music is rendered as the page's clock passes and dropped; it is heard as rendered.
OutputReport reportOfClock(double now)
{
    if (audio.silentSince < 0.0) audio.silentSince = now;
    const int64_t due = static_cast<int64_t>((now - audio.silentSince) * audioRate);
    while (audio.framesHandedOver + chunkFrames <= due) handOver();
    return {audio.framesHandedOver, now, 0, 0.0};
}
}  // namespace

bool audioDeviceOpen()
{
    audio = PageAudio{};
    audio.open = pageAudioOpen() != 0;
    if (!audio.open) std::fputs("glimmora: no sound in this page; the music plays silently\n", stderr);
    return audio.open;
}

bool audioDeviceStart()
{
    // The kit has installed the show's tick callback: it runs when a tick is heard instead.
    audio.onHeardTick = audioStreamTickCallback();
    audioStreamSetTickCallback(recordRenderedTick);
    audio.started = true;
    return true;
}

void webAudioPump()
{
    if (!audio.started) return;
    const double now = pageSeconds();
    const OutputReport report = audio.open ? reportOfContext() : reportOfClock(now);
    const int64_t frame = heardFrame(&audio.heard, report, audio.open ? report.handedOverAt : now, audioRate);
    int64_t ticks = frame / samplesPerTick;
    if (ticks > audio.ticksRendered) ticks = audio.ticksRendered;
    while (audio.ticksHeard < ticks) {
        audio.heardState = audio.renderedState[audio.ticksHeard % rememberedTicks];
        ++audio.ticksHeard;
        if (audio.onHeardTick != nullptr) audio.onHeardTick();
    }
}

AudioPlayState audioDevicePlayState()
{
    webAudioPump();
    return audio.heardState;
}

void audioDeviceClose()
{
    if (audio.open) pageAudioClose();
    audio.open = false;
    audio.started = false;
}

void audioDeviceLock() {}
void audioDeviceUnlock() {}

void musicShutdownAudio() { audioDeviceClose(); }
