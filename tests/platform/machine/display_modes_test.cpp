// The mode list stand-in and the display code's walk over it: which mode is taken, the fallback
// from 32 to 16 to 15 bits and to the planar form, and the pitch of the frame buffer.
#include <gtest/gtest.h>

#include <vector>

#include "control/startup.h"
#include "linear_forms.h"
#include "platform/machine/display_state.h"
#include "platform/machine/display_test_hooks.h"
#include "platform/machine/vbe.h"
#include "platform/run/options.h"
#include "video/display.h"
#include "video/present.h"

namespace {
// The two attribute words differ in bit 7 alone, 0x9B against 0x1B: the bit that says a mode has a
// linear frame buffer.
constexpr uint16_t withLinear = 0x9B;
constexpr uint16_t withoutLinear = 0x1B;

// The options and the mode list are global, so each test starts from default options and puts both
// back; otherwise one test's modes would reach the next.
class DisplayModes : public testing::Test {
protected:
    void SetUp() override
    {
        platformOptions = PlatformOptions{};
        platformOptions.stepped = true;  // no window in tests
    }
    void TearDown() override
    {
        // Options first, then the list: the same order in which the first test sets an offer
        // before it restores the list.
        platformOptions = PlatformOptions{};
        displayRestoreDefaultModes();
    }
};

TEST_F(DisplayModes, BuiltInListOffersWhatDisplayOptionAllows)
{
    struct Case {
        DisplayOffer offer;
        int32_t depth;  // the form the show ends up in
        uint16_t mode;
    };
    const Case cases[] = {{DisplayOffer::all, 32, 0x131},
                          {DisplayOffer::only32, 32, 0x131},
                          {DisplayOffer::only16, 16, 0x132},
                          {DisplayOffer::only15, 15, 0x133},
                          {DisplayOffer::planarOnly, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.offer));
        platformOptions.display = c.offer;
        displayRestoreDefaultModes();
        selectDisplay();
        EXPECT_EQ(displayDepth, c.depth);
        ASSERT_NE(displaySurface, nullptr);
        // Depth 0 stands for the planar form: there is no mode list, and the picture is 320 x 200,
        // so 64000 pixels.
        if (c.depth == 0) {
            EXPECT_EQ(displayModeList(), nullptr);
            EXPECT_EQ(activeDisplay.form, DisplayForm::planar);
            EXPECT_EQ(pixelCount, 64000);
        } else {
            EXPECT_EQ(activeDisplay.form, DisplayForm::linear);
            EXPECT_EQ(activeDisplay.mode, c.mode);
            EXPECT_EQ(activeDisplay.depth, c.depth);
            EXPECT_EQ(activeDisplay.memory, displaySurface);
            // 320 pixels at 4 bytes make 1280; 15 bits take 2 bytes a pixel just as 16 do, so both
            // make 640.
            EXPECT_EQ(bytesPerScanLine, c.depth == 32 ? 1280 : 640);
        }
    }
}

TEST_F(DisplayModes, OnlySixteenBitsMeansThe32BitWalkFailsAndTheSecondAttemptWins)
{
    // The first mode has the wrong size and depth. The 15-bit mode would do as well, so taking
    // 0x120 shows that 16 bits are tried before 15.
    const OfferedMode modes[] = {{0x101, {withLinear, 640, 640, 480, 8}},
                                 {0x120, {withLinear, 640, 320, 240, 16}},
                                 {0x121, {withLinear, 640, 320, 240, 15}}};
    displayInstallTestModes(modes, 3);
    selectDisplay();
    EXPECT_EQ(displayDepth, 16);
    EXPECT_EQ(activeDisplay.mode, 0x120);
}

TEST_F(DisplayModes, ModeWithoutLinearBufferIsSkippedAndTheFirstMatchIsTaken)
{
    // The last two modes differ only in their number, so 0x141 can win only by coming first.
    const OfferedMode modes[] = {{0x140, {withoutLinear, 1280, 320, 240, 32}},
                                 {0x141, {withLinear, 1280, 320, 240, 32}},
                                 {0x142, {withLinear, 1280, 320, 240, 32}}};
    displayInstallTestModes(modes, 3);
    selectDisplay();
    EXPECT_EQ(displayDepth, 32);
    EXPECT_EQ(activeDisplay.mode, 0x141);
}

