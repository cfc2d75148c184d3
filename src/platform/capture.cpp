// The outputs of a stepped run: frame PNGs, frames.txt (index and FNV-1a of each presented
// frame), clock.txt (every clock query of the show), sonora.wav, the video, and the digest and
// timing that --stats prints.
#include "platform/capture.h"

#include <sys/stat.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "platform/capture_session.h"
#include "platform/display_scanout.h"
#include "platform/display_state.h"
#include "platform/frame_hash.h"
#include "platform/options.h"
#include "platform/platform.h"
#include "platform/png_writer.h"
#include "platform/show_end.h"
#include "platform/show_stats.h"
#include "platform/vga_emulation.h"
#include "platform/video_encoder.h"
#include "platform/wav_writer.h"

namespace {
constexpr int outputFailure = 1;

struct CaptureRun {
    int32_t frameIndex = 0;
    FILE* framesLog = nullptr;
    FILE* clockLog = nullptr;
    WavFile wav;
    char wavPath[4200] = {};
    bool wavIsTemporary = false;
    ShowDigest digest;
    bool videoStarted = false;
    int32_t songPosition = 0;
    int32_t patternRow = 0;
    const char* partName = "";
    int32_t shownPercent = -1;
    bool finished = false;
    bool incomplete = false;
};

CaptureRun run;
uint32_t picture[displayPictureCapacity];
char pathBuffer[4200];

const char* capturePath(const char* name)
{
    std::snprintf(pathBuffer, sizeof pathBuffer, "%s/%s", platformOptions.captureDir, name);
    return pathBuffer;
}

[[noreturn]] void failWriting(const char* what)
{
    std::fprintf(stderr, "glimmora: cannot write %s: %s\n", what, std::strerror(errno));
    platformExit(outputFailure);
}

// mkdir -p: every missing directory along the path.
bool makeDirectories(const char* path)
{
    char partial[4096];
    const size_t length = std::strlen(path);
    if (length == 0 || length >= sizeof partial) {
        errno = ENAMETOOLONG;
        return false;
    }
    for (size_t i = 1; i <= length; ++i) {
        if (path[i] != '/' && path[i] != '\0') continue;
        std::memcpy(partial, path, i);
        partial[i] = '\0';
        struct stat info;
        if (stat(partial, &info) == 0) {
            if (!S_ISDIR(info.st_mode)) {
                errno = ENOTDIR;
                return false;
            }
            continue;
        }
        if (mkdir(partial, 0777) != 0 && errno != EEXIST) return false;
    }
    return true;
}

bool openLog(FILE** log, const char* name)
{
    *log = std::fopen(capturePath(name), "w");
    return *log != nullptr;
}

bool pngWanted(int32_t index)
{
    const PlatformOptions& options = platformOptions;
    if (options.captureDir == nullptr || options.every <= 0) return false;
    if (index < options.firstFrame || index > options.lastFrame) return false;
    return (index - options.firstFrame) % options.every == 0;
}

// The display memory the frame was presented into, so the digest covers the presenters too.
void digestDisplayMemory()
{
    const ActiveDisplay& display = activeDisplay;
    if (display.form == DisplayForm::planar) {
        for (int32_t plane = 0; plane < 4; ++plane)
            digestBytes(&run.digest, vgaPlane(plane), vgaScanLines * vgaBytesPerLine);
    } else if (display.form == DisplayForm::linear && display.memory != nullptr) {
        const size_t rowBytes = static_cast<size_t>(display.width) * static_cast<size_t>(display.depth == 32 ? 4 : 2);
        for (int32_t y = 0; y < display.height; ++y)
            digestBytes(&run.digest, display.memory + static_cast<int64_t>(y) * display.pitch, rowBytes);
    }
}

void showVideoProgress()
{
    const int32_t rowsToTheEnd = (platformShowEnd > 0 ? platformShowEnd : 1) * 64;
    int32_t percent = (run.songPosition * 64 + run.patternRow) * 100 / rowsToTheEnd;
    if (percent > 100) percent = 100;
    if (percent == run.shownPercent) return;
    run.shownPercent = percent;
    std::fprintf(stderr, "\rvideo: %3d%% of the show (%s)   ", percent, run.partName);
    std::fflush(stderr);
}

void addVideoPicture(int32_t width, int32_t height)
{
    if (!run.videoStarted) {
        if (!videoBegin(platformOptions.videoFile, width, height, platformOptions.ticksPerFrame)) {
            std::fprintf(stderr, "glimmora: cannot start ffmpeg for %s\n", platformOptions.videoFile);
            platformExit(outputFailure);
        }
        run.videoStarted = true;
    }
    if (!videoAddPicture(picture)) {
        std::fprintf(stderr, "\nglimmora: ffmpeg stopped taking pictures for %s\n", platformOptions.videoFile);
        platformExit(outputFailure);
    }
    showVideoProgress();
}
}  // namespace

