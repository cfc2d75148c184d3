// The viewer's settings file: "key=value" lines, comments after "#".
#include "platform/run/settings_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/run/temporary_file.h"

namespace {
// mkdir -p of path's folder.
bool makeFolderOf(const char* path)
{
    char folder[4096];
    const size_t length = std::strlen(path);
    if (length >= sizeof folder) {
        errno = ENAMETOOLONG;
        return false;
    }
    std::memcpy(folder, path, length + 1);
    char* slash = std::strrchr(folder, '/');
    // With no slash the file lies in the current directory, and with the only slash in front it
    // lies in the root: no folder to make.
    if (slash == nullptr || slash == folder) return true;
    *slash = '\0';
    // Cuts the path at each slash in turn and makes that much of it: /home/a/.config is made as
    // /home, /home/a, then /home/a/.config. Starting one character in steps over a leading slash,
    // which would otherwise leave an empty name for mkdir.
    for (char* at = folder + 1; ; ++at) {
        if (*at != '/' && *at != '\0') continue;
        const char kept = *at;
        *at = '\0';
        if (mkdir(folder, 0700) != 0 && errno != EEXIST) return false;
        // EEXIST is also what mkdir gives when a plain file has the name, so the kind is checked;
        // stat follows a link to a folder.
        struct stat status;
        if (stat(folder, &status) != 0) return false;
        if (!S_ISDIR(status.st_mode)) {
            errno = ENOTDIR;
            return false;
        }
        if (kept == '\0') return true;
        *at = kept;
    }
}

bool readWhole(const char* text, int32_t low, int32_t high, int32_t* out)
{
    // strtol would accept leading spaces and a sign, so the first character must be a digit; this
    // refuses an empty value too.
    if (*text < '0' || *text > '9') return false;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    // Text left after the number, as in "50%", is refused. A number too big for long comes back as
    // LONG_MAX, which is above `high`. On any refusal *out keeps its value.
    if (*end != '\0' || value < low || value > high) return false;
    *out = static_cast<int32_t>(value);
    return true;
}
}  // namespace

bool settingsPath(const char* configHome, const char* home, char* path, size_t size)
{
    int length = -1;
    // Only an absolute configHome counts; a relative or empty one falls through to `home`.
    if (configHome != nullptr && configHome[0] == '/')
        length = std::snprintf(path, size, "%s/glimmora/settings", configHome);
    else if (home != nullptr && home[0] != '\0')
        length = std::snprintf(path, size, "%s/.config/glimmora/settings", home);
    // snprintf returns the length the whole path needs, so a value of `size` or more means it was
    // cut short. The -1 stays when neither folder is given.
    return length > 0 && static_cast<size_t>(length) < size;
}

SettingsRead readSettings(const char* path, ViewerSettings* settings, char* problem, size_t problemSize)
{
    problem[0] = '\0';
    FILE* file = std::fopen(path, "r");
    if (file == nullptr) {
        if (errno == ENOENT) return SettingsRead::missing;
        std::snprintf(problem, problemSize, "%s", std::strerror(errno));
        return SettingsRead::damaged;
    }
    // Values gather here and reach *settings only after the whole file has been read without a
    // problem, so a damaged file changes none of the caller's settings. A key that is absent keeps
    // its ViewerSettings default, and of a repeated key the last one counts.
    ViewerSettings read;
    char line[256];
    int32_t number = 0;
    while (std::fgets(line, sizeof line, file) != nullptr) {
        ++number;
        const size_t length = std::strlen(line);
        if (length > 0 && line[length - 1] == '\n')
            line[length - 1] = '\0';
        else if (!std::feof(file)) {
            std::snprintf(problem, problemSize, "line %d is too long", number);
            break;
        }
        if (line[0] == '#' || line[0] == '\0') continue;
        char* equals = std::strchr(line, '=');
        int32_t value = 0;
        if (equals == nullptr) {
            std::snprintf(problem, problemSize, "line %d is not key=value", number);
            break;
        }
        *equals = '\0';
        const char* text = equals + 1;
        // A known key with a value out of range, such as volume=101, fails here and ends in the
        // same message as an unknown key.
        if (std::strcmp(line, "volume") == 0 && readWhole(text, 0, 100, &value)) {
            read.volumePercent = value;
        } else if (std::strcmp(line, "muted") == 0 && readWhole(text, 0, 1, &value)) {
            read.muted = value == 1;
        } else {
            std::snprintf(problem, problemSize, "line %d: %.40s=%.40s is not a setting (volume=0-100, muted=0|1)",
                          number, line, text);
            break;
        }
    }
    // fgets returns null for a read error as well as at the end of the file, so the two are told
    // apart here, before fclose can change errno.
    if (problem[0] == '\0' && std::ferror(file)) std::snprintf(problem, problemSize, "%s", std::strerror(errno));
    std::fclose(file);
    if (problem[0] != '\0') return SettingsRead::damaged;
    *settings = read;
    return SettingsRead::read;
}

bool writeSettings(const char* path, const ViewerSettings& settings, char* problem, size_t problemSize)
{
    char temporary[4200];
    // The folder has to exist first, since the temporary file is made beside `path`, inside it.
    if (!makeFolderOf(path) || !makeTemporaryBeside(path, "settings", ".tmp", temporary, sizeof temporary)) {
        std::snprintf(problem, problemSize, "%s", std::strerror(errno));
        return false;
    }
    FILE* file = std::fopen(temporary, "w");
    bool written = file != nullptr;
    if (written) {
        written = std::fprintf(file, "# glimmora's settings, kept by the program\nvolume=%d\nmuted=%d\n",
                               settings.volumePercent, settings.muted ? 1 : 0) > 0;
        // The call stands before `&& written` so that it runs even after an earlier step failed;
        // for fclose below, that is what releases the file.
        written = std::fflush(file) == 0 && written;
        // The contents go to the disk before the rename, so that a crash cannot leave the
        // settings' name on a file whose data never arrived.
        written = fsync(fileno(file)) == 0 && written;
        written = std::fclose(file) == 0 && written;
    }
    if (written && std::rename(temporary, path) == 0) return true;
    // The reason is copied before remove, which may set errno itself.
    std::snprintf(problem, problemSize, "%s", std::strerror(errno));
    std::remove(temporary);
    return false;
}
