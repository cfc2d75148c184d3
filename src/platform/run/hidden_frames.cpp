// The one flag behind seekHidesFrames (see hidden_frames.h).
#include "platform/run/hidden_frames.h"

namespace {
bool hidden = false;
}  // namespace

bool seekHidesFrames() { return hidden; }

void setFramesHidden(bool nowHidden) { hidden = nowHidden; }