bool captureStart(int* exitCode)
{
    *exitCode = outputFailure;
    const PlatformOptions& options = platformOptions;
    if (options.videoFile != nullptr && !videoFindEncoder()) {
        std::fprintf(stderr, "glimmora: --video needs ffmpeg, which is not on PATH (install the ffmpeg package)\n");
        return false;
    }
    if (options.videoFile != nullptr) {
        // ffmpeg would only fail at the end of the show: try the place of its output now.
        std::snprintf(pathBuffer, sizeof pathBuffer, "%s.pictures.mkv", options.videoFile);
        FILE* probe = std::fopen(pathBuffer, "wb");
        if (probe == nullptr) {
            std::fprintf(stderr, "glimmora: cannot write the video %s: %s\n", options.videoFile,
                         std::strerror(errno));
            return false;
        }
        std::fclose(probe);
        std::remove(pathBuffer);
    }
    if (options.captureDir != nullptr) {
        if (!makeDirectories(options.captureDir)) {
            std::fprintf(stderr, "glimmora: cannot create the capture directory %s: %s\n", options.captureDir,
                         std::strerror(errno));
            return false;
        }
        if (!openLog(&run.framesLog, "frames.txt") || !openLog(&run.clockLog, "clock.txt")) {
            std::fprintf(stderr, "glimmora: cannot write into the capture directory %s: %s\n", options.captureDir,
                         std::strerror(errno));
            return false;
        }
        std::snprintf(run.wavPath, sizeof run.wavPath, "%s", capturePath("sonora.wav"));
    } else if (options.videoFile != nullptr) {
        std::snprintf(run.wavPath, sizeof run.wavPath, "%s.music.wav", options.videoFile);
        run.wavIsTemporary = true;
    }
    if (run.wavPath[0] != '\0' && !wavOpen(&run.wav, run.wavPath)) {
        std::fprintf(stderr, "glimmora: cannot write %s: %s\n", run.wavPath, std::strerror(errno));
        return false;
    }
    *exitCode = 0;
    return true;
}

void captureFrame(const uint32_t* frame, uint32_t frameBytes)
{
    const int32_t index = run.frameIndex++;
    const size_t words = frameBytes / 4;
    digestWords(&run.digest, frame, words);
    digestDisplayMemory();
    if (run.framesLog != nullptr) {
        if (std::fprintf(run.framesLog, "%d %016" PRIx64 "\n", index, fnv1a64Words(frame, words)) < 0)
            failWriting("frames.txt");
    }
    const bool png = pngWanted(index);
    if (!png && platformOptions.videoFile == nullptr) return;
    int32_t width = 0, height = 0;
    if (!scanOutDisplay(picture, &width, &height)) return;
    if (png) {
        char name[32];
        std::snprintf(name, sizeof name, "frame-%06d.png", index);
        if (!writePng(capturePath(name), picture, width, height)) failWriting(pathBuffer);
    }
    if (platformOptions.videoFile != nullptr) addVideoPicture(width, height);
}

void captureFrameComplete()
{
    statsFrameDone(&showStats, secondsSinceStart());
}

void captureBeginPart(const char* name)
{
    run.partName = name;
    statsBeginPart(&showStats, name, secondsSinceStart());
}

void captureAudio(const int16_t* samples, int32_t frameCount)
{
    if (frameCount <= 0) return;
    digestSamples(&run.digest, samples, static_cast<size_t>(frameCount) * 2);
    if (run.wav.file != nullptr) {
        wavAppend(&run.wav, samples, frameCount);
        if (run.wav.failed) failWriting(run.wavPath);
    }
}

void captureClockRead(int32_t refreshes, int32_t songPosition, int32_t row)
{
    run.songPosition = songPosition;
    run.patternRow = row;
    if (run.clockLog != nullptr && std::fprintf(run.clockLog, "%d %d %d\n", refreshes, songPosition, row) < 0)
        failWriting("clock.txt");
}

int32_t captureFrameIndex()
{
    return run.frameIndex;
}

// Runs once, also when a failure inside it ends the process again.
void captureFinish(int exitCode)
{
    if (run.finished || !platformOptions.stepped) return;
    run.finished = true;
    bool complete = true;
    for (FILE** log : {&run.framesLog, &run.clockLog}) {
        if (*log != nullptr && std::fclose(*log) != 0) complete = false;
        *log = nullptr;
    }
    if (run.wav.file != nullptr && !wavClose(&run.wav)) complete = false;
    if (!complete) std::fprintf(stderr, "glimmora: the capture in %s is incomplete: %s\n",
                                platformOptions.captureDir, std::strerror(errno));
    if (run.videoStarted) {
        if (exitCode != 0 || !complete) {
            std::fputc('\n', stderr);
            videoAbandon();
        } else if (videoFinish(run.wavPath)) {
            std::fprintf(stderr, "\rvideo: wrote %s (%d frames)                    \n", platformOptions.videoFile,
                         run.frameIndex);
        } else {
            std::fprintf(stderr, "\nglimmora: ffmpeg could not write %s\n", platformOptions.videoFile);
            complete = false;
        }
    }
    if (run.wavIsTemporary) std::remove(run.wavPath);
    if (platformOptions.stats && exitCode == 0) {
        statsPrint(showStats, digestResult(run.digest), stdout);
        std::fflush(stdout);
    }
    run.incomplete = !complete;
}

bool captureComplete()
{
    return !run.incomplete;
}
