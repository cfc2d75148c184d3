// Every way the music kit's machinery can fail, and the kit error code each one reports.
#pragma once
#include <cstdint>

// No XM module comes near this size: a larger module file is refused before it is read.
constexpr int64_t moduleFileLimit = int64_t{64} << 20;

enum class KitFailure {
    none,
    fileMissing,
    fileAccessDenied,
    fileInvalidPath,
    fileSymlinkLoop,
    fileTooManyOpen,
    fileOpenFailed,
    fileNotRegular,
    fileReadFailed,
    fileEmpty,
    fileTooLarge,
    fileTruncated,
    fileNotXm,
    moduleNoOrders,
    moduleNoChannels,
    outOfMemory,
    playerFormat,
    playerLoad,
    playerDepack,
    playerSystem,
    playerInternal,
    playerInvalid,
    playerState,
    badHandle,
    noAudioDevice,
    timerUnavailable,
};

// The kit's error code (0 success) for a failure.
int kitCodeFor(KitFailure failure);
// What went wrong, in words, for the line that names the file.
const char* kitFailureReason(KitFailure failure);
// The line before the kit's message when a module cannot be loaded: the file with its full path,
// and the reason.
void reportModuleFailure(const char* fileName, KitFailure failure);
// The size of the module file last refused as larger than moduleFileLimit: noted by the reader,
// told by reportModuleFailure.
void noteRefusedModuleBytes(int64_t bytes);
int64_t refusedModuleBytes();
// Failure of opening or reading the module file, from errno.
KitFailure fileFailureFromErrno(int error, bool whileReading);
// Failure of a libxmp call, from its (negative) result.
KitFailure playerFailureFromResult(int result);
