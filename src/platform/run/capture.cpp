// The outputs of a stepped run: frame PNGs, frames.txt (index and FNV-1a of each presented
// frame), clock.txt (every clock query of the show), sonora.wav, the video, and the digest and
// timing that --stats prints.
#include "platform/run/capture.h"

#include <dirent.h>
#include <stdio_ext.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "core/band_pool.h"
#include "core/display_description.h"
#include "platform/machine/display_scanout.h"
#include "platform/machine/display_state.h"
#include "platform/machine/interrupt.h"
#include "platform/machine/platform_options.h"
#include "platform/machine/vga_emulation.h"
#include "platform/music/printable_name.h"
#include "platform/music/show_end.h"
#include "platform/music/show_length.h"
#include "platform/run/capture_pipeline.h"
#include "platform/run/capture_session.h"
#include "platform/run/digest_stream.h"
#include "platform/run/frame_hash.h"
#include "platform/run/hidden_frames.h"
#include "platform/run/png_writer.h"
#include "platform/run/progress_line.h"
#include "platform/run/program.h"
#include "platform/run/show_stats.h"
#include "platform/run/temporary_file.h"
#include "platform/run/video_encoder.h"
#include "platform/run/wav_writer.h"

namespace {
constexpr int outputFailure = 1;

// A log of whole lines. The bytes handed to the file are counted; at the end of each frame they
// are flushed and marked, so that a failed write can cut the file back to the last whole frame.
struct LogFile {
    const char* name = "";
    FILE* file = nullptr;
    int64_t written = 0;
    int64_t committed = 0;
};

// A frame that is complete but for its line of frames.txt, still being hashed in the pipeline:
// where clock.txt and the WAV stood at its end, so that all files are committed to it at once
// when its line comes back.
struct PendingFrame {
    int32_t index = 0;
    int64_t clockWritten = 0;
    uint32_t wavBytes = 0;
};
// More than the pipeline's jobs in flight, each of which holds back at most one frame.
constexpr int32_t pendingCapacity = 64;

struct CaptureRun {
    int32_t frameIndex = 0;
    CaptureJob* preparedJob = nullptr;  // acquired for the next frame, its copy made by the present
    bool jobInFlight = false;         // the frame being completed handed a hash-only job to the pipeline
    int32_t retiredThrough = -1;      // the last frame whose job came back from the pipeline
    PendingFrame pending[pendingCapacity];
    int32_t pendingFirst = 0;
    int32_t pendingCount = 0;
    int32_t firstShownFrame = -1;    // the first frame written, -1 before it
    int32_t lastCompleteFrame = -1;  // the last frame whose every output is in its files
    int32_t videoFrames = 0;         // pictures handed to the encoder
    bool frameShown = false;         // the frame being completed was written (not fast-forwarded)
    uint64_t lastFrameHash = 0;      // of the last frame written: a paused pass shows it again
    LogFile framesLog{"frames.txt"};
    LogFile clockLog{"clock.txt"};
    WavFile wav;
    char wavPath[4200] = {};
    bool wavIsTemporary = false;
    ShowDigest digest;
    bool videoStarted = false;
    int32_t songPosition = 0;
    int32_t patternRow = 0;
    const char* partName = "";
    // The progress line of --capture and --video on stderr (none with --quiet or for --stats
    // alone): updated in place on a terminal, else a plain line at every tenth.
    bool progressWanted = false;
    bool progressOnTerminal = false;
    bool progressPlanned = false;
    bool progressLineOpen = false;  // a terminal line without its newline yet
    ProgressPlan progressPlan{};
    int32_t framesDone = 0;
    int32_t picturesDone = 0;
    double progressStart = 0;
    double progressShownAt = -1;
    int32_t progressTenthShown = -1;
    bool outputsOpen = false;
    bool finished = false;
    bool failed = false;  // a write failed: the files are cut back, the failure told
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
    if (!run.progressLineOpen) return;
    std::fputc('\n', stderr);
    run.progressLineOpen = false;
}

}  // namespace

