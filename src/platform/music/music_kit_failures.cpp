// The one table from the failures of libxmp, SDL and the file system to the kit's error codes.
#include "platform/music/music_kit_failures.h"

#include <xmp.h>

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/music/printable_name.h"

namespace {
int64_t refusedBytes = 0;

struct FailureCode {
    KitFailure failure;
    int code;
    const char* reason;
};

// failure            where it comes from                                  code  kit text
// fileMissing        open(): ENOENT                                         23  File does not exist
// fileAccessDenied   open(): EACCES, EPERM                                  25  Access denied
// fileInvalidPath    open(): ENOTDIR, ENAMETOOLONG                          30  Invalid path
// fileSymlinkLoop    open(): ELOOP                                          30  Invalid path
// fileTooManyOpen    open(): EMFILE, ENFILE                                 27  Too many open files
// fileOpenFailed     open(): any other errno                                13  Unable to open file
// fileNotRegular     a directory, FIFO or device (stat() before open())     14  Unable to read file
// fileReadFailed     read(): EIO and every other errno                      14  Unable to read file
// fileEmpty          the file has no bytes at all                           29  Unexpected end of file
// fileTooLarge       more than moduleFileLimit bytes (stat() before reading) 15  Invalid module file
// fileTruncated      a header or sample data runs past the end of the file  29  Unexpected end of file
//                    (libxmp 4.5 loads a module whose sample data is cut
//                    short, so the kit measures the layout itself first)
// fileNotXm          no "Extended Module: " ID at the start                 15  Invalid module file
// moduleNoOrders     libxmp loaded an order list of length 0 (none given,    15  Invalid module file
//                    or every order names a pattern the file lacks): the
//                    player ends at once and the show would wait for ever
// moduleNoChannels   the module has no channels (nothing could sound)       15  Invalid module file
// outOfMemory        malloc() or xmp_create_context() failed, ENOMEM         2  Out of memory
// playerFormat       libxmp -XMP_ERROR_FORMAT (format not recognised)       15  Invalid module file
// playerLoad         libxmp -XMP_ERROR_LOAD (inconsistent module data)      15  Invalid module file
// playerDepack       libxmp -XMP_ERROR_DEPACK                               15  Invalid module file
// playerSystem       libxmp -XMP_ERROR_SYSTEM (allocation inside libxmp)     2  Out of memory
// playerInternal     libxmp -XMP_ERROR_INTERNAL and unknown results          1  Undefined error
// playerInvalid      libxmp -XMP_ERROR_INVALID                              22  Invalid function arguments
// playerState        libxmp -XMP_ERROR_STATE (e.g. start before load)       22  Invalid function arguments
// badHandle          a kit call out of order or with a handle it never gave 22  Invalid function arguments
// noAudioDevice      SDL_InitSubSystem(AUDIO) or SDL_OpenAudioDevice failed  0  (not an error: the music
//                                                                               plays silently on a timer)
// timerUnavailable   SDL_CreateMutex() or SDL_CreateThread() failed         37  Out of system resources
constexpr FailureCode failureCodes[] = {
    {KitFailure::none, 0, "no failure"},
    {KitFailure::fileMissing, 23, "there is no such file"},
    {KitFailure::fileAccessDenied, 25, "permission denied"},
    {KitFailure::fileInvalidPath, 30, "a part of the path is not a directory, or the path is too long"},
    {KitFailure::fileSymlinkLoop, 30, "its path runs into a loop of symbolic links"},
    {KitFailure::fileTooManyOpen, 27, "too many files are open"},
    {KitFailure::fileOpenFailed, 13, "it cannot be opened"},
    {KitFailure::fileNotRegular, 14, "it is not a regular file (a directory, a FIFO or a device)"},
    {KitFailure::fileReadFailed, 14, "reading it failed"},
    {KitFailure::fileEmpty, 29, "the file is empty"},
    {KitFailure::fileTooLarge, 15, "it is larger than any XM module"},
    {KitFailure::fileTruncated, 29, "the file ends before the module does"},
    {KitFailure::fileNotXm, 15, "it is not an XM module (it does not begin with \"Extended Module: \")"},
    {KitFailure::moduleNoOrders, 15, "its order list plays no pattern that the file holds: there is nothing to play"},
    {KitFailure::moduleNoChannels, 15, "it has no channels: there is nothing to play"},
    {KitFailure::outOfMemory, 2, "out of memory"},
    {KitFailure::playerFormat, 15, "the player does not recognise it"},
    {KitFailure::playerLoad, 15, "the player cannot load it (its data is inconsistent)"},
    {KitFailure::playerDepack, 15, "the player cannot unpack it"},
    {KitFailure::playerSystem, 2, "the player ran out of memory"},
    {KitFailure::playerInternal, 1, "the player failed"},
    {KitFailure::playerInvalid, 22, "the player was given invalid arguments"},
    {KitFailure::playerState, 22, "the player was called out of order"},
    {KitFailure::badHandle, 22, "the kit was called out of order"},
    {KitFailure::noAudioDevice, 0, "there is no audio device"},
    {KitFailure::timerUnavailable, 37, "the timer cannot be started"},
};
}  // namespace

