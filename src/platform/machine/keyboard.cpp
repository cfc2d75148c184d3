// The stand-in for the keyboard BIOS: a small queue of characters for the show, and one of the
// keys the run acts on. The window and the page put key presses into them; in stepped runs the
// --key presses do. Nothing here acts on a key.
#include "platform/machine/keyboard.h"
#include "platform/machine/keyboard_queue.h"
#include "platform/machine/platform_options.h"

namespace {
struct KeyQueue {
    int codes[keyboardQueueCapacity] = {};
    int32_t head = 0;
    int32_t count = 0;
};

KeyQueue showKeys;
KeyQueue platformKeys;

void put(KeyQueue* queue, int code)
{
    if (queue->count == keyboardQueueCapacity) return;
    queue->codes[(queue->head + queue->count) % keyboardQueueCapacity] = code;
    ++queue->count;
}

int take(KeyQueue* queue)
{
    if (queue->count == 0) return 0;
    const int code = queue->codes[queue->head];
    queue->head = (queue->head + 1) % keyboardQueueCapacity;
    --queue->count;
    return code;
}
}  // namespace

void keyboardPush(int code) { put(code >= firstPlatformKeyCode ? &platformKeys : &showKeys, code); }

int keyboardNextPlatformKey() { return take(&platformKeys); }

void keyboardPressScriptedKeys(int32_t frameIndex)
{
    for (int32_t i = 0; i < platformOptions.scriptedKeyCount; ++i)
        if (platformOptions.scriptedKeyFrame[i] == frameIndex) keyboardPush(platformOptions.scriptedKeyCode[i]);
}

void keyboardClear()
{
    showKeys = KeyQueue{};
    platformKeys = KeyQueue{};
}

bool keyboardKeyWaiting() { return showKeys.count > 0; }

bool keyboardEscapeWaiting()
{
    for (int32_t i = 0; i < showKeys.count; ++i)
        if (showKeys.codes[(showKeys.head + i) % keyboardQueueCapacity] == escapeKeyCode) return true;
    return false;
}

int keyboardReadChar() { return take(&showKeys); }
