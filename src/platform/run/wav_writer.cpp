// WAV output: a RIFF header with one fmt chunk and one data chunk.
#include "platform/run/wav_writer.h"

#include <stdio_ext.h>
#include <unistd.h>

#include <cerrno>

#include "platform/run/temporary_file.h"

namespace {
// Writes a header with a data size of zero, then the samples as they come, and puts the real sizes
// in at closing. dataBytes counts what was handed to stdio, committedBytes what a successful flush
// has passed on. Once a write fails, appends and commits do nothing more, and closing falls back
// to the committed count. The order is open, any appends and commits, then close.
constexpr uint32_t sampleRate = 44100;
constexpr uint16_t channels = 2;
constexpr uint16_t bitsPerSample = 16;
constexpr uint32_t headerBytes = 44;

// Low byte first whatever the machine's own order: 44100 (0xAC44) becomes 44 AC. Bits above the
// lowest 16 are dropped.
void put16(uint8_t* at, uint32_t value)
{
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
}

void put32(uint8_t* at, uint32_t value)
{
    put16(at, value & 0xFFFF);
    put16(at + 2, value >> 16);
}

void fillHeader(uint8_t* header, uint32_t dataBytes)
{
    // 2 channels of 16 bits make 4 bytes a frame, and so 176,400 bytes a second.
    const uint32_t blockAlign = channels * bitsPerSample / 8;
    const uint8_t tags[][4] = {{'R', 'I', 'F', 'F'}, {'W', 'A', 'V', 'E'}, {'f', 'm', 't', ' '}, {'d', 'a', 't', 'a'}};
    for (int i = 0; i < 4; ++i) header[i] = tags[0][i];
    // The RIFF size leaves out its own tag and size field: 44 - 8 = 36 header bytes, plus the
    // data.
    put32(header + 4, 36 + dataBytes);
    for (int i = 0; i < 4; ++i) header[8 + i] = tags[1][i];
    for (int i = 0; i < 4; ++i) header[12 + i] = tags[2][i];
    put32(header + 16, 16);
    put16(header + 20, 1);  // PCM
    put16(header + 22, channels);
    put32(header + 24, sampleRate);
    put32(header + 28, sampleRate * blockAlign);
    put16(header + 32, blockAlign);
    put16(header + 34, bitsPerSample);
    for (int i = 0; i < 4; ++i) header[36 + i] = tags[3][i];
    put32(header + 40, dataBytes);
}
}  // namespace

bool wavOpen(WavFile* wav, const char* path)
{
    *wav = WavFile{};
    wav->file = openReplacing(path, "wb");
    if (wav->file == nullptr) return false;
    uint8_t header[headerBytes];
    fillHeader(header, 0);
    // After a short write the file is still open, so wavClose is still needed to release it.
    wav->failed = std::fwrite(header, 1, headerBytes, wav->file) != headerBytes;
    return !wav->failed;
}

void wavAppend(WavFile* wav, const int16_t* samples, int32_t frameCount)
{
    if (wav->file == nullptr || wav->failed || wav->full || frameCount <= 0) return;
    // Added in 64 bits, since a 32-bit sum could wrap round and pass the test. Once full is set,
    // shorter appends are refused too, so the music has no gap.
    if (static_cast<uint64_t>(wav->dataBytes) + static_cast<uint64_t>(frameCount) * channels * 2 > wavDataLimit) {
        wav->full = true;
        return;
    }
    uint8_t bytes[4096];
    const uint32_t total = static_cast<uint32_t>(frameCount) * channels;
    for (uint32_t done = 0; done < total;) {
        uint32_t count = total - done;
        if (count > sizeof bytes / 2) count = sizeof bytes / 2;
        // The cast keeps the bit pattern of negative samples: -2 becomes 0xFFFE, stored as FE FF.
        for (uint32_t i = 0; i < count; ++i) put16(bytes + 2 * i, static_cast<uint16_t>(samples[done + i]));
        if (std::fwrite(bytes, 2, count, wav->file) != count) {
            wav->failed = true;
            return;
        }
        done += count;
    }
    // Counted only when all pieces are written; a failure part way leaves the count at the end of
    // the previous append.
    wav->dataBytes += total * 2;
}

bool wavCommit(WavFile* wav)
{
    if (wav->file == nullptr || wav->failed) return false;
    if (std::fflush(wav->file) != 0) {
        wav->failed = true;
        return false;
    }
    wav->committedBytes = wav->dataBytes;
    return true;
}

bool wavClose(WavFile* wav)
{
    if (wav->file == nullptr) return !wav->failed;
    if (!wav->failed) {
        uint8_t header[headerBytes];
        fillHeader(header, wav->dataBytes);
        // The samples are flushed before the header is overwritten, and the header before fclose,
        // so that either failure shows while the file can still be cut back.
        wav->failed = std::fflush(wav->file) != 0 || std::fseek(wav->file, 0, SEEK_SET) != 0 ||
                      std::fwrite(header, 1, headerBytes, wav->file) != headerBytes || std::fflush(wav->file) != 0;
    }
    if (wav->failed) {
        // What stdio still holds may be anywhere in the file: dropped, and the file cut back to
        // the committed samples with a header that counts them. Both only shrink or overwrite
        // bytes already there, which a full disk allows.
        const int error = errno;
        // This has to come before the cut: fclose would otherwise write the held bytes after it.
        __fpurge(wav->file);
        const int fd = fileno(wav->file);
        uint8_t header[headerBytes];
        fillHeader(header, wav->committedBytes);
        if (ftruncate(fd, static_cast<off_t>(headerBytes) + wav->committedBytes) == 0)
            static_cast<void>(pwrite(fd, header, headerBytes, 0) == static_cast<ssize_t>(headerBytes));
        wav->dataBytes = wav->committedBytes;
        errno = error;
    }
    // A later success may change errno, so the caller gets the value from before fclose, unless
    // fclose is the first thing to fail.
    const int error = errno;
    if (std::fclose(wav->file) != 0 && !wav->failed) {
        wav->failed = true;
    } else {
        errno = error;
    }
    wav->file = nullptr;
    return !wav->failed;
}
