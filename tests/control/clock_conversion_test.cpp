// The clock's conversion of refreshes to 16.16 seconds and the kit's error texts.
#include <gtest/gtest.h>

#include <cstring>

#include "control/music_clock.h"

// The expected values are refreshes x 65536 / 60 with the fraction cut off, taken from the whole
// count at once. Adding 1092 per refresh would drift: 60 x 1092 is 65520, while 60 refreshes must
// give exactly 65536, one second.
TEST(ElapsedFromRefreshes, TruncatesSixtiethsOfSecondsInSixteenDotSixteen)
{
    struct Case {
        int32_t refreshes;
        int32_t elapsed;
    };
    // In the last row the product 1944000 x 65536 is far beyond 32 bits although the result fits,
    // so the conversion needs a wider intermediate. The result itself has room for just under
    // 32768 seconds.
    const Case cases[] = {
        {0, 0},      {1, 1092},                                                  // 1092.27
        {59, 64443},                                                             // 64443.73: truncated, not rounded
        {60, 65536}, {61, 66628}, {3600, 3932160}, {60 * 3600 * 9, 2123366400},  // nine hours still fit in 32 bits
    };
    for (const Case& c : cases) EXPECT_EQ(elapsedFromRefreshes(c.refreshes), c.elapsed) << c.refreshes;
}

TEST(RefreshTick, AddsOneToTheCountPerCall)
{
    // The count is global and other code in the same process may have moved it, so the test
    // measures from the value it finds, not from zero.
    const int32_t before = refreshCount.load();
    for (int i = 0; i < 5; ++i) refreshTick();
    EXPECT_EQ(refreshCount.load(), before + 5);
}

TEST(KitErrorText, EveryCodeHasTheKitsOwnText)
{
    // A text's place in this array is its error code, so inserting or reordering a line shifts the
    // code of every text after it.
    const char* const expected[] = {
        "OK",
        "Undefined error",
        "Out of memory",
        "Heap corrupted",
        "Invalid memory block",
        "Out of EMS memory",
        "EMS memory heap corrupted",
        "Invalid EMS memory block",
        "Expanded Memory Manager failure",
        "Out of soundcard memory",
        "Soundcard memory heap corrupted",
        "Invalid soundcard memory block",
        "Out of sample handles",
        "Unable to open file",
        "Unable to read file",
        "Invalid module file",
        "Invalid instrument in module",
        "Invalid pattern data in module",
        "Invalid channel number",
        "Invalid sample handle",
        "Sound Device channels not open",
        "Sound Device hardware failure",
        "Invalid function arguments",
        "File does not exist",
        "Invalid file handle",
        "Access denied",
        "File exists",
        "Too many open files",
        "Disk full",
        "Unexpected end of file",
        "Invalid path",
        "Unable to write file",
        "Unable to lock Virtual DMA buffer",
        "Unable to use Virtual DMA Services",
        "Invalid Virtual DMA Service version",
        "DPMI failure",
        "Invalid segment descriptor",
        "Out of system resources",
        "Invalid device used",
        "Unsupported function used",
        "Device is not available",
        "Device is busy",
        "Unsupported output mode used",
        "Unable to lock memory",
    };
    // Ties the array's length to the bound of the loop below: a text added or removed without
    // changing the 44 fails to compile.
    static_assert(sizeof expected / sizeof expected[0] == 44);
    for (int code = 0; code < 44; ++code) EXPECT_STREQ(kitErrorText(code), expected[code]) << code;
}

TEST(KitErrorText, CodesOutsideTheTableReadAsUndefined)
{
    // The values lie just below the table, just past its last code 43, and far beyond it. Their
    // text is the same as that of code 1, so the text alone cannot tell an unknown code from that
    // one.
    for (int code : {-1, 44, 1000}) EXPECT_STREQ(kitErrorText(code), "Undefined error") << code;
}
