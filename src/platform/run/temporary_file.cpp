// Temporary files named by mkstemps beside the file they are for.
#include "platform/run/temporary_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Builds a hidden name in the target's own folder, has mkstemps create the file and passes back
// only its name. openReplacing opens that name and renames it over the path, so the stream it
// returns already writes to the replacement.
bool makeTemporaryBeside(const char* target, const char* stem, const char* extension, char* out, size_t size)
{
    const char* slash = std::strrchr(target, '/');
    const int dirLength = slash != nullptr ? static_cast<int>(slash - target + 1) : 0;
    const int written = std::snprintf(out, size, "%.*s.glimmora-%s-XXXXXX%s", dirLength, target, stem, extension);
    if (written < 0 || static_cast<size_t>(written) >= size) {
        errno = ENAMETOOLONG;
        return false;
    }
    const int fd = mkstemps(out, static_cast<int>(std::strlen(extension)));
    if (fd < 0) return false;
    // mkstemps makes it 0600; the output made from it keeps what fopen would have given.
    const mode_t mask = umask(0);
    // The mask can only be read by setting it, so the old one goes back at once; 022 gives the
    // file mode 0644.
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    close(fd);
    return true;
}

FILE* openReplacing(const char* path, const char* mode)
{
    char temporary[4400];
    if (!makeTemporaryBeside(path, "new", "", temporary, sizeof temporary)) return nullptr;
    FILE* file = std::fopen(temporary, mode);
    if (file != nullptr && rename(temporary, path) == 0) return file;
    // Kept because fclose and unlink may change errno before the caller reads it.
    const int error = errno;
    if (file != nullptr) std::fclose(file);
    unlink(temporary);
    errno = error;
    return nullptr;
}
