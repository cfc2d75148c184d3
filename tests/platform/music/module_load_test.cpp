// The kit's module load: every kind of bad file gets its own kit error code, never a crash.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "control/music_clock.h"
#include "control/timeline.h"
#include "support/music_test_support.h"
#include "platform/music/music_kit.h"
#include "platform/music/show_end.h"

namespace {
// Feeds the kit's loader damaged, unplayable and unreachable files and checks the error code that
// comes back for each. The inputs are made by altering one good generated module or by changing
// its shape, then written into a temporary directory and loaded through kitLoadCode. Further tests
// cover the warning for a module with too few order positions, which still loads, and kit calls
// made before initialisation.
std::vector<uint8_t> randomBytes(size_t count)
{
    std::vector<uint8_t> bytes(count);
    // A fixed seed gives the same bytes on every run, so a failure can be repeated.
    uint32_t state = 12345;
    for (uint8_t& byte : bytes) {
        state = state * 1103515245u + 12345u;
        // Bits 16 to 23 are taken because the low bits of a generator modulo 2^32 repeat after
        // very short periods.
        byte = static_cast<uint8_t>(state >> 16);
    }
    return bytes;
}

// Takes its argument by value, so the module passed in stays whole for the other cases. size must
// not exceed the length, or resize would pad with zeros instead of cutting.
std::vector<uint8_t> cutTo(std::vector<uint8_t> bytes, size_t size)
{
    bytes.resize(size);
    return bytes;
}
}  // namespace

TEST(ModuleLoad, EveryBadFileEndsInItsKitErrorCode)
{
    const std::vector<uint8_t> good = buildTestModule({});
    std::vector<uint8_t> slowTempo = good;
    // Offset 78 is the low byte of the XM header's default BPM, so everything else in the module
    // stays valid.
    slowTempo[78] = 10;  // below the 32 BPM an XM may have
    std::vector<uint8_t> trailing = good;
    trailing.insert(trailing.end(), 100, 0x55);

    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        int code;
    };
    // A file that breaks off early gives 29, whether it is empty or one byte short. One that is
    // long enough but not a playable module gives 15.
    const Case cases[] = {
        {"whole module", good, 0},
        {"bytes after the module", trailing, 0},
        {"empty file", {}, 29},
        {"random bytes", randomBytes(4000), 15},
        {"cut inside the ID", cutTo(good, 10), 29},
        {"cut inside the song header", cutTo(good, 79), 29},
        {"cut inside the order table", cutTo(good, 200), 29},
        {"cut inside a pattern header", cutTo(good, 340), 29},
        {"cut inside pattern data", cutTo(good, 500), 29},
        {"cut inside the instrument header", cutTo(good, good.size() - 200), 29},
        {"cut inside the sample header", cutTo(good, good.size() - 40), 29},
        {"cut inside the sample data", cutTo(good, good.size() - 20), 29},
        {"one byte short", cutTo(good, good.size() - 1), 29},
        {"tempo the player refuses", slowTempo, 15},
        {"no order positions", buildTestModule({.orders = 0}), 15},
        {"every order names a missing pattern", buildTestModule({.missingPatternOrders = 29}), 15},
        {"no channels", buildTestModule({.channels = 0}), 15},
    };
    TemporaryDirectory directory;
    for (const Case& c : cases) {
        const std::string file = directory.path + "/sonora.xm";
        writeBytes(file, c.bytes);
        EXPECT_EQ(kitLoadCode(file), c.code) << c.what;
    }
}

TEST(ModuleLoad, FileSystemFailuresHaveTheirOwnCodes)
{
    TemporaryDirectory directory;
    const std::string plainFile = directory.path + "/plain";
    writeBytes(plainFile, buildTestModule({}));
    std::error_code error;
    // The result is not checked here: if the folder were not created, its load below would no
    // longer give 14.
    std::filesystem::create_directory(directory.path + "/folder.xm", error);

    EXPECT_EQ(kitLoadCode(directory.path + "/missing.xm"), 23);
    EXPECT_EQ(kitLoadCode(directory.path + "/folder.xm"), 14);
    // The path runs through a regular file as if it were a directory, which has a code of its own,
    // apart from the 23 for a missing file.
    EXPECT_EQ(kitLoadCode(plainFile + "/sonora.xm"), 30);
    ASSERT_EQ(mkfifo((directory.path + "/fifo.xm").c_str(), 0644), 0);
    alarm(20);  // a FIFO that is waited for would block for ever: the alarm ends the test instead
    EXPECT_EQ(kitLoadCode(directory.path + "/fifo.xm"), 14);
    // Cancels the alarm, which would otherwise kill the test process during a later test.
    alarm(0);
    if (geteuid() != 0) {  // root reads every file
        const std::string locked = directory.path + "/locked.xm";
        writeBytes(locked, buildTestModule({}));
        std::filesystem::permissions(locked, std::filesystem::perms::none, error);
        EXPECT_EQ(kitLoadCode(locked), 25);
    }
}

TEST(ModuleLoad, ShortOrderListIsReportedButLoads)
{
    // The number of orders needed depends on where the show ends, so the end is set before any
    // load.
    platformSetShowEnd(showEndPosition);
    TemporaryDirectory directory;
    const std::string file = directory.path + "/sonora.xm";
    writeBytes(file, buildTestModule({.orders = 12}));
    testing::internal::CaptureStderr();
    // Too few orders is only a warning: the load still returns 0 and the message goes to stderr.
    EXPECT_EQ(kitLoadCode(file), 0);
    const std::string message = testing::internal::GetCapturedStderr();
    EXPECT_NE(message.find("has 12 order positions"), std::string::npos) << message;

    // one short of the end position's order
    writeBytes(file, buildTestModule({.orders = showOrderCount - 1}));
    testing::internal::CaptureStderr();
    EXPECT_EQ(kitLoadCode(file), 0);
    const std::string shortByOne = testing::internal::GetCapturedStderr();
    // 28 orders are positions 0 to 27, and the show's end lies in position 28. This checks the
    // boundary that 12 orders would miss.
    EXPECT_NE(shortByOne.find("has 28 order positions, fewer than the 29 (0 to 28)"), std::string::npos) << shortByOne;

    writeBytes(file, buildTestModule({.orders = 29}));
    testing::internal::CaptureStderr();
    EXPECT_EQ(kitLoadCode(file), 0);
    // With exactly 29 orders nothing at all may be printed.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(ModuleLoad, CallsOutOfOrderAreRefused)
{
    void* module = nullptr;
    void* play = nullptr;
    EXPECT_EQ(kitConfigDefaults(), 0);
    EXPECT_EQ(kitLoadModule("sonora.xm", 1, nullptr, &module), 22);  // before initialisation
    // module is still null after the refused load; what is passed is the address of the local
    // variable, which the kit must reject instead of following.
    EXPECT_EQ(kitPlayModule(&module, 0, &play), 22);                 // a handle the kit never gave
    // Closing must succeed even though kitInit was never called.
    EXPECT_EQ(kitClose(), 0);
}
