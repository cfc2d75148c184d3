// The one place that chooses the run's backend, from the options read at start-up.
#include "platform/run_backend.h"

#include "platform/options.h"

extern const RunBackend windowRunBackend;
extern const RunBackend steppedRunBackend;
void windowFrameDone(const uint32_t* frame, uint32_t frameBytes);
void steppedFrameDone(const uint32_t* frame, uint32_t frameBytes);

namespace {
// --capture, --stats and --video ask for a stepped run.
bool stepped() { return platformOptions.stepped; }
}  // namespace

const RunBackend& runBackend() { return stepped() ? steppedRunBackend : windowRunBackend; }

// Called directly, not through the record: in the web build presenting a frame yields to the
// browser, and Asyncify follows no call through a function pointer.
void displayFrameDone(const uint32_t* frame, uint32_t frameBytes)
{
    if (stepped())
        steppedFrameDone(frame, frameBytes);
    else
        windowFrameDone(frame, frameBytes);
}
