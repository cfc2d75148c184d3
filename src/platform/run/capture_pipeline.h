// The capture's heavy per-frame work beside the show's thread: the FNV-1a of each frame for
// frames.txt and the encoding of its PNG run on worker threads, several frames at once, while the
// show draws the next ones; the results are handed back in frame order.
#pragma once
#include <cstddef>
#include <cstdint>

// One frame's work: a copy of the frame to hash and/or a picture to write as PNG.
struct CaptureJob {
    int32_t index = 0;
    bool hashWanted = false;
    uint64_t hash = 0;
    bool pngWanted = false;
    bool pngWritten = false;
    int pngError = 0;  // errno of a picture that could not be written
    int32_t width = 0, height = 0;
    char path[4200] = {};
    size_t words = 0;             // of the frame
    uint32_t* frame = nullptr;    // room for pipelineFrameWords() words
    uint32_t* picture = nullptr;  // room for pipelinePictureWords() words
};

// Takes the ring's memory and starts `threads` workers (at start-up, not while frames are drawn).
// Without threads (or when the memory or the threads cannot be had) every job runs at once in
// pipelineSubmit. Returns the workers started.
int32_t pipelineStart(int32_t threads, size_t frameWords, size_t pictureWords);
bool pipelineStarted();
size_t pipelineFrameWords();
size_t pipelinePictureWords();
// A free job to fill. When every job is in flight it waits for the oldest: finished jobs are
// first handed to `retire`, oldest first, so results always come back in frame order.
CaptureJob* pipelineAcquire(void (*retire)(const CaptureJob& job));
void pipelineSubmit(CaptureJob* job);
// Hands every finished job to `retire` in frame order; with `wait`, also waits for those in
// flight, so that nothing is left.
void pipelineRetire(void (*retire)(const CaptureJob& job), bool wait);
// Waits until no job is being worked on, then hands every job not handed back to `discard`, oldest
// first: for a run that stops on a failed write, so that no picture is left half written, nor one
// ahead of the frames the capture keeps, when the process ends.
void pipelineSettle(void (*discard)(const CaptureJob& job));