void captureEndProgressLine() { endProgressLine(); }

namespace {
const char* progressName() { return platformOptions.videoFile != nullptr ? "video" : "capture"; }

// At the first frame the run shows (after --from's fast-forward): what it has to do from there.
void planProgress(int32_t firstFrame)
{
    run.progressPlanned = true;
    run.progressStart = secondsSinceStart();
    const PlatformOptions& options = platformOptions;
    const ShowLength* length = showLengthWait();
    int32_t escapeFrame = -1;
    for (int32_t i = 0; i < options.scriptedKeyCount; ++i)
        if (options.scriptedKeyCode[i] == 27 && (escapeFrame < 0 || options.scriptedKeyFrame[i] < escapeFrame))
            escapeFrame = options.scriptedKeyFrame[i];
    ProgressInputs inputs{};
    inputs.firstFrame = firstFrame;
    inputs.endTick = length != nullptr ? length->endTick : int64_t{platformShowEnd} * 64 * 6;
    inputs.ticksPerFrame = options.ticksPerFrame;
    inputs.escapeFrame = escapeFrame;
    inputs.pictures = options.captureDir != nullptr;
    inputs.every = options.every;
    inputs.picturesFrom = options.firstFrame;
    inputs.picturesTo = options.lastFrame;
    run.progressPlan = planProgress(inputs);
}

// A line at most four times a second on a terminal. Elsewhere (a log) a plain line at each tenth
// of the frames, once the run has taken 10 s: a short run says nothing there.
void showProgress()
{
    if (!run.progressWanted || !run.progressPlanned) return;
    const double now = secondsSinceStart();
    const int32_t toDo = run.progressPlan.frameCount > 0 ? run.progressPlan.frameCount : 1;
    const int32_t done = run.framesDone < toDo ? run.framesDone : toDo;
    if (run.progressOnTerminal) {
        if (run.progressShownAt >= 0 && now - run.progressShownAt < 0.25) return;
    } else {
        if (now - run.progressStart < 10) return;
        const int32_t tenth = static_cast<int32_t>(int64_t{done} * 10 / toDo);
        if (tenth == run.progressTenthShown || tenth == 10) return;  // the last line is the result
        run.progressTenthShown = tenth;
    }
    run.progressShownAt = now;
    char line[256];
    formatProgress(line, sizeof line, progressName(), run.framesDone, run.progressPlan, run.picturesDone,
                   now - run.progressStart);
    if (run.progressOnTerminal) {
        std::fprintf(stderr, "\r%s\033[K", line);
        run.progressLineOpen = true;
    } else {
        std::fprintf(stderr, "%s\n", line);
    }
    std::fflush(stderr);
}

// The last line of a run that wrote everything: what it did, in how long.
void showProgressResult(const char* sizeText)
{
    // In a log, only a run that printed its progress prints its result (a video always does).
    if (!run.progressWanted) return;
    if (!run.progressOnTerminal && run.progressShownAt < 0 && platformOptions.videoFile == nullptr) return;
    const double seconds = run.progressPlanned ? secondsSinceStart() - run.progressStart : 0;
    char frames[32], elapsed[32], pictures[64] = "";
    formatCount(frames, sizeof frames, run.framesDone);
    formatDuration(elapsed, sizeof elapsed, seconds);
    if (run.picturesDone > 0) {
        char count[32];
        std::snprintf(pictures, sizeof pictures, ", %s pictures", formatCount(count, sizeof count, run.picturesDone));
    }
    if (run.progressLineOpen) std::fputs("\r\033[K", stderr);
    run.progressLineOpen = false;
    if (platformOptions.videoFile != nullptr)
        std::fprintf(stderr, "video: wrote %s (%d frames), %s, in %s\n", printableName(platformOptions.videoFile),
                     run.videoFrames, sizeText, elapsed);
    else
        std::fprintf(stderr, "capture: %s frames%s in %s, %.0f frames/s\n", frames, pictures, elapsed,
                     seconds > 0 ? run.framesDone / seconds : 0.0);
}

// "the capture in DIR is complete up to frame N" and the like, for the line of a failed write.
void describeWhatHolds(char* text, size_t size)
{
    if (platformOptions.captureDir == nullptr) {
        std::snprintf(text, size, "%s", "");
    } else if (run.lastCompleteFrame < 0) {
        std::snprintf(text, size, "; the capture in %s holds no whole frame",
                      printableName(platformOptions.captureDir));
    } else {
        char from[48] = "";
        if (run.firstShownFrame > 0) std::snprintf(from, sizeof from, " from frame %d", run.firstShownFrame);
        std::snprintf(text, size, "; the capture in %s is complete%s up to frame %d",
                      printableName(platformOptions.captureDir), from, run.lastCompleteFrame);
    }
}

// A log's unflushed lines are dropped and the file cut back to the last whole frame's lines.
bool cutLogBack(LogFile* log)
{
    if (log->file == nullptr) return true;
    __fpurge(log->file);
    const bool cut = ftruncate(fileno(log->file), static_cast<off_t>(log->committed)) == 0;
    std::fclose(log->file);
    log->file = nullptr;
    return cut;
}

// A write failed: every file is cut back to the last frame that is whole in all of them, and one
// line names the file and that frame.
void dropPictureAhead(const CaptureJob& job)
{
    if (job.pngWritten && job.index > run.lastCompleteFrame + 1) unlink(job.path);
}

void reportFailure(const char* what, int error)
{
    endProgressLine();
    run.failed = true;
    // A picture still being written is finished (or, failing, removed) before the files are cut
    // and the run ends; one of a frame past the one being completed goes.
    pipelineSettle(dropPictureAhead);
    cutLogBack(&run.framesLog);
    cutLogBack(&run.clockLog);
    if (run.wav.file != nullptr) {
        run.wav.failed = true;
        wavClose(&run.wav);
    }
    char holds[4400];
    describeWhatHolds(holds, sizeof holds);
    if (run.wavIsTemporary && std::strcmp(what, run.wavPath) == 0)
        std::fprintf(stderr, "glimmora: cannot write the music of the video %s (%s): %s\n",
                     printableName(platformOptions.videoFile), printableName(what), std::strerror(error));
    else
        std::fprintf(stderr, "glimmora: cannot write %s: %s%s\n", printableName(what), std::strerror(error), holds);
}

// The same, and the run ends with exit code 1.
[[noreturn]] void failWriting(const char* what)
{
    reportFailure(what, errno);
    platformExit(outputFailure);
}

void writeLine(LogFile* log, const char* format, ...) __attribute__((format(printf, 2, 3)));

void writeLine(LogFile* log, const char* format, ...)
{
    if (log->file == nullptr) return;
    va_list arguments;
    va_start(arguments, format);
    const int count = std::vfprintf(log->file, format, arguments);
    va_end(arguments);
    if (count < 0) failWriting(capturePath(log->name));
    log->written += count;
}

// The frame's lines and samples are in the files: flushed, and only when every file took them,
// marked as the point to cut back to.
void commitFrame()
{
    for (LogFile* log : {&run.framesLog, &run.clockLog})
        if (log->file != nullptr && std::fflush(log->file) != 0) failWriting(capturePath(log->name));
    if (run.wav.file != nullptr && !wavCommit(&run.wav)) failWriting(run.wavPath);
    for (LogFile* log : {&run.framesLog, &run.clockLog}) log->committed = log->written;
}

// The pending frames whose lines have come back, committed in order: frames.txt as written (its
// last line is the newest frame's), clock.txt and the WAV to where they stood at that frame's end.
void commitReturnedFrames()
{
    while (run.pendingCount > 0) {
        const PendingFrame frame = run.pending[run.pendingFirst];
        if (frame.index > run.retiredThrough) return;
        commitFrame();
        run.clockLog.committed = frame.clockWritten;
        if (run.wav.file != nullptr) run.wav.committedBytes = frame.wavBytes;
        run.lastCompleteFrame = frame.index;
        run.pendingFirst = (run.pendingFirst + 1) % pendingCapacity;
        --run.pendingCount;
    }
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

bool openLog(LogFile* log)
{
    log->file = openReplacing(capturePath(log->name), "w");
    return log->file != nullptr;
}

bool pngWanted(int32_t index)
{
    const PlatformOptions& options = platformOptions;
    if (options.captureDir == nullptr || options.every <= 0) return false;
    if (index < options.firstFrame || index > options.lastFrame) return false;
    return (index - options.firstFrame) % options.every == 0;
}

// The frame and the display memory it was presented into, so the digest covers the presenters too.
void digestFrame(const uint32_t* frame, size_t words)
{
    const ActiveDisplay& display = activeDisplay;
    DigestRun runs[digestRunCapacity];
    int32_t runCount = 0;
    if (display.form == DisplayForm::planar) {
        for (int32_t plane = 0; plane < 4; ++plane)
            runs[runCount++] = DigestRun{vgaPlane(plane), static_cast<size_t>(vgaScanLines) * vgaBytesPerLine, 0, 1};
    } else if (display.form == DisplayForm::linear && display.memory != nullptr) {
        const size_t rowBytes = static_cast<size_t>(display.width) * static_cast<size_t>(display.depth == 32 ? 4 : 2);
        runs[runCount++] = DigestRun{display.memory, rowBytes, static_cast<size_t>(display.pitch), display.height};
    }
    digestStreamFrame(&run.digest, frame, words, runs, runCount);
}

void addVideoPicture(const uint32_t* shown, int32_t width, int32_t height)
{
    if (!run.videoStarted) {
        if (!videoBegin(platformOptions.videoFile, width, height, platformOptions.ticksPerFrame,
                        platformOptions.videoQuality)) {
            std::fprintf(stderr, "glimmora: cannot start ffmpeg for %s\n", printableName(platformOptions.videoFile));
            videoTellEncoderLines();
            platformExit(outputFailure);
        }
        run.videoStarted = true;
    }
    if (!videoAddPicture(shown)) {
        if (interruptSignal() != 0) platformExitOnSignal();
        endProgressLine();
        std::fprintf(stderr, "glimmora: ffmpeg stopped taking pictures for %s\n",
                     printableName(platformOptions.videoFile));
        videoTellEncoderLines();
        platformExit(outputFailure);
    }
    ++run.videoFrames;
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
                     printableName(platformOptions.captureDir), count);
    }
}

