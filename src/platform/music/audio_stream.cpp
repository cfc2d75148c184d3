// The tick-aligned music stream: one player tick of samples is rendered at a time into a staging
// buffer and handed out in whatever pieces the consumer asks for.
#include "platform/music/audio_stream.h"

#include <xmp.h>

#include <atomic>
#include <cstring>

#include "platform/music/tick_ring.h"

namespace {
struct AudioStream {
    xmp_context player = nullptr;
    void (*onTick)() = nullptr;
    int16_t staged[samplesPerTick * 2] = {};
    int32_t stagedLeft = 0;    // frames of the staged tick not yet handed out
    uint64_t stagedState = 0;  // play state of the staged tick, published when it is done
    int32_t lastPosition = 0;
    int32_t lastLoopCount = 0;
    int32_t loopFrom = 0;
    int32_t loopTo = 0;
    bool looped = false;
    bool ended = false;
    std::atomic<uint64_t> publishedState{0};
    std::atomic<uint32_t> ticks{0};
    TickRing recentTicks;  // the state of each tick as it is staged
    std::atomic<int32_t> quietUntil{0};
    bool quiet = false;                       // the player's channels are muted
    bool mutedBefore[XMP_MAX_CHANNELS] = {};  // the module's own muted channels, given back after
};

AudioStream stream;

uint64_t packState(int32_t position, int32_t pattern, int32_t row)
{
    return (static_cast<uint64_t>(position & 0xFFFF) << 32) | (static_cast<uint64_t>(pattern & 0xFFFF) << 16) |
           static_cast<uint64_t>(row & 0xFFFF);
}

void noteLoop(int32_t position, int32_t loopCount)
{
    // libxmp counts a loop both at the module's end and at a jump back to an order already played.
    if (!stream.looped && (position < stream.lastPosition || loopCount > stream.lastLoopCount)) {
        stream.looped = true;
        stream.loopFrom = stream.lastPosition;
        stream.loopTo = position;
    }
    stream.lastPosition = position;
    stream.lastLoopCount = loopCount;
}

void stageNextTick()
{
    stream.stagedLeft = samplesPerTick;
    if (stream.player == nullptr) {
        std::memset(stream.staged, 0, sizeof stream.staged);
        tickRingRecord(&stream.recentTicks, stream.ticks.load(), {});
        return;
    }
    int32_t until = stream.quietUntil.load();
    // Reached (or behind already): a later jump back in the music mutes nothing.
    if (until > 0 && stream.lastPosition >= until && stream.quietUntil.compare_exchange_strong(until, 0)) until = 0;
    const bool quiet = until > 0;
    if (quiet != stream.quiet) {
        for (int channel = 0; channel < XMP_MAX_CHANNELS; ++channel) {
            if (quiet) stream.mutedBefore[channel] = xmp_channel_mute(stream.player, channel, -1) == 1;
            xmp_channel_mute(stream.player, channel, quiet || stream.mutedBefore[channel] ? 1 : 0);
        }
        stream.quiet = quiet;
    }
    // Loop count 0: the player itself goes on at the module's restart position.
    if (xmp_play_buffer(stream.player, stream.staged, sizeof stream.staged, 0) != 0) {
        std::memset(stream.staged, 0, sizeof stream.staged);
        stream.ended = true;
    }
    xmp_frame_info info;
    xmp_get_frame_info(stream.player, &info);
    stream.stagedState = packState(info.pos, info.pattern, info.row);
    tickRingRecord(&stream.recentTicks, stream.ticks.load(), {info.pos, info.pattern, info.row});
    noteLoop(info.pos, info.loop_count);
}
}  // namespace

void audioStreamReset()
{
    stream.player = nullptr;
    stream.quiet = false;  // (a fast-forward asked for before the kit's start stays asked for)
    stream.onTick = nullptr;
    stream.stagedLeft = 0;
    stream.stagedState = 0;
    stream.lastPosition = 0;
    stream.lastLoopCount = 0;
    stream.looped = false;
    stream.ended = false;
    stream.publishedState.store(0);
    stream.ticks.store(0);
    tickRingClear(&stream.recentTicks);
}

void audioStreamRestart()
{
    // (Started again, libxmp keeps the channels muted that were: the quiet state holds.)
    stream.stagedLeft = 0;
    stream.stagedState = 0;
    stream.lastPosition = 0;
    stream.lastLoopCount = 0;
    stream.looped = false;
    stream.publishedState.store(0);
    stream.ticks.store(0);
}

void audioStreamQuietUntil(int32_t position) { stream.quietUntil.store(position > 0 ? position : 0); }

void audioStreamSetTickCallback(void (*onTick)()) { stream.onTick = onTick; }

void audioStreamSetPlayer(void* player)
{
    // A player of its own has no channel muted by the stream; the same one keeps its mutes.
    if (static_cast<xmp_context>(player) != stream.player && player != nullptr) stream.quiet = false;
    stream.player = static_cast<xmp_context>(player);
    stream.lastPosition = 0;
    stream.lastLoopCount = 0;
    stream.stagedState = 0;
}

void audioStreamRender(int16_t* out, int32_t frameCount)
{
    while (frameCount > 0) {
        if (stream.stagedLeft == 0) stageNextTick();
        const int32_t frames = frameCount < stream.stagedLeft ? frameCount : stream.stagedLeft;
        std::memcpy(out, stream.staged + (samplesPerTick - stream.stagedLeft) * 2,
                    static_cast<size_t>(frames) * 2 * sizeof(int16_t));
        out += frames * 2;
        frameCount -= frames;
        stream.stagedLeft -= frames;
        if (stream.stagedLeft == 0) {
            stream.publishedState.store(stream.stagedState);
            stream.ticks.fetch_add(1);
            if (stream.onTick != nullptr) stream.onTick();
        }
    }
}

AudioPlayState audioStreamPlayState()
{
    const uint64_t word = stream.publishedState.load();
    return {static_cast<int32_t>((word >> 32) & 0xFFFF), static_cast<int32_t>((word >> 16) & 0xFFFF),
            static_cast<int32_t>(word & 0xFFFF)};
}

bool audioStreamTickState(uint32_t tick, AudioPlayState* state)
{
    TickState found{};
    if (!tickRingFind(&stream.recentTicks, tick, &found)) return false;
    *state = {found.songPosition, found.pattern, found.row};
    return true;
}

uint32_t audioStreamTicks() { return stream.ticks.load(); }

bool audioStreamLooped(int32_t* fromPosition, int32_t* toPosition)
{
    if (stream.looped) {
        *fromPosition = stream.loopFrom;
        *toPosition = stream.loopTo;
    }
    return stream.looped;
}

bool audioStreamEnded() { return stream.ended; }
