// Resolutions the show cannot draw: a clear message naming the value, exit code 2, nothing run.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "platform/run/options.h"
#include "support/program_run.h"

// Each text is paired with the scale S it must give, where 0 means the text is refused. Width and
// height must lead to the same whole S: 1920x1440 is 6 x 320 by 6 x 240, so 6.
TEST(Resolution, WholeMultiplesOf320By240FromOneToTwelveOnly)
{
    struct Case {
        const char* text;
        int32_t scale;
    };
    // Near misses matter most here: 640x360 fits 2 across but only 1.5 down, and 4160x3120 is an
    // exact 13, one past the largest. Leading zeros do no harm, so 0640x0480 still gives 2.
    const Case cases[] = {
        {"320x240", 1}, {"640x480", 2},   {"1920x1440", 6}, {"2880x2160", 9}, {"3840x2880", 12}, {"1000x700", 0},
        {"0x0", 0},     {"4000x3000", 0}, {"4160x3120", 0}, {"640x481", 0},   {"640x360", 0},    {"x480", 0},
        {"640x", 0},    {"640", 0},       {"-640x-480", 0}, {"640x480x", 0},  {"0640x0480", 2},  {"", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(resolutionScaleOf(c.text), c.scale) << c.text;
    EXPECT_EQ(largestScaleWithin(1280, 1024), 4);
    // The tighter side decides: 3840 holds 12 x 320, but 2160 holds only 9 x 240.
    EXPECT_EQ(largestScaleWithin(3840, 2160), 9);
    // Here 24 would fit across and 18 down, so the result is held at the limit of 12.
    EXPECT_EQ(largestScaleWithin(7680, 4320), 12);
    // A width below 320 leaves no scale at all, however tall the area is.
    EXPECT_EQ(largestScaleWithin(300, 1000), 0);
}

TEST(Resolution, BadValuesEndWithAClearMessageAndExitCodeTwo)
{
    const std::string dir = std::filesystem::temp_directory_path().string() + "/glimmora-bad-resolution";
    std::filesystem::create_directories(dir);
    struct Case {
        const char* arguments;
        // The -u entries take the display variables away, so native finds nothing to measure even
        // when the test runs on a desktop.
        const char* environment;
        // Only a part of the error text, looked for anywhere in it.
        const char* message;
        size_t lines = 2;  // the message, then the hint to --help
    };
    const Case cases[] = {
        {"--resolution 1000x700 --stats", "", "--resolution needs WxH of 320 x S by 240 x S"},
        {"--resolution 0x0 --stats", "", "not \"0x0\""},
        {"--resolution 4000x3000 --stats", "", "not \"4000x3000\""},
        {"--resolution", "", "--resolution needs WxH"},
        // One line: not also the note of a picture drawn offscreen, which is never drawn.
        {"--resolution native --stats", "-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER",
         "--resolution native needs a display to measure", 1},
        {"--resolution native", "-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER",
         "--resolution native needs a display to measure", 1},
        {"--resolution 640x480 --display planar --stats", "", "the planar form is 320 x 200 only"},
        {"--display planar --resolution native", "", "cannot be used with --display planar"},
        {"--aspect 5:4 --stats", "", "--aspect needs 4:3, 16:10, 16:9 or native, not \"5:4\""},
        {"--aspect 16:9 --display planar --stats", "", "the planar form is 4:3 only"},
        {"--display planar --resolution 424x240 --stats", "", "the planar form is 4:3 only"},
        {"--aspect 16:10 --resolution 1280x720 --stats", "", "1280x720 is a 16:9 picture, not 16:10"},
        {"--resolution 1920x1080 --stats", "", "the nearest are 1704x960 and 2128x1200"},
        {"--aspect native --stats", "-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER",
         "--aspect native needs a display to measure", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const ProgramRunResult run = runProgram(dir, c.arguments, c.environment, 60);
        // These checks do not stop the test, so a failing case still lets the later ones run and
        // the directory be removed.
        EXPECT_EQ(run.exitCode, 2) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
        // Counts line ends, so an extra line fails the case and so does a last line left without
        // its newline.
        EXPECT_EQ(static_cast<size_t>(std::count(run.err.begin(), run.err.end(), '\n')), c.lines) << run.err;
    }
    std::filesystem::remove_all(dir);
}
