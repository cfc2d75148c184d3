// Every way the music kit's machinery can fail, and the kit error code each one reports.
#pragma once

enum class KitFailure {
    none,
    fileMissing,
    fileAccessDenied,
    fileInvalidPath,
    fileTooManyOpen,
    fileOpenFailed,
    fileNotRegular,
    fileReadFailed,
    fileEmpty,
    fileTruncated,
    fileNotXm,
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
// Failure of opening or reading the module file, from errno.
KitFailure fileFailureFromErrno(int error, bool whileReading);
// Failure of a libxmp call, from its (negative) result.
KitFailure playerFailureFromResult(int result);
