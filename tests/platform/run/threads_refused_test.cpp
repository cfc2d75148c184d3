// A run that gets fewer threads than it asks for (a limit on processes or on address space) runs on
// with those it got, down to none beside the show's own: the same files, whole, and one line per
// kind of thread that says how many; it never aborts. pthread_create is made to fail after a given
// number of threads by a preloaded stand-in.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "support/music_test_support.h"
#include "support/program_run.h"

namespace {
class ThreadsRefused : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(dir.empty());
        std::filesystem::create_symlink(GLIMMORA_BINARY_DIR "/sonora.xm", dir + "/sonora.xm");
    }
    TemporaryDirectory folder{"threads"};
    const std::string dir = folder.path;
};

// The stand-in preloaded; a sanitized program is told that its runtime need not come first.
std::string refusalPreload()
{
    return std::string("LD_PRELOAD=") + GLIMMORA_THREAD_REFUSAL +
           " ASAN_OPTIONS=\"${ASAN_OPTIONS}${ASAN_OPTIONS:+:}verify_asan_link_order=0\"";
}

int32_t linesIn(const std::string& text)
{
    int32_t count = 0;
    for (const char c : text) count += c == '\n';
    return count;
}
}  // namespace

TEST_F(ThreadsRefused, TheRunGoesOnWithTheThreadsItGotAndItsFilesAreWhole)
{
    const std::string capture = "--capture whole --every 40 --frames 0-120 --key 121:27 --stats --threads 15";
    const ProgramRunResult reference = runProgram(dir, capture);
    ASSERT_EQ(reference.exitCode, 0) << reference.err;
    const std::string preload = refusalPreload();
    struct Case {
        int32_t allowed;
        const char* line;  // what stderr says, empty when every thread was made
    };
    const Case cases[] = {
        {0, "the system made 0 of the 15 drawing threads asked for; drawing on 1"},
        {1, "the system made 0 of the 15 drawing threads asked for; drawing on 1"},
        {4, "the system made 4 of the 15 drawing threads asked for; drawing on 4"},
        {1000, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.allowed);
        const std::string folder = "refused-" + std::to_string(c.allowed);
        const ProgramRunResult run =
            runProgram(dir, "--capture " + folder + capture.substr(capture.find(" --every")),
                       preload + " GLIMMORA_TEST_THREADS_ALLOWED=" + std::to_string(c.allowed));
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out.substr(run.out.rfind("digest")), reference.out.substr(reference.out.rfind("digest")));
        for (const char* file : {"frames.txt", "clock.txt", "sonora.wav", "frame-000040.png", "frame-000120.png"})
            EXPECT_EQ(readWholeFile(dir + "/" + folder + "/" + file), readWholeFile(dir + "/whole/" + file)) << file;
        if (c.line[0] == '\0') {
            EXPECT_EQ(run.err.find("the system made"), std::string::npos) << run.err;
        } else {
            EXPECT_NE(run.err.find(c.line), std::string::npos) << run.err;
        }
        // At most one line for each kind of thread: drawing, capture, digest.
        EXPECT_LE(linesIn(run.err), 3) << run.err;
    }
}

// --threads beyond the frame's rows starts no more threads than it has rows.
TEST_F(ThreadsRefused, NoMoreDrawingThreadsThanTheFrameHasRows)
{
    const std::string log = dir + "/threads.log";
    const ProgramRunResult run = runProgram(dir, "--stats --frames 0-2 --key 3:27 --threads 256",
                                            refusalPreload() + " GLIMMORA_TEST_THREADS_LOG=" + log);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const int32_t made = linesIn(readWholeFile(log));
    EXPECT_GE(made, 240);
    EXPECT_LE(made, 240 + 4);  // the digest's thread, the music's length scan
}
