// The module search: the bare name as the show gives it, then the module installed beside the
// program.
#include "platform/music/module_search.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace {
bool exists(const char* path)
{
    struct stat status;
    return lstat(path, &status) == 0;
}

// <prefix>/share/glimmora/name for the program at <prefix>/bin/glimmora; false without a path.
bool installedPath(const char* name, char* buffer, size_t bufferSize)
{
    char program[4096];
    const ssize_t length = readlink("/proc/self/exe", program, sizeof program - 1);
    if (length <= 0) return false;
    program[length] = '\0';
    char* slash = std::strrchr(program, '/');
    if (slash == nullptr) return false;
    *slash = '\0';  // the program's folder, <prefix>/bin
    slash = std::strrchr(program, '/');
    if (slash == nullptr) return false;
    *slash = '\0';  // <prefix>; empty for a program in /bin
    const int written = std::snprintf(buffer, bufferSize, "%s/share/glimmora/%s", program, name);
    return written > 0 && static_cast<size_t>(written) < bufferSize;
}
}  // namespace

const char* findModule(const char* name, const char* moduleOption, char* buffer, size_t bufferSize)
{
    if (moduleOption != nullptr) return moduleOption;
    if (exists(name)) return name;
    if (installedPath(name, buffer, bufferSize) && exists(buffer)) return buffer;
    return name;
}
