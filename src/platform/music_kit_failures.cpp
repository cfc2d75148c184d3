// The one table from the failures of libxmp, SDL and the file system to the kit's error codes.
#include "platform/music_kit_failures.h"

#include <xmp.h>

#include <cerrno>

namespace {
struct FailureCode {
    KitFailure failure;
    int code;
};

// failure            where it comes from                                  code  kit text
// fileMissing        open(): ENOENT                                         23  File does not exist
// fileAccessDenied   open(): EACCES, EPERM                                  25  Access denied
// fileInvalidPath    open(): ENOTDIR, ENAMETOOLONG, ELOOP                   30  Invalid path
// fileTooManyOpen    open(): EMFILE, ENFILE                                 27  Too many open files
// fileOpenFailed     open(): any other errno                                13  Unable to open file
// fileNotRegular     the name is a directory or device (read gives EISDIR)  14  Unable to read file
// fileReadFailed     read(): EIO and every other errno                      14  Unable to read file
// fileEmpty          the file has no bytes at all                           29  Unexpected end of file
// fileTruncated      a header or sample data runs past the end of the file  29  Unexpected end of file
//                    (libxmp 4.5 loads a module whose sample data is cut
//                    short, so the kit measures the layout itself first)
// fileNotXm          no "Extended Module: " ID at the start                 15  Invalid module file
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
    {KitFailure::none, 0},
    {KitFailure::fileMissing, 23},
    {KitFailure::fileAccessDenied, 25},
    {KitFailure::fileInvalidPath, 30},
    {KitFailure::fileTooManyOpen, 27},
    {KitFailure::fileOpenFailed, 13},
    {KitFailure::fileNotRegular, 14},
    {KitFailure::fileReadFailed, 14},
    {KitFailure::fileEmpty, 29},
    {KitFailure::fileTruncated, 29},
    {KitFailure::fileNotXm, 15},
    {KitFailure::outOfMemory, 2},
    {KitFailure::playerFormat, 15},
    {KitFailure::playerLoad, 15},
    {KitFailure::playerDepack, 15},
    {KitFailure::playerSystem, 2},
    {KitFailure::playerInternal, 1},
    {KitFailure::playerInvalid, 22},
    {KitFailure::playerState, 22},
    {KitFailure::badHandle, 22},
    {KitFailure::noAudioDevice, 0},
    {KitFailure::timerUnavailable, 37},
};
}  // namespace

int kitCodeFor(KitFailure failure)
{
    for (const FailureCode& entry : failureCodes) {
        if (entry.failure == failure) return entry.code;
    }
    return 1;
}

KitFailure fileFailureFromErrno(int error, bool whileReading)
{
    switch (error) {
    case ENOENT: return KitFailure::fileMissing;
    case EACCES:
    case EPERM: return KitFailure::fileAccessDenied;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return KitFailure::fileInvalidPath;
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
