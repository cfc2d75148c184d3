// The music in the page: buffers of the stream scheduled ahead on the Web Audio context's clock,
// a quarter of a second at most. The heard clock is the native one (machine/heard_clock.h), fed
// with the frames handed over, the frames still queued on the context and its output latency
// (from the output timestamp), so the show's ticks and its position and row follow the sound
// being heard. Without an audio context (none made, or the browser refused one) the page's clock
// plays the music silently. Pause is the page's: it suspends the context and stops its clock.
#include <emscripten.h>

#include <cstdint>
#include <cstdio>

#include "platform/machine/audio_device.h"
#include "platform/machine/audio_format.h"
#include "platform/machine/heard_clock.h"
#include "platform/machine/platform_options.h"
#include "platform/web/web_audio.h"

namespace {
constexpr int32_t chunkFrames = 2 * samplesPerTick;
constexpr double queueSeconds = 0.25;

struct PageAudio {
    AudioFeed feed{};   // what plays, given by audioDeviceOpen
    bool open = false;  // a Web Audio context plays the samples
    bool started = false;
    int64_t framesHanded = 0;
    Handover last{0, 0};
    int64_t queuedFrames = 0;
    int64_t latencyNs = 0;
    int64_t silentSinceNs = -1;
    int64_t silentFromFrame = 0;
    HeardClock heard;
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
    HEAPF64[out >> 3] = Math.max(0, (Module.audioEnd || 0) - now);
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
    // The listener's volume, after the mixing: one gain node between the buffers and the output.
    if (!Module.gainNode || Module.gainNode.context !== context) {
        Module.gainNode = context.createGain();
        Module.gainNode.gain.value = Module.audioGain === undefined ? 1 : Module.audioGain;
        Module.gainNode.connect(context.destination);
    }
    source.connect(Module.gainNode);
    const at = Math.max(Module.audioEnd || 0, context.currentTime + 0.02);
    source.start(at);
    Module.audioEnd = at + frames / 44100;
});
// The page's clock in seconds, which stands still while the show is paused.
EM_JS(double, pageSeconds, (), { return Module.pageClock() / 1000; });
EM_JS(int, pagePaused, (), { return Module.clock.pausedAt !== null ? 1 : 0; });
EM_JS(void, pageSetPaused, (int pause), { if (Module.setPaused) Module.setPaused(pause !== 0); });
EM_JS(void, pageSetGain, (int percent), {
    Module.audioGain = percent / 100;
    if (Module.gainNode) Module.gainNode.gain.value = Module.audioGain;
});
EM_JS(void, pageAudioClose, (), {
    const context = Module.audioContext;
    if (context && context.state !== 'closed') context.close();
    Module.audioContext = null;
});
// clang-format on

int64_t toNs(double seconds) { return static_cast<int64_t>(seconds * 1e9); }

void handOver(int64_t timeNs)
{
    audio.feed.render(chunk, chunkFrames);
    if (audio.open) pageAudioQueue(chunk, chunkFrames);
    audio.framesHanded += chunkFrames;
    audio.last = {audio.framesHanded, timeNs};
}

// Tops the context's queue up and reads back how much of it is still waiting, and the latency.
int64_t pumpContext()
{
    double report[3];
    pageAudioReport(report);
    while (report[0] < queueSeconds) {
        handOver(toNs(report[2]));
        pageAudioReport(report);
    }
    audio.last.timeNs = toNs(report[2]);
    audio.queuedFrames = static_cast<int64_t>(report[0] * audioRate + 0.5);
    audio.latencyNs = toNs(report[1]);
    return audio.last.timeNs;
}

// Silent: the music is due as the page's clock passes, rendered a chunk ahead and dropped.
int64_t pumpClock()
{
    const int64_t nowNs = toNs(pageSeconds());
    if (audio.silentSinceNs < 0) {
        audio.silentSinceNs = nowNs;
        audio.silentFromFrame = audio.framesHanded;
    }
    const int64_t due = audio.silentFromFrame + (nowNs - audio.silentSinceNs) * audioRate / 1000000000;
    while (audio.framesHanded < due + chunkFrames) handOver(nowNs);
    audio.last.timeNs = nowNs;
    audio.queuedFrames = audio.framesHanded - due;
    audio.latencyNs = 0;
    return nowNs;
}
}  // namespace

// The page plays through the browser's one output.
bool audioDeviceNames(void (*)(const char*, void*), void*, char* problem, size_t size)
{
    std::snprintf(problem, size, "%s", "the page plays through the browser's own sound output");
    return false;
}

bool audioDeviceOpen(const AudioFeed& feed)
{
    audio = PageAudio{};
    audio.feed = feed;
    audio.open = pageAudioOpen() != 0;
    if (!audio.open) std::fputs("glimmora: no sound in this page; the music plays silently\n", stderr);
    return audio.open;
}

bool audioDeviceStart()
{
    // The heard clock starts at the stream's position (further on after a fast-forward).
    audio.framesHanded = static_cast<int64_t>(audio.feed.ticksRendered()) * samplesPerTick;
    audio.heard = HeardClock{audio.framesHanded};
    audio.last = {audio.framesHanded, 0};
    audio.silentSinceNs = -1;
    audio.started = true;
    return true;
}

void webAudioPump()
{
    if (!audio.started) return;
    if (audio.open)
        pumpContext();
    else
        pumpClock();
}

int64_t audioDeviceHeardFrame(int64_t aheadNs)
{
    if (!audio.started) return audio.heard.lastHeard;
    const int64_t nowNs = audio.open ? pumpContext() : pumpClock();
    const int64_t latencyNs = audio.latencyNs + static_cast<int64_t>(platformOptions.audioLatencyMs) * 1000000 -
                              aheadNs;
    return heardFrameAt(&audio.heard, audio.last, audio.queuedFrames, latencyNs, nowNs);
}

bool audioDevicePause(bool pause)
{
    pageSetPaused(pause ? 1 : 0);
    return pagePaused() != 0;
}

void audioDeviceSuspend() { audio.started = false; }

void audioDeviceClose()
{
    if (audio.open) pageAudioClose();
    audio.open = false;
    audio.started = false;
}

void audioDeviceLock() {}
void audioDeviceUnlock() {}

void audioDeviceSetGain(int32_t percent) { pageSetGain(percent < 0 ? 0 : percent > 100 ? 100 : percent); }