// The capture's files are opened once the module has loaded and the show begins, so that a run
// that cannot start writes nothing into the directory.
void openOutputs()
{
    run.outputsOpen = true;
    run.progressWanted = !platformOptions.quiet && (platformOptions.captureGiven || platformOptions.videoFile != nullptr);
    run.progressOnTerminal = isatty(STDERR_FILENO) != 0;
    if (platformOptions.captureDir != nullptr) {
        warnOfEarlierPictures();
        if (!openLog(&run.framesLog) || !openLog(&run.clockLog)) {
            std::fprintf(stderr, "glimmora: cannot write into the capture directory %s: %s\n",
                         printableName(platformOptions.captureDir), std::strerror(errno));
            platformExit(outputFailure);
        }
    }
    if (run.wavIsTemporary &&
        !makeTemporaryBeside(platformOptions.videoFile, "music", ".wav", run.wavPath, sizeof run.wavPath)) {
        std::fprintf(stderr, "glimmora: cannot write the music of the video %s: %s\n",
                     printableName(platformOptions.videoFile), std::strerror(errno));
        run.wavIsTemporary = false;
        platformExit(outputFailure);
    }
    if (run.wavPath[0] != '\0' && !wavOpen(&run.wav, run.wavPath)) failWriting(run.wavPath);
    // The digest, printed by --stats alone, on a thread of its own.
    if (platformOptions.stats) digestStreamStart(&run.digest, static_cast<size_t>(pixelCount));
    // Hashes and pictures go to threads of their own, when there are any to write.
    if (run.framesLog.file != nullptr || (platformOptions.captureDir != nullptr && platformOptions.every > 0)) {
        // The shown picture: the frame's size, or the planar form's 320 x 600 scan lines.
        constexpr size_t planarWords = static_cast<size_t>(vgaScanWidth) * vgaScanLines;
        const size_t pictureWords = static_cast<size_t>(pixelCount) > planarWords ? pixelCount : planarWords;
        const int32_t wanted = platformCaptureThreads();
        const int32_t started = pipelineStart(wanted, static_cast<size_t>(pixelCount), pictureWords);
        if (pipelineStarted() && started < wanted)
            std::fprintf(stderr,
                         "glimmora: the system made %d of the %d capture threads asked for; the show's thread does "
                         "the rest\n",
                         started, wanted);
    }
}

