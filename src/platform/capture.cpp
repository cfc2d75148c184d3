// The outputs of a stepped run: frame PNGs, frames.txt (index and FNV-1a of each presented
// frame), clock.txt (every clock query of the show), sonora.wav, the video, and the digest and
// timing that --stats prints.
#include "platform/capture.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "core/display_description.h"
#include "platform/capture_pipeline.h"
#include "platform/capture_session.h"
#include "platform/display_scanout.h"
#include "platform/display_state.h"
#include "platform/frame_hash.h"
#include "platform/interrupt.h"
#include "platform/options.h"
#include "platform/platform.h"
#include "platform/png_writer.h"
#include "platform/show_end.h"
#include "platform/show_position.h"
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
    bool progressLineEnded = false;
    bool outputsOpen = false;
    bool finished = false;
    bool incomplete = false;
};

CaptureRun run;
uint32_t* picture = nullptr;  // the shown picture on this thread, from shownPictureStore
char pathBuffer[4200];

const char* capturePath(const char* name)
{
    std::snprintf(pathBuffer, sizeof pathBuffer, "%s/%s", platformOptions.captureDir, name);
    return pathBuffer;
}

// Messages of a run that ends begin on a line of their own, not after the video's progress.
void endProgressLine()
{
    if (run.shownPercent < 0 || run.progressLineEnded) return;
    std::fputc('\n', stderr);
    run.progressLineEnded = true;
}

