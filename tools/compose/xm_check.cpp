// xm-check FILE [--wav OUT.wav] [--solo CHANNEL,...]: loads a module with libxmp, checks the layout
// the show relies on (29 positions of stored 64-row patterns, speed 6 at 150 BPM, each position
// starting on its nominal tick) and measures a full render at libxmp's default mixing: peak, RMS per
// position, DC, clipping and silences. Prints a report; the exit status is 0 only when every check
// passes. With --solo only the listed channels (counted from 0) sound: a render of one voice of the
// mix, written to --wav, for measuring that voice; the checks of the whole mix are left out then.
#include <xmp.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int rate = 44100;
// A tick lasts 2.5 / BPM seconds, so 150 BPM gives 60 ticks a second and 44100 / 60 = 735 frames.
// This has to change together with rate and bpm.
constexpr int framesPerTick = 735;  // 1/60 s
constexpr int positionsNeeded = 29;
constexpr int rowsPerPattern = 64;
constexpr int speed = 6;
constexpr int bpm = 150;
// 64 rows of 6 ticks make 384 ticks, or 6.4 s a position.
constexpr int ticksPerPosition = rowsPerPattern * speed;
constexpr double expectedSeconds = positionsNeeded * ticksPerPosition / 60.0;  // 185.6
constexpr int fadePosition = 26;                                               // silence is allowed from here on
constexpr double peakLimitDb = -1.0;
constexpr double silenceDb = -60.0;
constexpr double longestSilenceAllowed = 1.0;  // seconds
constexpr double dcLimit = 0.001;              // of full scale

// Counts failed checks instead of stopping at the first, so one run reports as many problems as it
// can. Passing checks print nothing.
struct Failures {
    int count = 0;
    void check(bool ok, const std::string& what)
    {
        if (!ok) {
            std::printf("FAILED: %s\n", what.c_str());
            ++count;
        }
    }
};

double decibels(double fractionOfFullScale)
{
    // Digital silence has no finite logarithm; -999 keeps it printable and below every limit it is
    // compared with.
    return fractionOfFullScale > 0.0 ? 20.0 * std::log10(fractionOfFullScale) : -999.0;
}

bool readFile(const char* path, std::vector<uint8_t>& bytes)
{
    std::FILE* f = std::fopen(path, "rb");
    // False means that the file could not be opened, and errno still holds the reason for the
    // caller's perror.
    if (!f) return false;
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.insert(bytes.end(), buf, buf + n);
    std::fclose(f);
    return true;
}

// Little-endian, as XM stores its numbers: bytes 04 01 read as 0x0104. The caller must make sure
// that at + 1 lies inside the buffer.
unsigned u16At(const std::vector<uint8_t>& b, size_t at) { return b[at] | (b[at + 1] << 8); }

// The header fields libxmp does not report as stored: its pattern count includes one it adds.
void checkHeader(const std::vector<uint8_t>& b, Failures& fail)
{
    // 336 bytes are the 80 before the order table plus its 256 entries, so the fixed offsets read
    // below stay inside the buffer.
    if (b.size() < 336 || std::memcmp(b.data(), "Extended Module: ", 17) != 0) {
        fail.check(false, "not an XM file");
        return;
    }
    unsigned version = u16At(b, 58), songLength = u16At(b, 64), stored = u16At(b, 70);
    std::printf("header: version 0x%04x, %u orders, %u stored patterns\n", version, songLength, stored);
    fail.check(version == 0x0104, "version is not 0x0104");
    // The table has 256 entries, so a larger song length in the header must not carry the loop
    // past it.
    for (unsigned i = 0; i < songLength && i < 256; ++i)
        fail.check(b[80 + i] < stored, "order " + std::to_string(i) + " names pattern " + std::to_string(b[80 + i]) +
                                           ", which is not stored");
}

void writeWav(const char* path, const std::vector<int16_t>& pcm)
{
    std::FILE* f = std::fopen(path, "wb");
    if (!f) {
        std::perror(path);
        return;
    }
    // Numbers go out byte by byte, lowest first, so the file is little-endian whatever the
    // machine's own order.
    auto u32 = [f](uint32_t v) {
        uint8_t b[4] = {(uint8_t)v, (uint8_t)(v >> 8), (uint8_t)(v >> 16), (uint8_t)(v >> 24)};
        std::fwrite(b, 1, 4, f);
    };
    auto u16 = [f](unsigned v) {
        uint8_t b[2] = {(uint8_t)v, (uint8_t)(v >> 8)};
        std::fwrite(b, 1, 2, f);
    };
    // pcm holds left and right values in turn, so its size already counts both channels; each
    // value takes 2 bytes.
    uint32_t dataBytes = (uint32_t)(pcm.size() * 2);
    std::fwrite("RIFF", 1, 4, f);
    // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
    // for the data chunk's heading make 36.
    u32(36 + dataBytes);
    std::fwrite("WAVEfmt ", 1, 8, f);
    // Format chunk of 16 bytes: PCM, 2 channels, frame rate, bytes per second, 4 bytes a frame, 16
    // bits a sample.
    u32(16);
    u16(1);
    u16(2);
    u32(rate);
    u32(rate * 4);
    u16(4);
    u16(16);
    std::fwrite("data", 1, 4, f);
    u32(dataBytes);
    for (int16_t v : pcm) u16((uint16_t)v);
    std::fclose(f);
}

