// Running ffmpeg: found on PATH, started without a shell so that no file name needs quoting.
#include "platform/video_encoder.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Makes a video by running ffmpeg twice. videoBegin starts the first run, which reads raw pictures
// from a pipe and encodes them into an intermediate file. videoAddPicture feeds the pipe;
// videoFinish closes it, waits for that run, then starts a second one that joins the pictures with
// the WAV's sound. videoAbandon ends the first run without joining and removes the intermediate
// file. The calls share one static encoder, so only one video can be in progress.
extern char** environ;

namespace {
struct Encoder {
    // -1 means there is no process to wait for; likewise a null pipe makes videoAddPicture and
    // videoFinish return false at once.
    pid_t pid = -1;
    FILE* pipe = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    char outputPath[4096] = {};
    char streamPath[4200] = {};
};

Encoder encoder;

// With a writeEnd, the child reads its standard input from a new pipe and the caller owns the
// other end; with null, no pipe is made and the child inherits standard input.
bool startProcess(const char* const* arguments, int* writeEnd, pid_t* pid)
{
    int fds[2] = {-1, -1};
    if (writeEnd != nullptr && pipe(fds) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (writeEnd != nullptr) {
        posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        // If the child kept the write end, it would hold its own input open and never see the end
        // of the pictures.
        posix_spawn_file_actions_addclose(&actions, fds[1]);
    }
    // A process group of its own: Ctrl+C at the terminal ends the show (which then finishes the
    // video), not the encoder in the middle of its work.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    const int result = posix_spawnp(pid, "ffmpeg", &actions, &attributes, const_cast<char* const*>(arguments), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (writeEnd != nullptr) {
        // The parent gives up its read end, so that once the child dies a write fails instead of
        // filling a pipe nobody reads.
        close(fds[0]);
        if (result != 0) {
            close(fds[1]);
            return false;
        }
        *writeEnd = fds[1];
    }
    return result == 0;
}

bool waitProcess(pid_t pid)
{
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        // A signal can interrupt the wait, which is then taken up again; any other error gives up.
        if (errno != EINTR) return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
}  // namespace

bool videoFindEncoder()
{
    const char* path = std::getenv("PATH");
    if (path == nullptr) return false;
    while (*path != '\0') {
        const char* end = std::strchr(path, ':');
        const size_t length = end != nullptr ? static_cast<size_t>(end - path) : std::strlen(path);
        char candidate[4200];
        // Empty entries and overlong ones are passed over: "/a::/b" tries /a/ffmpeg and /b/ffmpeg.
        if (length > 0 && length < 4096) {
            std::snprintf(candidate, sizeof candidate, "%.*s/ffmpeg", static_cast<int>(length), path);
            struct stat info;
            // A directory can pass the execute check too, so the candidate must also be a regular
            // file.
            if (stat(candidate, &info) == 0 && S_ISREG(info.st_mode) && access(candidate, X_OK) == 0) return true;
        }
        if (end == nullptr) break;
        path = end + 1;
    }
    return false;
}

bool videoBegin(const char* outputPath, int32_t width, int32_t height, int32_t ticksPerFrame)
{
    std::snprintf(encoder.outputPath, sizeof encoder.outputPath, "%s", outputPath);
    std::snprintf(encoder.streamPath, sizeof encoder.streamPath, "%s.pictures.mkv", outputPath);
    encoder.width = width;
    encoder.height = height;
    char size[32];
    std::snprintf(size, sizeof size, "%dx%d", width, height);
    char rate[16];
    // Kept as a fraction of the 60 ticks a second: 2 ticks per frame give "60/2", 30 pictures a
    // second, and uneven rates stay exact.
    std::snprintf(rate, sizeof rate, "60/%d", ticksPerFrame);
    const char* const arguments[] = {"ffmpeg", "-hide_banner", "-loglevel", "error", "-y",
                                     "-f", "rawvideo", "-pixel_format", "bgr0", "-video_size", size,
                                     "-framerate", rate, "-i", "-",
                                     "-vf", "scale=960:720:flags=neighbor",
                                     "-c:v", "libx264", "-preset", "medium", "-crf", "18", "-pix_fmt", "yuv420p",
                                     encoder.streamPath, nullptr};
    // A dead encoder must show up as a failed write, not end the process.
    std::signal(SIGPIPE, SIG_IGN);
    int writeEnd = -1;
    if (!startProcess(arguments, &writeEnd, &encoder.pid)) return false;
    encoder.pipe = fdopen(writeEnd, "wb");
    // Closing the write end ends the child's input. Its pid stays set, so videoAbandon can still
    // wait for it.
    if (encoder.pipe == nullptr) {
        close(writeEnd);
        return false;
    }
    return true;
}

// The picture must hold width times height words as given to videoBegin. Writes are buffered, so a
// dead encoder may only show at a later picture or at the close.
bool videoAddPicture(const uint32_t* picture)
{
    if (encoder.pipe == nullptr) return false;
    const size_t count = static_cast<size_t>(encoder.width) * static_cast<size_t>(encoder.height);
    // bgr0 is the byte order of a little-endian 0x00RRGGBB word.
    return std::fwrite(picture, 4, count, encoder.pipe) == count;
}

bool videoFinish(const char* wavPath)
{
    if (encoder.pipe == nullptr) return false;
    // Closing the pipe tells ffmpeg that the pictures are over; waiting first would never end. The
    // wait happens even when the close failed, so the process is collected.
    const bool closed = std::fclose(encoder.pipe) == 0;
    encoder.pipe = nullptr;
    const bool encoded = waitProcess(encoder.pid) && closed;
    encoder.pid = -1;
    if (!encoded) return false;
    // The pictures are copied as already encoded; only the sound is encoded here.
    const char* const arguments[] = {"ffmpeg", "-hide_banner", "-nostdin", "-loglevel", "error", "-y",
                                     "-i", encoder.streamPath, "-i", wavPath,
                                     "-map", "0:v", "-map", "1:a", "-c:v", "copy", "-c:a", "aac", "-b:a", "192k",
                                     "-movflags", "+faststart", encoder.outputPath, nullptr};
    pid_t pid = -1;
    const bool muxed = startProcess(arguments, nullptr, &pid) && waitProcess(pid);
    // The intermediate file goes whether or not the joining worked.
    std::remove(encoder.streamPath);
    return muxed;
}

void videoAbandon()
{
    // The pipe is closed before the wait here too. After videoFinish has run, only the removal is
    // left to do.
    if (encoder.pipe != nullptr) std::fclose(encoder.pipe);
    encoder.pipe = nullptr;
    if (encoder.pid > 0) waitProcess(encoder.pid);
    encoder.pid = -1;
    if (encoder.streamPath[0] != '\0') std::remove(encoder.streamPath);
}

const char* videoStreamPath()
{
    // Points into the static encoder, so the next videoBegin overwrites the text.
    return encoder.streamPath;
}