[[noreturn]] void failWriting(const char* what)
{
    const int error = errno;
    endProgressLine();
    std::fprintf(stderr, "glimmora: cannot write %s: %s\n", what, std::strerror(error));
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

void addVideoPicture(const uint32_t* shown, int32_t width, int32_t height)
{
    if (!run.videoStarted) {
        if (!videoBegin(platformOptions.videoFile, width, height, platformOptions.ticksPerFrame)) {
            std::fprintf(stderr, "glimmora: cannot start ffmpeg for %s\n", platformOptions.videoFile);
            platformExit(outputFailure);
        }
        run.videoStarted = true;
    }
    if (!videoAddPicture(shown)) {
        if (interruptSignal() != 0) platformExitOnSignal();
        endProgressLine();
        std::fprintf(stderr, "glimmora: ffmpeg stopped taking pictures for %s\n", platformOptions.videoFile);
        platformExit(outputFailure);
    }
    showVideoProgress();
}

// Frame pictures of an earlier capture are not removed (they may be wanted), but they would sit
// among this run's pictures without a line in frames.txt: say so.
void warnOfEarlierPictures()
{
    DIR* directory = opendir(platformOptions.captureDir);
    if (directory == nullptr) return;
    int32_t count = 0;
    while (const dirent* entry = readdir(directory)) {
        int32_t index = 0;
        char rest = 0;
        if (std::sscanf(entry->d_name, "frame-%6d.pn%c", &index, &rest) == 2 && rest == 'g') ++count;
    }
    closedir(directory);
    if (count > 0) {
        std::fprintf(stderr,
                     "glimmora: %s already holds %d frame-*.png of an earlier capture; this run replaces only the "
                     "pictures it writes itself\n",
                     platformOptions.captureDir, count);
    }
}

// The capture's own threads: enough that hashing (about 0.3 ms a frame at 320 x 240) and encoding
// keep up with the drawing, few enough not to crowd the drawing threads: half as many as draw,
// from 2 to 8.
int32_t captureThreads()
{
    const int32_t threads = platformDrawingThreads() / 2;
    return threads < 2 ? 2 : (threads > 8 ? 8 : threads);
}

void retireJob(const CaptureJob& job);

// The capture's files are opened once the module has loaded and the show begins, so that a run
// that cannot start writes nothing into the directory.
void openOutputs()
{
    run.outputsOpen = true;
    if (platformOptions.captureDir != nullptr) {
        warnOfEarlierPictures();
        if (!openLog(&run.framesLog, "frames.txt") || !openLog(&run.clockLog, "clock.txt")) {
            std::fprintf(stderr, "glimmora: cannot write into the capture directory %s: %s\n",
                         platformOptions.captureDir, std::strerror(errno));
            platformExit(outputFailure);
        }
    }
    if (run.wavPath[0] != '\0' && !wavOpen(&run.wav, run.wavPath)) failWriting(run.wavPath);
    // Hashes and pictures go to threads of their own, when there are any to write.
    if (run.framesLog != nullptr || (platformOptions.captureDir != nullptr && platformOptions.every > 0)) {
        // The shown picture: the frame's size, or the planar form's 320 x 600 scan lines.
        constexpr size_t planarWords = static_cast<size_t>(vgaScanWidth) * vgaScanLines;
        const size_t pictureWords = static_cast<size_t>(pixelCount) > planarWords ? pixelCount : planarWords;
        pipelineStart(captureThreads(), static_cast<size_t>(pixelCount), pictureWords);
    }
}

// A job back from the pipeline, in frame order: its line of frames.txt, or the picture that
// could not be written.
void retireJob(const CaptureJob& job)
{
    if (job.hashWanted && run.framesLog != nullptr) {
        if (std::fprintf(run.framesLog, "%d %016" PRIx64 "\n", job.index, job.hash) < 0) failWriting("frames.txt");
    }
    if (job.pngWanted && !job.pngWritten) {
        errno = job.pngError;
        std::snprintf(pathBuffer, sizeof pathBuffer, "%s", job.path);
        failWriting(pathBuffer);
    }
}

// The line of a run that stops early: where the capture stopped.
void describeStop(const char* cause)
{
    endProgressLine();
    std::fprintf(stderr, "glimmora: %s at frame %d, song position %d row %d", cause, run.frameIndex, run.songPosition,
                 run.patternRow);
    if (platformOptions.captureDir == nullptr)
        std::fputc('\n', stderr);
    else if (run.frameIndex == 0)
        std::fprintf(stderr, ": nothing was captured\n");
    else
        std::fprintf(stderr, ": the capture holds frames 0 to %d\n", run.frameIndex - 1);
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
    // ffmpeg would only fail at the end of the show: try its output now.
    if (options.videoFile != nullptr && !videoCheckOutput(options.videoFile)) return false;
    if (options.captureDir != nullptr) {
        if (!makeDirectories(options.captureDir)) {
            std::fprintf(stderr, "glimmora: cannot create the capture directory %s: %s\n", options.captureDir,
                         std::strerror(errno));
            return false;
        }
        if (access(options.captureDir, W_OK | X_OK) != 0) {
            std::fprintf(stderr, "glimmora: cannot write into the capture directory %s: %s\n", options.captureDir,
                         std::strerror(errno));
            return false;
        }
        std::snprintf(run.wavPath, sizeof run.wavPath, "%s", capturePath("sonora.wav"));
    } else if (options.videoFile != nullptr) {
        std::snprintf(run.wavPath, sizeof run.wavPath, "%s.music.wav", options.videoFile);
        run.wavIsTemporary = true;
    }
    *exitCode = 0;
    return true;
}

void captureFrame(const uint32_t* frame, uint32_t frameBytes)
{
    const int32_t index = run.frameIndex++;
    if (seekHidesFrames()) return;  // counted, so later frames keep the index of a whole run
    const size_t words = frameBytes / 4;
    digestWords(&run.digest, frame, words);
    digestDisplayMemory();
    const bool log = run.framesLog != nullptr;
    const bool png = pngWanted(index);
    const bool video = platformOptions.videoFile != nullptr;
    int32_t width = 0, height = 0;
    if (!pipelineStarted() || (log && words > pipelineFrameWords())) {
        // Everything on this thread, as it comes.
        if (log && std::fprintf(run.framesLog, "%d %016" PRIx64 "\n", index, fnv1a64Words(frame, words)) < 0)
            failWriting("frames.txt");
        if (!png && !video) return;
        picture = shownPictureStore();
        if (picture == nullptr || !scanOutDisplay(picture, &width, &height)) return;
        if (png) {
            char name[32];
            std::snprintf(name, sizeof name, "frame-%06d.png", index);
            if (!writePng(capturePath(name), picture, width, height)) failWriting(pathBuffer);
        }
        if (video) addVideoPicture(picture, width, height);
        return;
    }

    // The frame (and its picture) are copied into a job; the hash and the PNG are made beside
    // the show while it draws on, and come back in frame order.
    const uint32_t* shown = nullptr;
    if (log || png) {
        CaptureJob* job = pipelineAcquire(retireJob);
        job->index = index;
        if (log) {
            job->hashWanted = true;
            job->words = words;
            std::memcpy(job->frame, frame, words * 4);
        }
        if (png && scanOutDisplay(job->picture, &width, &height) &&
            static_cast<size_t>(width) * static_cast<size_t>(height) <= pipelinePictureWords()) {
            job->pngWanted = true;
            job->width = width;
            job->height = height;
            char name[32];
            std::snprintf(name, sizeof name, "frame-%06d.png", index);
            std::snprintf(job->path, sizeof job->path, "%s", capturePath(name));
            shown = job->picture;
        }
        pipelineSubmit(job);
    }
    if (!video) return;
    if (shown == nullptr) {
        picture = shownPictureStore();
        if (picture == nullptr || !scanOutDisplay(picture, &width, &height)) return;
        shown = picture;
    }
    addVideoPicture(shown, width, height);
}

void captureFrameComplete() { statsFrameDone(&showStats, secondsSinceStart()); }

void captureBeginPart(const char* name)
{
    if (!run.outputsOpen) openOutputs();
    run.partName = name;
    statsBeginPart(&showStats, name, secondsSinceStart());
}

void captureAudio(const int16_t* samples, int32_t frameCount)
{
    if (frameCount <= 0 || seekHidesFrames()) return;
    digestSamples(&run.digest, samples, static_cast<size_t>(frameCount) * 2);
    if (run.wav.file != nullptr) {
        wavAppend(&run.wav, samples, frameCount);
        if (run.wav.failed) failWriting(run.wavPath);
        if (run.wav.full) {
            char cause[4400];
            std::snprintf(cause, sizeof cause, "%s has reached the 4 GiB a WAV file can hold; the run stops",
                          run.wavPath);
            describeStop(cause);
            platformExit(outputFailure);
        }
    }
}

void captureClockRead(int32_t refreshes, int32_t songPosition, int32_t row)
{
    run.songPosition = songPosition;
    run.patternRow = row;
    if (run.clockLog != nullptr && std::fprintf(run.clockLog, "%d %d %d\n", refreshes, songPosition, row) < 0)
        failWriting("clock.txt");
}

int32_t captureFrameIndex() { return run.frameIndex; }

void captureReportStop(const char* signalName)
{
    char cause[64];
    std::snprintf(cause, sizeof cause, "stopped by %s", signalName);
    describeStop(cause);
}

// Runs once, also when a failure inside it ends the process again.
void captureFinish(int exitCode)
{
    if (run.finished) return;
    run.finished = true;
    // The frames still in the pipeline are written first (a failure among them ends the run
    // with its own message, as it would have without the pipeline).
    pipelineRetire(retireJob, true);
    bool complete = true;
    if (exitCode != 0) endProgressLine();
    const char* logNames[] = {"frames.txt", "clock.txt"};
    FILE** logs[] = {&run.framesLog, &run.clockLog};
    for (int i = 0; i < 2; ++i) {
        if (*logs[i] != nullptr && std::fclose(*logs[i]) != 0) {
            const int error = errno;
            endProgressLine();
            std::fprintf(stderr, "glimmora: cannot write %s: %s\n", capturePath(logNames[i]), std::strerror(error));
            complete = false;
        }
        *logs[i] = nullptr;
    }
    if (run.wav.file != nullptr && !wavClose(&run.wav)) {
        const int error = errno;
        endProgressLine();
        std::fprintf(stderr, "glimmora: cannot write %s: %s\n", run.wavPath, std::strerror(error));
        complete = false;
    }
    if (!complete && platformOptions.captureDir != nullptr)
        std::fprintf(stderr, "glimmora: the capture in %s is incomplete\n", platformOptions.captureDir);
    if (run.videoStarted) {
        if (exitCode != 0 || !complete || interruptSignal() != 0) {
            endProgressLine();
            videoAbandon();
            std::fprintf(stderr, "glimmora: the video %s was not written\n", platformOptions.videoFile);
        } else if (videoFinish(run.wavPath)) {
            std::fprintf(stderr, "\rvideo: wrote %s (%d frames)                    \n", platformOptions.videoFile,
                         run.frameIndex);
        } else {
            endProgressLine();
            std::fprintf(stderr, "glimmora: ffmpeg could not write %s\n", platformOptions.videoFile);
            complete = false;
        }
    }
    if (run.wavIsTemporary) std::remove(run.wavPath);
    if (platformOptions.stats && exitCode == 0) statsPrint(showStats, digestResult(run.digest), stdout);
    run.incomplete = !complete;
}

bool captureComplete() { return !run.incomplete; }