// A job back from the pipeline, in frame order: its line of frames.txt, or the picture that
// could not be written.
void retireJob(const CaptureJob& job)
{
    if (job.hashWanted) {
        run.lastFrameHash = job.hash;
        writeLine(&run.framesLog, "%d %016" PRIx64 "\n", job.index, job.hash);
    }
    if (job.pngWanted && !job.pngWritten) {
        errno = job.pngError;
        std::snprintf(pathBuffer, sizeof pathBuffer, "%s", job.path);
        failWriting(pathBuffer);
    }
    run.retiredThrough = job.index;
    commitReturnedFrames();
}

void writePictures(int32_t index);

// The line of a run that stops early: where the capture stopped.
void describeStop(const char* cause)
{
    endProgressLine();
    std::fprintf(stderr, "glimmora: %s at frame %d, song position %d row %d", cause, run.frameIndex, run.songPosition,
                 run.patternRow);
    if (run.firstShownFrame < 0 && seekHidesFrames())
        std::fprintf(stderr, ": nothing was %s yet (the fast-forward to the start point had not ended)\n",
                     platformOptions.captureDir != nullptr ? "captured" : "written");
    else if (platformOptions.captureDir == nullptr)
        std::fputc('\n', stderr);
    else if (run.firstShownFrame < 0)
        std::fprintf(stderr, ": nothing was captured\n");
    else
        std::fprintf(stderr, ": the capture holds frames %d to %d\n", run.firstShownFrame, run.frameIndex - 1);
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
            std::fprintf(stderr, "glimmora: cannot create the capture directory %s: %s\n",
                         printableName(options.captureDir), std::strerror(errno));
            return false;
        }
        if (access(options.captureDir, W_OK | X_OK) != 0) {
            std::fprintf(stderr, "glimmora: cannot write into the capture directory %s: %s\n",
                         printableName(options.captureDir), std::strerror(errno));
            return false;
        }
        std::snprintf(run.wavPath, sizeof run.wavPath, "%s", capturePath("sonora.wav"));
    } else if (options.videoFile != nullptr) {
        run.wavIsTemporary = true;  // made beside the video when the outputs open
    }
    *exitCode = 0;
    return true;
}

