// The run's backend as chosen at start-up, and the presentation's way into it.
#include "platform/run/run_backend.h"

#include "platform/run/digest_stream.h"
#include "platform/run/show_steps.h"

namespace {
const RunBackend* chosen = nullptr;
}  // namespace

void setRunBackend(const RunBackend& backend) { chosen = &backend; }

const RunBackend& runBackend() { return *chosen; }

uint32_t* displayFrameBegin()
{
    digestStreamAwaitDisplay();
    uint32_t* digestRoom = digestStreamFrameRoom();
    if (digestRoom != nullptr || runBackend().frameRoom == nullptr) return digestRoom;
    return runBackend().frameRoom();
}

void displayFrameDone(const uint32_t* frame, uint32_t frameBytes) { runBackend().frameDone(frame, frameBytes); }
