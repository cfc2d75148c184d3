// The key queue: order, one key per read, a full buffer, and the keys of a stepped run.
#include <gtest/gtest.h>

#include "platform/machine/keyboard.h"
#include "platform/machine/keyboard_queue.h"
#include "platform/run/options.h"

namespace {
TEST(Keyboard, KeysComeOutOneAtATimeInOrder)
{
    // The queue is shared by all tests in the program, so each one empties it first.
    keyboardClear();
    EXPECT_FALSE(keyboardKeyWaiting());
    keyboardPush('a');
    keyboardPush(27);
    EXPECT_TRUE(keyboardKeyWaiting());
    EXPECT_TRUE(keyboardKeyWaiting());  // asking does not take the key
    EXPECT_EQ(keyboardReadChar(), 'a');
    EXPECT_EQ(keyboardReadChar(), 27);
    EXPECT_FALSE(keyboardKeyWaiting());
}

TEST(Keyboard, AFullQueueDropsFurtherKeys)
{
    keyboardClear();
    for (int i = 0; i < keyboardQueueCapacity + 5; ++i) keyboardPush('0' + i % 10);
    int count = 0;
    while (keyboardKeyWaiting()) {
        // Reading starts at '0', so the five keys lost are the newest; had the oldest been
        // dropped, '5' would come first.
        EXPECT_EQ(keyboardReadChar(), '0' + count % 10);
        ++count;
    }
    EXPECT_EQ(count, keyboardQueueCapacity);
}

TEST(Keyboard, ScriptedKeysArePressedAtTheirFrameInCommandLineOrder)
{
    keyboardClear();
    platformOptions = PlatformOptions{};
    platformOptions.stepped = true;
    // Frame 3 appears twice with frame 5 between, so the keys are not sorted by frame, and 'x'
    // must still come before 'y'.
    const int32_t frames[] = {3, 5, 3};
    const int32_t codes[] = {'x', 27, 'y'};
    for (int i = 0; i < 3; ++i) {
        platformOptions.scriptedKeyFrame[i] = frames[i];
        platformOptions.scriptedKeyCode[i] = codes[i];
    }
    platformOptions.scriptedKeyCount = 3;
    // Each call presses only the keys of exactly that frame: none at 2, two at 3, and 27 waits for
    // 5.
    keyboardPressScriptedKeys(2);
    EXPECT_FALSE(keyboardKeyWaiting());
    keyboardPressScriptedKeys(3);
    EXPECT_EQ(keyboardReadChar(), 'x');
    EXPECT_EQ(keyboardReadChar(), 'y');
    EXPECT_FALSE(keyboardKeyWaiting());
    keyboardPressScriptedKeys(5);
    EXPECT_EQ(keyboardReadChar(), 27);
    // There is no fixture here, so the test itself puts the global options back.
    platformOptions = PlatformOptions{};
}
}  // namespace