TEST_F(DisplayModes, FailuresFallThroughToTheNextDepthAndFinallyToPlanar)
{
    // The 8-bit mode would not match anyway, but its failed call keeps the walk from reaching the
    // good 32-bit mode behind it, at every depth. The result is planar.
    OfferedMode failedInfo[] = {{0x150, {withLinear, 1280, 320, 240, 8}}, {0x151, {withLinear, 1280, 320, 240, 32}}};
    failedInfo[0].infoCallFails = true;  // the walk stops at the first failed information call
    // The 32-bit mode matches but cannot be mapped, 16 bits find no match, and 15 bits take 0x153.
    OfferedMode failedMapping[] = {{0x152, {withLinear, 1280, 320, 240, 32}}, {0x153, {withLinear, 640, 320, 240, 15}}};
    failedMapping[0].mappingFails = true;
    // The only mode matches at 16 bits and fails when set; 15 bits find nothing, which leaves
    // planar.
    OfferedMode failedSet[] = {{0x154, {withLinear, 640, 320, 240, 16}}};
    failedSet[0].setModeFails = true;

    displayInstallTestModes(failedInfo, 2);
    selectDisplay();
    EXPECT_EQ(displayDepth, 0);
    displayInstallTestModes(failedMapping, 2);
    selectDisplay();
    EXPECT_EQ(displayDepth, 15);
    EXPECT_EQ(activeDisplay.mode, 0x153);
    displayInstallTestModes(failedSet, 1);
    selectDisplay();
    EXPECT_EQ(displayDepth, 0);
    displayInstallNoVbe();
    selectDisplay();
    EXPECT_EQ(displayDepth, 0);
    // 64000 pixels of 4 bytes each, the size that goes with the planar form.
    EXPECT_EQ(frameBytes, 256000);
}

TEST_F(DisplayModes, WidePitchIsKeptAndTheFrameBufferHoldsEveryRowAtIt)
{
    for (const LinearForm& form : linearForms) {
        const int32_t depth = form.depth;
        SCOPED_TRACE(depth);
        offerOnlyWidePitchMode(depth);
        selectDisplay();
        ASSERT_EQ(displayDepth, depth);
        EXPECT_EQ(bytesPerScanLine, widePitch);
        EXPECT_EQ(activeDisplay.pitch, widePitch);
        // The whole picture goes in at that pitch (ASan would catch a short buffer).
        std::vector<uint32_t> frame(320 * 240, 0xFFFFFF);
        form.present(frame.data());
        // The last row starts at byte 239 * 2048 = 489472. A presenter that stepped by its own row
        // length, 1280 or 640 bytes, would leave this row empty.
        const uint8_t* lastRow = displaySurface + 239 * widePitch;
        const int32_t rowBytes = (depth == 32 ? 4 : 2) * 320;
        // white's last byte: 0x00 of 0x00FFFFFF, 0xFF of 0xFFFF, 0x7F of 0x7FFF
        EXPECT_EQ(lastRow[rowBytes - 1], depth == 32 ? 0x00 : (depth == 16 ? 0xFF : 0x7F));
        EXPECT_EQ(lastRow[rowBytes], 0);  // beyond the picture's row: untouched
    }
}

TEST_F(DisplayModes, ModeSetClearsTheFrameBufferAndTextModeEndsThePicture)
{
    const OfferedMode modes[] = {{0x170, {withLinear, 1280, 320, 240, 32}}};
    displayInstallTestModes(modes, 1);
    selectDisplay();
    // Marks one byte, then sets the same mode again; the byte can read 0 only if the mode set
    // cleared the buffer.
    displaySurface[12] = 0x55;
    selectDisplay();
    EXPECT_EQ(displaySurface[12], 0);
    restoreTextMode();
    EXPECT_EQ(activeDisplay.form, DisplayForm::text);
}
}  // namespace
