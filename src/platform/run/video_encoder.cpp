// Running ffmpeg: found on PATH, started without a shell so that no file name needs quoting, and
// every file name given as "file:NAME" so that none is read as an option or a protocol. Writing
// into its pipe and waiting for it both give way to SIGINT, SIGTERM and SIGHUP.
#include "platform/run/video_encoder.h"

#include <fcntl.h>
#include <strings.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/machine/interrupt.h"
#include "platform/machine/platform_options.h"
#include "platform/music/printable_name.h"
#include "platform/run/temporary_file.h"

extern char** environ;

namespace {
constexpr size_t pathCapacity = 4200;
constexpr size_t nameCapacity = pathCapacity + 32;  // "file:", a path and a suffix

struct Encoder {
    pid_t pid = -1;
    int pipe = -1;
    int32_t width = 0;
    int32_t height = 0;
    char finalPath[pathCapacity] = {};  // the video asked for, made only by a rename at the end
    char output[nameCapacity] = {};     // both as ffmpeg is given them: "file:..."
    char stream[nameCapacity] = {};
};

Encoder encoder;
// What ffmpeg writes on its standard error, kept until the program's own line has been told
// (videoTellEncoderLines), so that its lines come after the program's.
FILE* encoderLines = nullptr;

// The kinds of file the show's H.264 and AAC are written into (a stream copied from Matroska with
// -movflags +faststart): tried with Debian's ffmpeg. AVI takes neither as copied, WebM neither
// codec, MPEG program streams no AAC.
const char* const videoKinds[] = {".mp4", ".m4v", ".mov", ".mkv", ".ts", ".flv", ".3gp"};

void ffmpegName(char* out, const char* path, const char* suffix)
{
    std::snprintf(out, nameCapacity, "file:%.4150s%s", path, suffix);
}

// The file behind an ffmpeg name, to remove it.
const char* plainPath(const char* ffmpegPath) { return ffmpegPath + 5; }

bool startProcess(const char* const* arguments, int* writeEnd, pid_t* pid)
{
    int fds[2] = {-1, -1};
    if (writeEnd != nullptr && pipe(fds) != 0) return false;
    if (encoderLines == nullptr) encoderLines = std::tmpfile();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (encoderLines != nullptr) {
        std::fflush(encoderLines);
        posix_spawn_file_actions_adddup2(&actions, fileno(encoderLines), STDERR_FILENO);
    }
    if (writeEnd != nullptr) {
        posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addclose(&actions, fds[1]);
    }
    // A process group of its own: Ctrl+C at the terminal ends the show, which then stops the
    // encoder itself, in order.
    // SIGPIPE, which the show ignores, is ffmpeg's own again.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF);
    posix_spawnattr_setpgroup(&attributes, 0);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    const int result = posix_spawnp(pid, "ffmpeg", &actions, &attributes, const_cast<char* const*>(arguments), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (writeEnd != nullptr) {
        close(fds[0]);
        if (result != 0) {
            close(fds[1]);
            return false;
        }
        // Non-blocking, so that a full pipe is waited for in ppoll, which a signal always ends.
        fcntl(fds[1], F_SETFL, fcntl(fds[1], F_GETFL) | O_NONBLOCK);
        fcntl(fds[1], F_SETFD, FD_CLOEXEC);
        *writeEnd = fds[1];
    }
    return result == 0;
}

void pause10ms()
{
    const timespec step{0, 10 * 1000 * 1000};
    nanosleep(&step, nullptr);
}

// Asks the encoder (and anything it started) to stop, and makes sure that it has within a second,
// or after a signal to the show within what is left of the second since the signal (less the
// little the show needs to finish its own files), so that the show ends within it.
void stopProcess(pid_t pid)
{
    constexpr int64_t secondNs = 1000000000;
    constexpr int64_t showsOwnEndNs = 250000000;
    const int64_t budget = interruptSignal() != 0 ? secondNs - showsOwnEndNs : secondNs;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::nanoseconds(interruptNanosecondsLeft(budget));
    kill(-pid, SIGTERM);
    while (std::chrono::steady_clock::now() < deadline) {
        if (waitpid(pid, nullptr, WNOHANG) != 0) return;
        pause10ms();
    }
    kill(-pid, SIGKILL);
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {}
}

// True when the process ended with status 0. A signal to the show stops it instead.
bool waitProcess(pid_t pid)
{
    int status = 0;
    for (;;) {
        const pid_t ended = waitpid(pid, &status, WNOHANG);
        if (ended == pid) return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        if (ended < 0 && errno != EINTR) return false;
        if (interruptSignal() != 0) {
            stopProcess(pid);
            return false;
        }
        pause10ms();
    }
}

// Writes everything, waiting while the pipe is full; false when the reader has gone (EPIPE) or a
// signal arrived. The signals are blocked outside ppoll, so none can slip in between the check of
// the flag and the wait.
bool writeToPipe(int fd, const uint8_t* bytes, size_t count)
{
    sigset_t signals, previous;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGHUP);
    sigprocmask(SIG_BLOCK, &signals, &previous);
    bool written = true;
    while (count > 0) {
        if (interruptSignal() != 0) {
            written = false;
            break;
        }
        const ssize_t done = write(fd, bytes, count);
        if (done > 0) {
            bytes += done;
            count -= static_cast<size_t>(done);
            continue;
        }
        if (done < 0 && errno != EAGAIN && errno != EINTR) {
            written = false;
            break;
        }
        pollfd wait{fd, POLLOUT, 0};
        ppoll(&wait, 1, nullptr, &previous);
    }
    sigprocmask(SIG_SETMASK, &previous, nullptr);
    return written;
}

bool isDirectory(const char* path)
{
    struct stat info;
    return stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

// ".mp4" of "dir/show.mp4", "" when the name has no extension.
const char* extensionOf(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    const char* name = slash != nullptr ? slash + 1 : path;
    const char* dot = std::strrchr(name, '.');
    return dot != nullptr && dot != name ? dot : "";
}
}  // namespace

bool videoFindEncoder()
{
    const char* path = std::getenv("PATH");
    if (path == nullptr) return false;
    while (*path != '\0') {
        const char* end = std::strchr(path, ':');
        const size_t length = end != nullptr ? static_cast<size_t>(end - path) : std::strlen(path);
        char candidate[pathCapacity];
        if (length > 0 && length < 4096) {
            std::snprintf(candidate, sizeof candidate, "%.*s/ffmpeg", static_cast<int>(length), path);
            struct stat info;
            if (stat(candidate, &info) == 0 && S_ISREG(info.st_mode) && access(candidate, X_OK) == 0) return true;
        }
        if (end == nullptr) break;
        path = end + 1;
    }
    return false;
}

bool videoKindCarriesTheShow(const char* outputPath)
{
    const char* extension = extensionOf(outputPath);
    for (const char* kind : videoKinds)
        if (strcasecmp(extension, kind) == 0) return true;
    return false;
}

bool videoCheckOutput(const char* outputPath)
{
    const size_t length = std::strlen(outputPath);
    if (isDirectory(outputPath) || (length > 0 && outputPath[length - 1] == '/')) {
        std::fprintf(stderr, "glimmora: the video %s is a directory, not a file name\n", printableName(outputPath));
        return false;
    }
    if (!videoKindCarriesTheShow(outputPath)) {
        std::fprintf(stderr,
                     "glimmora: the video %s: H.264 and AAC are written only into a .mp4, .m4v, .mov, .mkv, .ts, "
                     ".flv or .3gp file, not %s%s%s\n",
                     printableName(outputPath), extensionOf(outputPath)[0] != '\0' ? "a " : "a name without one",
                     printableName(extensionOf(outputPath)), extensionOf(outputPath)[0] != '\0' ? " one" : "");
        return false;
    }
    // A file of its own beside the output with the same extension: ffmpeg picks the container by it.
    char probe[pathCapacity];
    if (!makeTemporaryBeside(outputPath, "check", extensionOf(outputPath), probe, sizeof probe)) {
        std::fprintf(stderr, "glimmora: cannot write the video %s: %s\n", printableName(outputPath),
                     std::strerror(errno));
        return false;
    }
    char target[nameCapacity];
    ffmpegName(target, probe, "");
    // The codecs and options of the final file, on a blank twentieth of a second.
    const char* const arguments[] = {"ffmpeg",    "-hide_banner",
                                     "-nostdin",  "-loglevel",
                                     "error",     "-y",
                                     "-f",        "lavfi",
                                     "-i",        "color=c=black:s=960x720:r=60:d=0.05",
                                     "-f",        "lavfi",
                                     "-i",        "anullsrc=r=44100:cl=stereo",
                                     "-map",      "0:v",
                                     "-map",      "1:a",
                                     "-t",        "0.05",
                                     "-c:v",      "libx264",
                                     "-pix_fmt",  "yuv420p",
                                     "-c:a",      "aac",
                                     "-b:a",      "192k",
                                     "-movflags", "+faststart",
                                     target,      nullptr};
    pid_t pid = -1;
    const bool written = startProcess(arguments, nullptr, &pid) && waitProcess(pid);
    std::remove(probe);
    if (!written && interruptSignal() == 0) {
        std::fprintf(stderr, "glimmora: ffmpeg cannot write an H.264 and AAC video named %s\n",
                     printableName(outputPath));
        videoTellEncoderLines();
    }
    return written;
}

bool videoBegin(const char* outputPath, int32_t width, int32_t height, int32_t ticksPerFrame, int32_t constantRateFactor)
{
    // The picture stream and the video itself go into files of their own beside the output, never
    // one of the user's: the finished video is renamed over the name asked for, so a link of that
    // name is replaced, not written through.
    std::snprintf(encoder.finalPath, sizeof encoder.finalPath, "%s", outputPath);
    char stream[pathCapacity];
    if (!makeTemporaryBeside(outputPath, "pictures", ".mkv", stream, sizeof stream)) return false;
    char video[pathCapacity];
    if (!makeTemporaryBeside(outputPath, "video", extensionOf(outputPath), video, sizeof video)) {
        std::remove(stream);
        return false;
    }
    ffmpegName(encoder.stream, stream, "");
    ffmpegName(encoder.output, video, "");
    encoder.width = width;
    encoder.height = height;
    // At least 960 pixels wide, by a whole factor across: 960 x 720 for 320 x 240 (and for the
    // planar form's 320 x 600 scan lines, shown 4:3), 1280 x 960 for 640 x 480, the picture itself
    // from 960 x 720 on (2880 x 2160 at 9x); a wider picture keeps its shape (1272 x 720 for
    // 424 x 240, 3840 x 2160 as it is).
    int32_t factor = 1;
    while (width * factor < 960) ++factor;
    const int32_t shownHeight = static_cast<int64_t>(width) * 3 > static_cast<int64_t>(height) * 4 ? height
                                                                                                   : width * 3 / 4;
    char scaling[64];
    std::snprintf(scaling, sizeof scaling, "scale=%d:%d:flags=neighbor", width * factor, shownHeight * factor);
    // A size off the grids: the next grid up's pictures averaged down to it.
    if (platformOptions.videoWidth != 0)
        std::snprintf(scaling, sizeof scaling, "scale=%d:%d:flags=area", platformOptions.videoWidth,
                      platformOptions.videoHeight);
    char size[32];
    std::snprintf(size, sizeof size, "%dx%d", width, height);
    char rate[16];
    std::snprintf(rate, sizeof rate, "60/%d", ticksPerFrame);
    char quality[16];
    std::snprintf(quality, sizeof quality, "%d", constantRateFactor);
    const char* const arguments[] = {
        "ffmpeg",      "-hide_banner", "-loglevel",  "error", "-y", "-f",       "rawvideo", "-pixel_format", "bgr0",
        "-video_size", size,           "-framerate", rate,    "-i", "-",        "-vf",      scaling,         "-c:v",
        "libx264",     "-preset",      "medium",     "-crf",  quality, "-pix_fmt", "yuv420p",  encoder.stream,  nullptr};
    // A dead encoder shows up as a failed write (EPIPE: the show ignores SIGPIPE), not the end of
    // the process.
    if (startProcess(arguments, &encoder.pipe, &encoder.pid)) return true;
    std::remove(stream);
    std::remove(video);
    encoder.stream[0] = '\0';
    encoder.output[0] = '\0';
    return false;
}

bool videoAddPicture(const uint32_t* picture)
{
    if (encoder.pipe < 0) return false;
    const size_t count = static_cast<size_t>(encoder.width) * static_cast<size_t>(encoder.height);
    // bgr0 is the byte order of a little-endian 0x00RRGGBB word.
    return writeToPipe(encoder.pipe, reinterpret_cast<const uint8_t*>(picture), count * 4);
}

bool videoFinish(const char* wavPath)
{
    if (encoder.pipe < 0) return false;
    const bool closed = close(encoder.pipe) == 0;
    encoder.pipe = -1;
    const bool encoded = waitProcess(encoder.pid) && closed;
    encoder.pid = -1;
    bool muxed = false;
    if (encoded) {
        char music[nameCapacity];
        ffmpegName(music, wavPath, "");
        const char* const arguments[] = {"ffmpeg", "-hide_banner", "-nostdin",  "-loglevel",  "error",        "-y",
                                         "-i",     encoder.stream, "-i",        music,        "-map",         "0:v",
                                         "-map",   "1:a",          "-c:v",      "copy",       "-c:a",         "aac",
                                         "-b:a",   "192k",         "-movflags", "+faststart", encoder.output, nullptr};
        pid_t pid = -1;
        muxed = startProcess(arguments, nullptr, &pid) && waitProcess(pid) &&
                rename(plainPath(encoder.output), encoder.finalPath) == 0;
    }
    if (!muxed) std::remove(plainPath(encoder.output));  // a half-written file is no video
    encoder.output[0] = '\0';
    std::remove(plainPath(encoder.stream));
    encoder.stream[0] = '\0';
    return muxed;
}

void videoAbandon()
{
    if (encoder.pipe >= 0) close(encoder.pipe);
    encoder.pipe = -1;
    if (encoder.pid > 0) stopProcess(encoder.pid);
    encoder.pid = -1;
    if (encoder.stream[0] != '\0') std::remove(plainPath(encoder.stream));
    encoder.stream[0] = '\0';
    if (encoder.output[0] != '\0') std::remove(plainPath(encoder.output));
    encoder.output[0] = '\0';
}

void videoTellEncoderLines()
{
    if (encoderLines == nullptr) return;
    std::fflush(encoderLines);
    std::rewind(encoderLines);
    char line[4096];
    while (std::fgets(line, sizeof line, encoderLines) != nullptr) {
        line[std::strcspn(line, "\n")] = '\0';
        if (line[0] != '\0') std::fprintf(stderr, "ffmpeg: %s\n", printableName(line));
    }
    // Told once: what comes later starts a file of its own.
    std::fclose(encoderLines);
    encoderLines = nullptr;
}
