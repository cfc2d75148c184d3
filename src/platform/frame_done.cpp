// After every presentation: show the display memory, or in a stepped run record the frame and
// advance the music and the clock by the frame's ticks.
#include "platform/capture.h"
#include "platform/capture_session.h"
#include "platform/keyboard_queue.h"
#include "platform/music_backend.h"
#include "platform/options.h"
#include "platform/platform.h"
#include "platform/window.h"

void displayFrameDone(const uint32_t* frame, uint32_t frameBytes)
{
    if (!platformOptions.stepped) {
        windowShowDisplay();
        windowPumpEvents();
        return;
    }
    captureFrame(frame, frameBytes);
    musicStepFrame(platformOptions.ticksPerFrame);
    captureFrameComplete();
    keyboardPressScriptedKeys(captureFrameIndex());
}