// sumSquares adds up both channels while frames counts stereo pairs, so the mean square is
// sumSquares / (2 * frames).
struct PositionStats {
    double peak = 0.0;
    double sumSquares = 0.0;
    long frames = 0;
};

}  // namespace

int main(int argc, char** argv)
{
    const char* path = nullptr;
    const char* wavPath = nullptr;
    std::vector<int> solo;
    bool soloGiven = false;
    // Any bad argument clears path and moves i to the end, which leaves the loop and leads to the
    // usage message below.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--wav") == 0 && i + 1 < argc) {
            wavPath = argv[++i];
        } else if (std::strcmp(argv[i], "--solo") == 0 && i + 1 < argc) {
            soloGiven = true;
            for (const char* p = argv[++i]; *p;) {
                char* end = nullptr;
                long channel = std::strtol(p, &end, 10);
                // A number must have digits, lie in 0 to 63 and be followed by a comma or the end:
                // "0,3" gives channels 0 and 3, while "0;3" is refused.
                if (end == p || channel < 0 || channel > 63 || (*end && *end != ',')) {
                    path = nullptr, i = argc;
                    break;
                }
                solo.push_back((int)channel);
                p = *end ? end + 1 : end;
            }
            // An empty list never enters the loop above, so it is refused here.
            if (solo.empty()) path = nullptr, i = argc;
        } else if (!path && argv[i][0] != '-') {
            path = argv[i];
        } else {
            path = nullptr, i = argc;
        }
    }
    if (!path) {
        std::fprintf(stderr, "usage: xm-check FILE [--wav OUT.wav] [--solo CHANNEL,...]\n");
        return 2;
    }

    Failures fail;
    std::vector<uint8_t> bytes;
    if (!readFile(path, bytes)) {
        std::perror(path);
        return 1;
    }
    // Header failures are only counted; loading and rendering go on regardless.
    checkHeader(bytes, fail);

    xmp_context ctx = xmp_create_context();
    int loaded = xmp_load_module(ctx, path);
    if (loaded != 0) {
        std::printf("FAILED: libxmp cannot load %s (error %d)\n", path, loaded);
        xmp_free_context(ctx);
        return 1;
    }
    xmp_module_info info;
    xmp_get_module_info(ctx, &info);
    // mod points into data owned by the context, so it must not be used once the module is
    // released.
    const xmp_module* mod = info.mod;
    std::printf("libxmp: type \"%s\", %d orders, %d channels, %d instruments, speed %d, bpm %d\n", mod->type, mod->len,
                mod->chn, mod->ins, mod->spd, mod->bpm);
    fail.check(mod->len == positionsNeeded, "the song does not have " + std::to_string(positionsNeeded) + " orders");
    fail.check(mod->spd == speed && mod->bpm == bpm, "tempo is not speed 6 at 150 BPM");
    for (int i = 0; i < mod->len; ++i) {
        int p = mod->xxo[i];
        // The range test comes first, so that xxp is not indexed with a pattern number beyond the
        // module's count.
        fail.check(p < mod->pat && mod->xxp[p]->rows == rowsPerPattern,
                   "order " + std::to_string(i) + " is not a 64-row pattern");
    }
    // Without a sequence the estimate is -1 ms, which fails the duration check.
    int estimatedMs = info.num_sequences > 0 ? info.seq_data[0].duration : -1;
    std::printf("libxmp duration estimate: %.3f s\n", estimatedMs / 1000.0);
    fail.check(std::abs(estimatedMs - expectedSeconds * 1000.0) <= 50.0, "duration is not about 185.6 s");

    // Render one tick per call, as the show does, and note the tick each position starts on.
    std::vector<int16_t> pcm;
    pcm.reserve((size_t)(expectedSeconds + 1) * rate * 2);
    // -1 marks a position not reached yet. One that never plays keeps it and fails the start-tick
    // check, since no nominal tick is negative.
    std::vector<int> firstTick(positionsNeeded, -1);
    // Room for one tick of stereo frames, so each xmp_play_buffer call advances the song by one
    // tick while the tempo is 150 BPM.
    int16_t chunk[framesPerTick * 2];
    xmp_start_player(ctx, rate, 0);
    if (soloGiven)
        for (int channel = 0; channel < mod->chn; ++channel)
            xmp_channel_mute(ctx, channel, std::find(solo.begin(), solo.end(), channel) == solo.end() ? 1 : 0);
    // The limit of 36000 ticks, ten minutes, ends the render even if the module never reports a
    // loop.
    for (int tick = 0; tick < 60 * 60 * 10; ++tick) {
        if (xmp_play_buffer(ctx, chunk, sizeof chunk, 1) != 0) break;
        xmp_frame_info fi;
        xmp_get_frame_info(ctx, &fi);
        // Must come before the insert, or the padding would lengthen the render and upset the
        // length check.
        if (fi.loop_count >= 1) break;  // the rest of this chunk is padding after the module's end
        // Only the first tick seen in a position is kept; position 1 should show 384 here.
        if (fi.pos >= 0 && fi.pos < positionsNeeded && firstTick[fi.pos] < 0) firstTick[fi.pos] = tick;
        pcm.insert(pcm.end(), chunk, chunk + framesPerTick * 2);
    }
    xmp_end_player(ctx);
    xmp_release_module(ctx);
    xmp_free_context(ctx);

    long frames = (long)pcm.size() / 2;
    if (soloGiven) {
        if (wavPath) writeWav(wavPath, pcm);
        std::printf("rendered %ld ticks of %zu channels\n", frames / framesPerTick, solo.size());
        return 0;
    }
    double seconds = (double)frames / rate;
    std::printf("rendered: %ld ticks, %.3f s\n", frames / framesPerTick, seconds);
    // One extra or absent tick, 0.0167 s, is within the tolerance; two, 0.033 s, are not.
    fail.check(std::fabs(seconds - expectedSeconds) < 0.02, "rendered length is not 185.6 s");
    for (int p = 0; p < positionsNeeded; ++p)
        fail.check(firstTick[p] == p * ticksPerPosition, "position " + std::to_string(p) + " starts on tick " +
                                                             std::to_string(firstTick[p]) + ", not " +
                                                             std::to_string(p * ticksPerPosition));

    // Levels per position, clipping, DC and the longest quiet stretch before the fade.
    std::vector<PositionStats> stats(positionsNeeded);
    long clipped = 0;
    double sum[2] = {0.0, 0.0};
    double peakAll = 0.0, squaresAll = 0.0;
    for (long i = 0; i < frames; ++i) {
        // Frames are assigned by nominal time, 384 * 735 = 282240 to a position, not by the
        // position libxmp reported. Frames past the nominal end count towards the last position,
        // which keeps the index in range.
        int p = std::min<long>(i / ((long)ticksPerPosition * framesPerTick), positionsNeeded - 1);
        for (int c = 0; c < 2; ++c) {
            int16_t v = pcm[(size_t)(2 * i + c)];
            // A value at either end of the 16-bit range is taken as clipped.
            if (v == 32767 || v == -32768) ++clipped;
            double x = v / 32768.0;
            sum[c] += x;
            stats[p].peak = std::max(stats[p].peak, std::fabs(x));
            stats[p].sumSquares += x * x;
            squaresAll += x * x;
            peakAll = std::max(peakAll, std::fabs(x));
        }
        stats[p].frames++;
    }
    std::printf("position  peak dBFS  RMS dBFS\n");
    for (int p = 0; p < positionsNeeded; ++p) {
        double rms = stats[p].frames ? std::sqrt(stats[p].sumSquares / (2.0 * stats[p].frames)) : 0.0;
        std::printf("%8d  %9.1f  %8.1f\n", p, decibels(stats[p].peak), decibels(rms));
    }
    // The max avoids dividing by zero when nothing was rendered.
    double dc[2] = {sum[0] / std::max(frames, 1L), sum[1] / std::max(frames, 1L)};
    std::printf("whole: peak %.2f dBFS, RMS %.2f dBFS, DC %.6f / %.6f, clipped samples %ld\n", decibels(peakAll),
                decibels(std::sqrt(squaresAll / (2.0 * std::max(frames, 1L)))), dc[0], dc[1], clipped);
    fail.check(clipped == 0, "the render clips");
    fail.check(decibels(peakAll) < peakLimitDb, "peak is not below -1 dBFS");
    fail.check(std::fabs(dc[0]) < dcLimit && std::fabs(dc[1]) < dcLimit, "the render has a DC offset");

    // A tenth of a second, 4410 frames; the run lengths below are therefore multiplied by 0.1 to
    // give seconds.
    const long window = rate / 10;
    // 26 positions of 6.4 s: the search for silence stops 166.4 s into the piece.
    long fadeFrame = (long)fadePosition * ticksPerPosition * framesPerTick;
    int run = 0, longest = 0;
    // Only whole windows before the fade, or before the end of a shorter render, are measured.
    for (long start = 0; start + window <= std::min(frames, fadeFrame); start += window) {
        double squares = 0.0;
        for (long i = start; i < start + window; ++i)
            for (int c = 0; c < 2; ++c) {
                double x = pcm[(size_t)(2 * i + c)] / 32768.0;
                squares += x * x;
            }
        bool quiet = decibels(std::sqrt(squares / (2.0 * window))) < silenceDb;
        // A single louder window resets the run, so only unbroken quiet adds up. Nine quiet
        // windows in a row pass; ten make 1.0 s and fail.
        run = quiet ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    std::printf("longest silence before position %d: %.1f s\n", fadePosition, longest * 0.1);
    fail.check(longest * 0.1 < longestSilenceAllowed, "a silence of a second or more before the fade");

    // Written even when checks have failed, so the faulty render can be listened to.
    if (wavPath) writeWav(wavPath, pcm);
    std::printf("%s\n", fail.count ? "result: FAILED" : "result: ok");
    return fail.count ? 1 : 0;
}
