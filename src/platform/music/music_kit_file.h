// Reading the module file and checking that it holds a whole XM module.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/music/music_kit_failures.h"

// Reads the whole file into a malloc'ed block (the caller frees *bytes); a file of more than
// moduleFileLimit bytes (music_kit_failures.h) is refused (fileTooLarge) before anything is read.
KitFailure readModuleFile(const char* fileName, uint8_t** bytes, size_t* size);
// Walks the XM layout (header, patterns, instruments, samples) and reports a file that ends
// before its last part. Layouts it cannot measure (old versions, unusual header sizes) pass, and
// the player judges them.
KitFailure checkXmLayout(const uint8_t* bytes, size_t size);
