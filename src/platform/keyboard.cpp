// The stand-in for the keyboard BIOS: a small queue of characters. The window puts key presses
// into it; in stepped runs the --key presses do.
#include <csignal>

#include "platform/keyboard_queue.h"
#include "platform/options.h"
#include "platform/platform.h"
#include "platform/screenshot.h"
#include "platform/show_position.h"
#include "platform/window.h"

namespace {
struct KeyQueue {
    int codes[keyboardQueueCapacity] = {};
    int32_t head = 0;
    int32_t count = 0;
};

KeyQueue queue;
volatile std::sig_atomic_t interrupted = 0;

void noteInterrupt(int)
{
    interrupted = 1;
}
}  // namespace

void keyboardEscapeOnInterrupt()
{
    std::signal(SIGINT, noteInterrupt);
    std::signal(SIGTERM, noteInterrupt);
}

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
    if (interrupted) {
        interrupted = 0;
        keyboardPush(27);
    }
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
