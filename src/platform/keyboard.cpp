// The stand-in for the keyboard BIOS: a small queue of characters. The window puts key presses
// into it; in stepped runs the --key presses do.
#include "platform/interrupt.h"
#include "platform/keyboard_queue.h"
#include "platform/options.h"
#include "platform/platform.h"
#include "platform/screenshot.h"
#include "platform/show_position.h"
#include "platform/viewer.h"
#include "platform/window.h"

namespace {
struct KeyQueue {
    int codes[keyboardQueueCapacity] = {};
    int32_t head = 0;
    int32_t count = 0;
};

KeyQueue queue;
}  // namespace

void keyboardPush(int code)
{
    if (queue.count == keyboardQueueCapacity) return;
    queue.codes[(queue.head + queue.count) % keyboardQueueCapacity] = code;
    ++queue.count;
}

bool keyboardPlatformKey(int code)
{
    switch (code) {
        case screenshotKeyCode: takeScreenshot(); return true;
        case nextPositionKeyCode: seekNextPosition(); return true;
        case previousPositionKeyCode: seekPreviousPosition(); return true;
        case startKeyCode: viewerJumpToStart(); return true;
        case endKeyCode: viewerJumpToEnd(); return true;
        case positionLineKeyCode: viewerShowPosition(); return true;
        case muteKeyCode: viewerToggleMute(); return true;
        case louderKeyCode: viewerChangeVolume(1); return true;
        case softerKeyCode: viewerChangeVolume(-1); return true;
        default: return false;
    }
}

void keyboardPressScriptedKeys(int32_t frameIndex)
{
    for (int32_t i = 0; i < platformOptions.scriptedKeyCount; ++i) {
        if (platformOptions.scriptedKeyFrame[i] != frameIndex) continue;
        const int code = platformOptions.scriptedKeyCode[i];
        if (!keyboardPlatformKey(code)) keyboardPush(code);
    }
}

void keyboardClear()
{
    queue.head = 0;
    queue.count = 0;
}

bool keyboardKeyWaiting()
{
    // Asked once a frame: the place where a signal ends the run (with its own exit code, unlike
    // Escape, so that a script can tell an interrupted run from a finished one).
    if (interruptSignal() != 0) platformExitOnSignal();
    if (queue.count == 0 && windowIsOpen()) windowPumpEvents();
    return queue.count > 0;
}

int keyboardReadChar()
{
    if (queue.count == 0) return 0;
    const int code = queue.codes[queue.head];
    queue.head = (queue.head + 1) % keyboardQueueCapacity;
    --queue.count;
    return code;
}
