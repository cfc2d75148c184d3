// The threads that draw, as the run needs them: started once the frame's size is known, sized for
// the most the run can use and set to what it needs; a real-time run starts on one and raises it
// when its frames come late.
#include <cstdio>

#include "core/band_pool.h"
#include "core/display_description.h"
#include "platform/machine/platform_options.h"
#include "platform/run/program.h"
#include "platform/run/thread_choice.h"

namespace {
// A real-time run judges its frames in windows of this many: a few late among them raise the
// threads (a single slow frame, a page fault or a busy moment of the machine, does not).
constexpr int32_t judgedFrames = 30;
constexpr int32_t lateFramesToRaise = 3;

struct RealTimeDrawing {
    int32_t frames = 0;
    int32_t late = 0;
    int64_t slowest = 0;
};
RealTimeDrawing realTime;

ThreadNeed runThreadNeed()
{
    ThreadNeed need;
    need.forced = platformOptions.threads;
    need.processors = availableThreads();
    need.frameRows = screenHeight;
    need.stepped = platformOptions.stepped;
    need.otherBusyThreads = platformSteppedBusyThreads();
    need.current = bandThreadCount();
    return need;
}
}  // namespace

int32_t platformCaptureThreads()
{
    // Hashing four frames at a time, one such thread keeps up with several drawing ones.
    const int32_t threads = (availableThreads() + 2) / 4;
    return threads < 1 ? 1 : (threads > 4 ? 4 : threads);
}

int32_t platformSteppedBusyThreads()
{
    if (!platformOptions.stepped) return 0;
    int32_t busy = 0;
    if (platformOptions.stats) ++busy;                                   // the digest
    if (platformOptions.captureDir != nullptr) busy += platformCaptureThreads();  // hashes and pictures
    if (platformOptions.videoFile != nullptr) ++busy;                    // the encoder
    return busy;
}

void platformStartDrawing()
{
    const ThreadNeed need = runThreadNeed();
    const int32_t wanted = mostDrawingThreads(need);
    const int32_t started = startBandPool(wanted);
    if (started < wanted)
        std::fprintf(stderr, "glimmora: the system made %d of the %d drawing threads asked for; drawing on %d\n",
                     started > 1 ? started : 0, wanted, started);
    setBandWaitSpin(need.stepped);
    ThreadNeed first = need;
    first.current = 1;  // a real-time run starts on one
    setBandThreads(chooseDrawingThreads(first));
}

void platformNoteFrameDrawn(int64_t nanoseconds, int64_t tickNanoseconds)
{
    if (platformOptions.threads > 0 || platformOptions.stepped) return;
    ++realTime.frames;
    if (nanoseconds > tickNanoseconds / 2) ++realTime.late;
    if (nanoseconds > realTime.slowest) realTime.slowest = nanoseconds;
    if (realTime.frames < judgedFrames) return;
    if (realTime.late >= lateFramesToRaise) {
        ThreadNeed need = runThreadNeed();
        need.slowFrameNanoseconds = realTime.slowest;
        need.tickNanoseconds = tickNanoseconds;
        setBandThreads(chooseDrawingThreads(need));
    }
    realTime = RealTimeDrawing{};
}
