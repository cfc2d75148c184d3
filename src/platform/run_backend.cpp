// The one place that chooses the run's backend, from the options read at start-up.
#include "platform/run_backend.h"

#include "platform/digest_stream.h"
#include "platform/options.h"

extern const RunBackend windowRunBackend;
extern const RunBackend steppedRunBackend;

namespace {
// --capture, --stats and --video ask for a stepped run.
bool stepped() { return platformOptions.stepped; }
}  // namespace

const RunBackend& runBackend() { return stepped() ? steppedRunBackend : windowRunBackend; }

void displayFrameBegin() { digestStreamAwaitDisplay(); }

void displayFrameDone(const uint32_t* frame, uint32_t frameBytes) { runBackend().frameDone(frame, frameBytes); }