int kitCodeFor(KitFailure failure)
{
    for (const FailureCode& entry : failureCodes) {
        if (entry.failure == failure) return entry.code;
    }
    return 1;
}

const char* kitFailureReason(KitFailure failure)
{
    for (const FailureCode& entry : failureCodes) {
        if (entry.failure == failure) return entry.reason;
    }
    return "unknown failure";
}

void reportModuleFailure(const char* fileName, KitFailure failure)
{
    char sized[160];
    const char* reason = kitFailureReason(failure);
    if (failure == KitFailure::fileTooLarge) {
        std::snprintf(sized, sizeof sized, "it is %lld bytes, more than the %d MiB that an XM module can come near",
                      static_cast<long long>(refusedModuleBytes()), static_cast<int>(moduleFileLimit >> 20));
        reason = sized;
    }
    char directory[4096];
    if (fileName[0] != '/' && getcwd(directory, sizeof directory) != nullptr) {
        const size_t length = std::strlen(directory);
        const char* separator = length > 0 && directory[length - 1] == '/' ? "" : "/";  // "/" itself
        std::fprintf(stderr, "glimmora: the music module %s (%s%s%s): %s\n", printableName(fileName),
                     printableName(directory), separator, printableName(fileName), reason);
    } else {
        std::fprintf(stderr, "glimmora: the music module %s: %s\n", printableName(fileName), reason);
    }
}

void noteRefusedModuleBytes(int64_t bytes) { refusedBytes = bytes; }

int64_t refusedModuleBytes() { return refusedBytes; }

KitFailure fileFailureFromErrno(int error, bool whileReading)
{
    switch (error) {
        case ENOENT: return KitFailure::fileMissing;
        case EACCES:
        case EPERM: return KitFailure::fileAccessDenied;
        case ENOTDIR:
        case ENAMETOOLONG: return KitFailure::fileInvalidPath;
        case ELOOP: return KitFailure::fileSymlinkLoop;
        case EMFILE:
        case ENFILE: return KitFailure::fileTooManyOpen;
        case EISDIR: return KitFailure::fileNotRegular;
        case ENOMEM: return KitFailure::outOfMemory;
        default: return whileReading ? KitFailure::fileReadFailed : KitFailure::fileOpenFailed;
    }
}

KitFailure playerFailureFromResult(int result)
{
    switch (-result) {
        case 0: return KitFailure::none;
        case XMP_ERROR_FORMAT: return KitFailure::playerFormat;
        case XMP_ERROR_LOAD: return KitFailure::playerLoad;
        case XMP_ERROR_DEPACK: return KitFailure::playerDepack;
        case XMP_ERROR_SYSTEM: return KitFailure::playerSystem;
        case XMP_ERROR_INVALID: return KitFailure::playerInvalid;
        case XMP_ERROR_STATE: return KitFailure::playerState;
        default: return KitFailure::playerInternal;
    }
}
