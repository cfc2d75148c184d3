// The module file: read in one piece at start-up, then measured against its own XM layout.
#include "platform/music/music_kit_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {
uint32_t readU16(const uint8_t* p) { return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8; }

uint32_t readU32(const uint8_t* p) { return readU16(p) | readU16(p + 2) << 16; }

constexpr char xmId[] = "Extended Module: ";
constexpr size_t xmIdLength = 17;
constexpr size_t songHeaderStart = 60;
constexpr size_t fixedHeaderEnd = 80;  // through the default tempo
constexpr size_t patternHeaderMinimum = 9;
constexpr size_t instrumentHeaderMinimum = 29;  // through the sample count
constexpr size_t sampleHeaderSize = 40;         // what libxmp reads, whatever the file says

// Where the walk stands: the offset of the next part, or why it stopped.
struct LayoutWalk {
    const uint8_t* bytes;
    size_t size;
    uint64_t offset;
    bool truncated;
    bool unmeasurable;
};

bool needs(LayoutWalk& walk, uint64_t bytes)
{
    if (walk.offset + bytes > walk.size) walk.truncated = true;
    return !walk.truncated;
}

void walkPatterns(LayoutWalk& walk, uint32_t patternCount)
{
    for (uint32_t p = 0; p < patternCount && !walk.truncated && !walk.unmeasurable; ++p) {
        if (!needs(walk, patternHeaderMinimum)) return;
        const uint8_t* header = walk.bytes + walk.offset;
        const uint32_t headerLength = readU32(header);
        if (headerLength < patternHeaderMinimum || headerLength > 256) {
            walk.unmeasurable = true;
            return;
        }
        walk.offset += headerLength + readU16(header + 7);
        needs(walk, 0);
    }
}

uint64_t sampleDataBytes(const uint8_t* sampleHeader)
{
    const uint32_t length = readU32(sampleHeader);
    const bool sixteenBit = (sampleHeader[14] & 0x10) != 0;
    // Reserved byte 0xAD marks 4-bit ADPCM: a 16-byte table, then two points per byte.
    if (sampleHeader[17] == 0xAD && !sixteenBit) return 16 + (static_cast<uint64_t>(length) + 1) / 2;
    return length;
}

void walkInstruments(LayoutWalk& walk, uint32_t instrumentCount)
{
    for (uint32_t i = 0; i < instrumentCount && !walk.truncated && !walk.unmeasurable; ++i) {
        if (!needs(walk, 4)) return;
        const uint32_t headerSize = readU32(walk.bytes + walk.offset);
        if (headerSize < instrumentHeaderMinimum || headerSize > 4096) {
            walk.unmeasurable = true;
            return;
        }
        if (!needs(walk, instrumentHeaderMinimum)) return;
        const uint32_t sampleCount = readU16(walk.bytes + walk.offset + 27);
        if (sampleCount > 32) {
            walk.unmeasurable = true;
            return;
        }
        walk.offset += headerSize;
        if (sampleCount == 0) continue;
        if (!needs(walk, sampleCount * sampleHeaderSize)) return;
        uint64_t dataBytes = 0;
        for (uint32_t s = 0; s < sampleCount; ++s) {
            dataBytes += sampleDataBytes(walk.bytes + walk.offset + s * sampleHeaderSize);
        }
        walk.offset += sampleCount * sampleHeaderSize + dataBytes;
        needs(walk, 0);
    }
}

// A FIFO or a device would block open() or read() for ever, and a huge file would be read whole
// before its first bytes were judged: both refused before the file is opened.
KitFailure refuseAllButRegularFiles(const char* fileName)
{
    struct stat status {};
    if (stat(fileName, &status) != 0) return fileFailureFromErrno(errno, false);
    if (!S_ISREG(status.st_mode)) return KitFailure::fileNotRegular;
    if (status.st_size > moduleFileLimit) {
        noteRefusedModuleBytes(status.st_size);
        return KitFailure::fileTooLarge;
    }
    return KitFailure::none;
}
}  // namespace

KitFailure readModuleFile(const char* fileName, uint8_t** bytes, size_t* size)
{
    *bytes = nullptr;
    *size = 0;
    const KitFailure kind = refuseAllButRegularFiles(fileName);
    if (kind != KitFailure::none) return kind;
    // Non-blocking all the same: the name may have become a FIFO since.
    const int file = open(fileName, O_RDONLY | O_NONBLOCK);
    if (file < 0) return fileFailureFromErrno(errno, false);
    struct stat status {};
    if (fstat(file, &status) != 0) {
        const int error = errno;
        close(file);
        return fileFailureFromErrno(error, true);
    }
    if (!S_ISREG(status.st_mode)) {
        close(file);
        return KitFailure::fileNotRegular;
    }
    if (status.st_size > moduleFileLimit) {  // it grew since
        noteRefusedModuleBytes(status.st_size);
        close(file);
        return KitFailure::fileTooLarge;
    }
    const size_t length = static_cast<size_t>(status.st_size);
    uint8_t* block = static_cast<uint8_t*>(std::malloc(length > 0 ? length : 1));
    if (block == nullptr) {
        close(file);
        return KitFailure::outOfMemory;
    }
    size_t done = 0;
    while (done < length) {
        const ssize_t got = read(file, block + done, length - done);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            const int error = errno;
            std::free(block);
            close(file);
            return fileFailureFromErrno(error, true);
        }
        if (got == 0) break;  // the file shrank while it was read
        done += static_cast<size_t>(got);
    }
    close(file);
    *bytes = block;
    *size = done;
    return KitFailure::none;
}


KitFailure checkXmLayout(const uint8_t* bytes, size_t size)
{
    if (size == 0) return KitFailure::fileEmpty;
    const size_t idBytes = size < xmIdLength ? size : xmIdLength;
    if (std::memcmp(bytes, xmId, idBytes) != 0) return KitFailure::fileNotXm;
    if (size < fixedHeaderEnd) return KitFailure::fileTruncated;

    const uint32_t version = readU16(bytes + 58);
    const uint32_t headerSize = readU32(bytes + songHeaderStart);
    LayoutWalk walk{bytes, size, songHeaderStart + static_cast<uint64_t>(headerSize), false, false};
    if (!needs(walk, 0)) return KitFailure::fileTruncated;
    // Versions before 1.04 order their parts differently; the player measures those itself.
    if (version != 0x0104) return KitFailure::none;

    walkPatterns(walk, readU16(bytes + 70));
    walkInstruments(walk, readU16(bytes + 72));
    return walk.truncated ? KitFailure::fileTruncated : KitFailure::none;
}
