// The capture pipeline: a ring of jobs, worker threads that hash and encode them in any order, and
// the show's thread handing the results on in frame order.
#include "platform/run/capture_pipeline.h"

#include <cerrno>
#include <cstdlib>

#include "platform/run/frame_hash.h"
#include "platform/run/png_writer.h"

#include "core/thread_support.h"

#ifndef GLIMMORA_WITHOUT_THREADS
#include <condition_variable>
#include <mutex>
#include <thread>
#endif

namespace {
constexpr int32_t maximumJobs = 32;
constexpr int32_t maximumWorkers = 16;
// The ring's memory stays below this, whatever the frame's size.
constexpr size_t ringBudgetBytes = size_t{256} << 20;

struct Pipeline {
    CaptureJob jobs[maximumJobs];
    bool finished[maximumJobs] = {};
    int32_t jobCount = 0;
    // Counters over the whole run; job k lives in jobs[k % jobCount].
    uint64_t submitted = 0;
    uint64_t taken = 0;
    uint64_t retired = 0;
    size_t frameWords = 0;
    size_t pictureWords = 0;
    bool started = false;
#ifndef GLIMMORA_WITHOUT_THREADS
    std::mutex lock;
    std::condition_variable workWaiting;
    std::condition_variable jobFinished;
#endif
    int32_t workerCount = 0;
};
// Never destroyed: the process may end (platformExit) while workers still wait on it.
Pipeline* pipeline = nullptr;

void writeJobPicture(CaptureJob* job)
{
    if (!job->pngWanted) return;
    errno = 0;
    job->pngWritten = writePng(job->path, job->picture, job->width, job->height);
    job->pngError = job->pngWritten ? 0 : (errno != 0 ? errno : EIO);
}

// Jobs taken together: their frames hashed side by side (all of a run's frames have the same
// size), then their pictures written.
void runJobs(CaptureJob* const* jobs, int32_t count)
{
    const uint32_t* frames[framesHashedTogether];
    uint64_t hashes[framesHashedTogether];
    CaptureJob* hashed[framesHashedTogether];
    int32_t hashCount = 0;
    for (int32_t k = 0; k < count; ++k) {
        if (!jobs[k]->hashWanted) continue;
        if (hashCount > 0 && jobs[k]->words != hashed[0]->words) {
            jobs[k]->hash = fnv1a64Words(jobs[k]->frame, jobs[k]->words);
            continue;
        }
        frames[hashCount] = jobs[k]->frame;
        hashed[hashCount++] = jobs[k];
    }
    if (hashCount > 0) fnv1a64WordsOfFrames(frames, hashCount, hashed[0]->words, hashes);
    for (int32_t k = 0; k < hashCount; ++k) hashed[k]->hash = hashes[k];
    for (int32_t k = 0; k < count; ++k) writeJobPicture(jobs[k]);
}

void runJob(CaptureJob* job) { runJobs(&job, 1); }

#ifndef GLIMMORA_WITHOUT_THREADS
void workerLoop()
{
    Pipeline& p = *pipeline;
    std::unique_lock<std::mutex> hold(p.lock);
    for (;;) {
        p.workWaiting.wait(hold, [&] { return p.taken < p.submitted; });
        // As many waiting jobs as hash together, the oldest first.
        int32_t slots[framesHashedTogether];
        CaptureJob* jobs[framesHashedTogether];
        int32_t count = 0;
        while (count < framesHashedTogether && p.taken < p.submitted) {
            slots[count] = static_cast<int32_t>(p.taken++ % static_cast<uint64_t>(p.jobCount));
            jobs[count] = &p.jobs[slots[count]];
            ++count;
        }
        hold.unlock();
        runJobs(jobs, count);
        hold.lock();
        for (int32_t k = 0; k < count; ++k) p.finished[slots[k]] = true;
        p.jobFinished.notify_all();
    }
}
#endif
}  // namespace

int32_t pipelineStart(int32_t threads, size_t frameWords, size_t pictureWords)
{
    if (pipeline != nullptr) return pipeline->workerCount;
    pipeline = new Pipeline;
    Pipeline& p = *pipeline;
#ifdef GLIMMORA_WITHOUT_THREADS
    threads = 0;
#endif
    if (threads > maximumWorkers) threads = maximumWorkers;
    if (threads < 0) threads = 0;
    // Two groups of jobs a worker keep each one busy while the show's thread fills the next.
    const size_t jobBytes = (frameWords + pictureWords) * 4;
    int32_t jobs = threads > 0 ? 2 * framesHashedTogether * threads + 2 : 1;
    if (jobs > maximumJobs) jobs = maximumJobs;
    while (jobs > 2 && static_cast<size_t>(jobs) * jobBytes > ringBudgetBytes) --jobs;
    for (int32_t i = 0; i < jobs; ++i) {
        p.jobs[i].frame = static_cast<uint32_t*>(std::malloc(frameWords * 4 + 4));
        p.jobs[i].picture = static_cast<uint32_t*>(std::malloc(pictureWords * 4 + 4));
        if (p.jobs[i].frame == nullptr || p.jobs[i].picture == nullptr) {
            std::free(p.jobs[i].frame);
            std::free(p.jobs[i].picture);
            p.jobs[i].frame = p.jobs[i].picture = nullptr;
            jobs = i;
            break;
        }
    }
    if (jobs == 0) return 0;  // not started: the capture hashes on its own thread
    if (jobs == 1) threads = 0;
    p.jobCount = jobs;
    p.frameWords = frameWords;
    p.pictureWords = pictureWords;
#ifndef GLIMMORA_WITHOUT_THREADS
    // The workers the system makes; with none every job runs at once in pipelineSubmit.
    int32_t started = 0;
    while (started < threads && startDetachedThread(
                                    [](void*) -> void* {
                                        workerLoop();
                                        return nullptr;
                                    },
                                    nullptr))
        ++started;
    p.workerCount = started;
#else
    const int32_t started = 0;
#endif
    p.started = true;
    return started;
}

