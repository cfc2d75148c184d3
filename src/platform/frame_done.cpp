// After every presentation: show the display memory, or in a stepped run record the frame and
// advance the music and the clock by the frame's ticks. Frames of a fast-forward are neither
// shown nor recorded; they only advance the music.
#include "platform/capture.h"
#include "platform/capture_session.h"
#include "platform/keyboard_queue.h"
#include "platform/music_backend.h"
#include "platform/options.h"
#include "platform/platform.h"
#include "platform/show_position.h"
#include "platform/window.h"

void displayFrameDone(const uint32_t* frame, uint32_t frameBytes)
{
    if (!platformOptions.stepped) {
        if (seekHidesFrames()) {
            musicStepFrame(1);   // a fast-forward: computed, not shown
            return;
        }
        windowShowDisplay();
        windowPumpEvents();
        return;
    }
    captureFrame(frame, frameBytes);
    musicStepFrame(platformOptions.ticksPerFrame);
    captureFrameComplete();
    keyboardPressScriptedKeys(captureFrameIndex());
}