uint32_t* captureFrameRoom()
{
    if (run.framesLog.file == nullptr || !pipelineStarted() || !bandsAreQueued() || seekHidesFrames() ||
        static_cast<size_t>(pixelCount) > pipelineFrameWords())
        return nullptr;
    if (run.preparedJob == nullptr) run.preparedJob = pipelineAcquire(retireJob);
    return run.preparedJob->frame;
}

void captureFrame(const uint32_t* frame, uint32_t frameBytes)
{
    const int32_t index = run.frameIndex++;
    run.frameShown = !seekHidesFrames();
    if (!run.frameShown) return;  // counted, so later frames keep the index of a whole run
    if (run.firstShownFrame < 0) {
        run.firstShownFrame = index;
        if (run.progressWanted) planProgress(index);
    }
    if (pngWanted(index)) ++run.picturesDone;
    const size_t words = frameBytes / 4;
    if (platformOptions.stats) digestFrame(frame, words);
    const bool log = run.framesLog.file != nullptr;
    const bool png = pngWanted(index);
    if (!pipelineStarted() || (log && words > pipelineFrameWords())) {
        // Everything on this thread, as it comes.
        if (log) {
            run.lastFrameHash = fnv1a64Words(frame, words);
            writeLine(&run.framesLog, "%d %016" PRIx64 "\n", index, run.lastFrameHash);
        }
        writePictures(index);
        return;
    }

    // The frame (and its picture) are copied into a job; the hash and the PNG are made beside
    // the show, and come back in frame order before the frame is committed.
    const uint32_t* shown = nullptr;
    int32_t width = 0, height = 0;
    if (log || png) {
        // The present's copy holds this very frame when it was made for a frame of this size.
        const bool copied = run.preparedJob != nullptr && words == static_cast<size_t>(pixelCount);
        CaptureJob* job = run.preparedJob != nullptr ? run.preparedJob : pipelineAcquire(retireJob);
        run.preparedJob = nullptr;
        job->index = index;
        if (log) {
            job->hashWanted = true;
            job->words = words;
            if (!copied) std::memcpy(job->frame, frame, words * 4);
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
        // A picture is never left ahead of the committed frames (nor half written when a later
        // write fails): only a frame that hands over a hash alone is committed later.
        run.jobInFlight = !job->pngWanted;
        pipelineSubmit(job);
    }
    if (platformOptions.videoFile == nullptr) return;
    if (shown == nullptr) {
        picture = shownPictureStore();
        if (picture == nullptr || !scanOutDisplay(picture, &width, &height)) return;
        shown = picture;
    }
    addVideoPicture(shown, width, height);
}

void captureHeldFrame()
{
    const int32_t index = run.frameIndex++;
    if (seekHidesFrames()) return;
    if (run.firstShownFrame < 0) run.firstShownFrame = index;
    // The held picture's hash is that of the last frame written, which may still be in the pipeline.
    pipelineRetire(retireJob, true);
    if (run.framesLog.file != nullptr) writeLine(&run.framesLog, "%d %016" PRIx64 "\n", index, run.lastFrameHash);
    writePictures(index);
    commitFrame();  // a held frame has no music: it is complete as it stands
    run.lastCompleteFrame = index;
}

void captureSkipFrames(int32_t count) { run.frameIndex += count; }

namespace {
void writePictures(int32_t index)
{
    const bool png = pngWanted(index);
    if (!png && platformOptions.videoFile == nullptr) return;
    int32_t width = 0, height = 0;
    picture = shownPictureStore();
    if (picture == nullptr || !scanOutDisplay(picture, &width, &height)) return;
    if (png) {
        char name[32];
        std::snprintf(name, sizeof name, "frame-%06d.png", index);
        if (!writePng(capturePath(name), picture, width, height)) failWriting(pathBuffer);
    }
    if (platformOptions.videoFile != nullptr) addVideoPicture(picture, width, height);
}
}  // namespace

void captureFrameComplete()
{
    if (!run.frameShown) {
        statsSkipFrame(&showStats, secondsSinceStart());
        return;
    }
    run.frameShown = false;
    const int32_t index = run.frameIndex - 1;
    if (run.jobInFlight && run.pendingCount < pendingCapacity) {
        // Committed when its line of frames.txt comes back, the files always cut to whole frames.
        run.jobInFlight = false;
        PendingFrame& frame = run.pending[(run.pendingFirst + run.pendingCount) % pendingCapacity];
        frame.index = index;
        frame.clockWritten = run.clockLog.written;
        frame.wavBytes = run.wav.dataBytes;
        ++run.pendingCount;
        pipelineRetire(retireJob, false);
    } else {
        run.jobInFlight = false;
        pipelineRetire(retireJob, true);
        commitFrame();
        run.lastCompleteFrame = index;
    }
    ++run.framesDone;
    showProgress();
    statsFrameDone(&showStats, secondsSinceStart());
}

void captureBeginPart(const char* name)
{
    if (!run.outputsOpen) openOutputs();
    run.partName = name;
    statsBeginPart(&showStats, name, secondsSinceStart());
}

void captureAudio(const int16_t* samples, int32_t frameCount)
{
    if (frameCount <= 0 || seekHidesFrames()) return;
    if (platformOptions.stats) digestStreamSamples(&run.digest, samples, static_cast<size_t>(frameCount) * 2);
    if (run.wav.file != nullptr) {
        wavAppend(&run.wav, samples, frameCount);
        if (run.wav.failed) failWriting(run.wavPath);
        if (run.wav.full) {
            char cause[4400];
            std::snprintf(cause, sizeof cause, "%s has reached the 4 GiB a WAV file can hold; the run stops",
                          printableName(run.wavPath));
            describeStop(cause);
            platformExit(outputFailure);
        }
    }
}

void captureClockRead(int32_t refreshes, int32_t songPosition, int32_t row)
{
    run.songPosition = songPosition;
    run.patternRow = row;
    writeLine(&run.clockLog, "%d %d %d\n", refreshes, songPosition, row);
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
    if (!run.failed) pipelineRetire(retireJob, true);
    if (exitCode != 0) endProgressLine();
    bool complete = !run.failed;
    if (complete) {
        // Everything written so far goes into the files; a write that fails now cuts them all back
        // to the last whole frame, as along the way.
        const char* failedFile = nullptr;
        if (run.wav.file != nullptr && !wavCommit(&run.wav)) failedFile = run.wavPath;
        for (LogFile* log : {&run.framesLog, &run.clockLog}) {
            if (failedFile == nullptr && log->file != nullptr && std::fflush(log->file) != 0)
                failedFile = capturePath(log->name);
        }
        if (failedFile != nullptr) {
            const int error = errno;
            reportFailure(failedFile, error);
            complete = false;
        } else {
            for (LogFile* log : {&run.framesLog, &run.clockLog}) {
                if (log->file != nullptr) std::fclose(log->file);
                log->file = nullptr;
            }
            if (run.wav.file != nullptr && !wavClose(&run.wav)) {
                const int error = errno;
                reportFailure(run.wavPath, error);
                complete = false;
            }
        }
    }
    if (run.videoStarted) {
        if (exitCode != 0 || !complete || interruptSignal() != 0) {
            endProgressLine();
            videoAbandon();
            std::fprintf(stderr, "glimmora: the video %s was not written\n", printableName(platformOptions.videoFile));
        } else if (videoFinish(run.wavPath)) {
            struct stat status;
            char size[32] = "its size unknown";
            if (stat(platformOptions.videoFile, &status) == 0) formatFileSize(size, sizeof size, status.st_size);
            showProgressResult(size);
        } else {
            endProgressLine();
            std::fprintf(stderr, "glimmora: ffmpeg could not write %s\n", printableName(platformOptions.videoFile));
            videoTellEncoderLines();
            complete = false;
        }
    }
    if (run.wavIsTemporary && run.wavPath[0] != '\0') std::remove(run.wavPath);
    if (complete && exitCode == 0 && !run.videoStarted) showProgressResult("");
    if (platformOptions.stats && exitCode == 0) {
        digestStreamFinish();
        statsPrint(showStats, digestResult(run.digest), stdout);
    }
    run.incomplete = !complete;
}

bool captureComplete() { return !run.incomplete; }