bool pipelineStarted() { return pipeline != nullptr && pipeline->started; }

size_t pipelineFrameWords() { return pipeline->frameWords; }

size_t pipelinePictureWords() { return pipeline->pictureWords; }

// Stops at the first unfinished job even if later ones are done, which keeps the results in frame
// order; with wait it blocks there until the ring is empty.
void pipelineRetire(void (*retire)(const CaptureJob& job), bool wait)
{
    if (!pipelineStarted()) return;
    Pipeline& p = *pipeline;
#ifndef GLIMMORA_WITHOUT_THREADS
    std::unique_lock<std::mutex> hold(p.lock);
    while (p.retired < p.submitted) {
        const int32_t slot = static_cast<int32_t>(p.retired % static_cast<uint64_t>(p.jobCount));
        if (!p.finished[slot]) {
            if (!wait) return;
            p.jobFinished.wait(hold, [&] { return p.finished[slot]; });
        }
        // Counted first: a retire that ends the process finds it handed back already.
        ++p.retired;
        // Released around the call because retire may fail and end the run, which comes back here
        // through pipelineSettle and takes the same lock.
        hold.unlock();
        retire(p.jobs[slot]);
        hold.lock();
    }
#else
    (void)wait;
    while (p.retired < p.submitted) retire(p.jobs[p.retired++ % static_cast<uint64_t>(p.jobCount)]);
#endif
}

// For a run that is failing: waits until no worker is still writing, then passes each job to
// discard instead of retire. The job whose retire failed is already counted and is not among them.
void pipelineSettle(void (*discard)(const CaptureJob& job))
{
    if (!pipelineStarted()) return;
    Pipeline& p = *pipeline;
#ifndef GLIMMORA_WITHOUT_THREADS
    {
        std::unique_lock<std::mutex> hold(p.lock);
        p.jobFinished.wait(hold, [&] {
            for (uint64_t k = p.retired; k < p.submitted; ++k)
                if (!p.finished[k % static_cast<uint64_t>(p.jobCount)]) return false;
            return true;
        });
    }
#endif
    while (p.retired < p.submitted) discard(p.jobs[p.retired++ % static_cast<uint64_t>(p.jobCount)]);
}

CaptureJob* pipelineAcquire(void (*retire)(const CaptureJob& job))
{
    Pipeline& p = *pipeline;
    // Hands back whatever is ready without waiting, so lines reach the log early.
    pipelineRetire(retire, false);
    // Every job in flight: the oldest is waited for.
    while (p.submitted - p.retired >= static_cast<uint64_t>(p.jobCount)) {
#ifndef GLIMMORA_WITHOUT_THREADS
        {
            std::unique_lock<std::mutex> hold(p.lock);
            const int32_t slot = static_cast<int32_t>(p.retired % static_cast<uint64_t>(p.jobCount));
            p.jobFinished.wait(hold, [&] { return p.finished[slot]; });
        }
#endif
        pipelineRetire(retire, false);
    }
    // The slot is not counted until pipelineSubmit, so each acquire needs its submit before the
    // next one. The flags still hold the previous lap's values and are reset here; index, path and
    // size are the caller's to set.
    CaptureJob* job = &p.jobs[p.submitted % static_cast<uint64_t>(p.jobCount)];
    job->hashWanted = false;
    job->hash = 0;
    job->pngWanted = false;
    job->pngWritten = false;
    job->pngError = 0;
    job->words = 0;
    return job;
}

void pipelineSubmit(CaptureJob* job)
{
    Pipeline& p = *pipeline;
    const int32_t slot = static_cast<int32_t>(job - p.jobs);
#ifndef GLIMMORA_WITHOUT_THREADS
    if (p.workerCount > 0) {
        std::lock_guard<std::mutex> hold(p.lock);
        // Cleared before the job is counted, under one lock: a true left from the previous lap
        // would let pipelineRetire hand back a job not yet run.
        p.finished[slot] = false;
        ++p.submitted;
        p.workWaiting.notify_one();
        return;
    }
#endif
    runJob(job);
    p.finished[slot] = true;
    ++p.submitted;
}
