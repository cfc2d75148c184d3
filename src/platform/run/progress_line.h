// The progress of a long stepped run (--capture, --video): how many frames the run has to work
// through, how many pictures it writes, the time left, and the line that tells it.
#pragma once
#include <cstddef>
#include <cstdint>

// What the run will do from its first shown frame on: the frames up to the show's end (or the
// scripted Escape before it), and the PNG pictures of those that --frames and --every select.
struct ProgressPlan {
    int32_t firstFrame;  // the first frame the run shows (after --from's fast-forward)
    int32_t frameCount;  // frames from firstFrame up to the run's end
    int32_t pictureCount;  // PNGs among them (0 without a capture directory or with --every 0)
};

struct ProgressInputs {
    int32_t firstFrame;     // the frame index the run starts showing at
    int64_t endTick;        // the tick of the show's last clock read
    int32_t ticksPerFrame;  // --ticks-per-frame
    int32_t escapeFrame;    // the frame before which a scripted Escape ends the run, or -1
    bool pictures;          // PNGs are written (--capture DIR)
    int32_t every;          // --every
    int32_t picturesFrom;   // --frames A-B
    int32_t picturesTo;
};

ProgressPlan planProgress(const ProgressInputs& inputs);

// From the frames done of the frames to do and the seconds they took: the speed, and the seconds
// left at that speed (negative while nothing is done yet to judge by).
struct ProgressEstimate {
    double framesPerSecond;
    double secondsLeft;
};

ProgressEstimate estimateProgress(int32_t framesDone, int32_t framesToDo, double seconds);

// "capture: 4,210 of 10,522 frames, 30 of 100 pictures, 0:05 elapsed, about 0:07 left, 812 frames/s"
// (the pictures only when there are any to write; "video" for a video). Returns text.
const char* formatProgress(char* text, size_t size, const char* what, int32_t framesDone, const ProgressPlan& plan,
                           int32_t picturesDone, double seconds);

// "1:05" for 65 s, "1:02:03" from an hour on; whole seconds, rounded down.
const char* formatDuration(char* text, size_t size, double seconds);
// "812,345" for 812345.
const char* formatCount(char* text, size_t size, int64_t count);
// "195.3 MB", "812 KB", "12 bytes": a file's size for people (decimal units).
const char* formatFileSize(char* text, size_t size, int64_t bytes);
