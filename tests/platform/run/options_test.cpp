// Reading the command line: every option's value, and clear refusals of bad ones.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "control/cue_sheet.h"
#include "platform/music/show_end.h"
#include "platform/run/help_tables.h"
#include "platform/run/options.h"

namespace {
// Runs the command line reader on made-up argument lists and compares the options, the help flag
// and the text on standard error. Most tests go through parse(), which builds an argv, sets the
// show's end that the reader depends on and returns everything in one Parsed. Larger sets of
// inputs are tables of cases walked by a loop, with the arguments joined into a string that names
// the failing case. The help text is instead written into memory and searched, and the aspect and
// scale functions are called directly.
struct Parsed {
    bool ok;
    bool help;
    PlatformOptions options;
    std::string errors;
};

// The vector and argv die on return, but the arguments are string literals here, so a pointer that
// the options keep into one of them stays valid.
Parsed parse(std::vector<const char*> arguments)
{
    // Takes the place of argv[0], the program's name, so the options under test begin at index 1.
    arguments.insert(arguments.begin(), "glimmora");
    std::vector<char*> argv;
    // argv has no const in its type; the cast is sound only as long as the reader doesn't write
    // into the literals.
    for (const char* argument : arguments) argv.push_back(const_cast<char*>(argument));
    Parsed parsed{};
    platformSetShowEnd(showEndPosition);  // as the program does before reading its options
    // Only one capture of standard error can be open at a time, so it has to be closed by
    // GetCapturedStderr before the next parse().
    testing::internal::CaptureStderr();
    parsed.ok = parsePlatformOptions(static_cast<int>(argv.size()), argv.data(), &parsed.options, &parsed.help);
    parsed.errors = testing::internal::GetCapturedStderr();
    return parsed;
}

TEST(Options, NoArgumentsIsTheShowInAWindowInRealTime)
{
    const Parsed parsed = parse({});
    ASSERT_TRUE(parsed.ok);
    EXPECT_FALSE(parsed.options.stepped);
    EXPECT_EQ(parsed.options.display, DisplayOffer::all);
    EXPECT_EQ(parsed.options.scale, 3);
    EXPECT_TRUE(parsed.options.vsync);
    EXPECT_EQ(parsed.options.maxFps, -1);  // the display's rate
    EXPECT_EQ(parsed.options.audioLatencyMs, 0);
    EXPECT_EQ(parsed.options.threads, 0);  // the processors available
    EXPECT_TRUE(parsed.errors.empty());
}

TEST(Options, WindowOptions)
{
    // Both ways of giving a value are mixed on purpose, as the next argument and after an equals
    // sign. A --max-fps of 0 is a value of its own, distinct from the default of -1.
    const Parsed parsed = parse({"--display", "planar", "--scale=5", "--fullscreen", "--integer-scale", "--no-vsync",
                                 "--max-fps", "0", "--audio-latency=120", "--threads", "7"});
    ASSERT_TRUE(parsed.ok) << parsed.errors;
    EXPECT_EQ(parsed.options.display, DisplayOffer::planarOnly);
    EXPECT_EQ(parsed.options.scale, 5);
    EXPECT_TRUE(parsed.options.fullscreen);
    EXPECT_TRUE(parsed.options.integerScale);
    EXPECT_FALSE(parsed.options.vsync);
    EXPECT_EQ(parsed.options.maxFps, 0);
    EXPECT_EQ(parsed.options.audioLatencyMs, 120);
    EXPECT_EQ(parsed.options.threads, 7);
    EXPECT_FALSE(parsed.options.stepped);
}

TEST(Options, SteppedRunOptions)
{
    // The two --key options add up instead of the later one replacing the first: 5:27 goes to
    // index 0 and 9:97 to index 1 of the frame and code arrays.
    const Parsed parsed = parse({"--capture", "out/dir", "--every", "0", "--frames", "10-20", "--ticks-per-frame", "2",
                                 "--stats", "--video", "show.mp4", "--key", "5:27", "--key=9:97", "--display", "15",
                                 "--video-quality", "28", "--quiet"});
    ASSERT_TRUE(parsed.ok) << parsed.errors;
    const PlatformOptions& o = parsed.options;
    EXPECT_TRUE(o.stepped);
    EXPECT_STREQ(o.captureDir, "out/dir");
    EXPECT_EQ(o.every, 0);
    EXPECT_EQ(o.firstFrame, 10);
    EXPECT_EQ(o.lastFrame, 20);
    EXPECT_EQ(o.ticksPerFrame, 2);
    EXPECT_TRUE(o.stats);
    EXPECT_STREQ(o.videoFile, "show.mp4");
    // Asserted, because the checks after it read both entries.
    ASSERT_EQ(o.scriptedKeyCount, 2);
    EXPECT_EQ(o.scriptedKeyFrame[0], 5);
    EXPECT_EQ(o.scriptedKeyCode[0], 27);
    EXPECT_EQ(o.scriptedKeyFrame[1], 9);
    EXPECT_EQ(o.scriptedKeyCode[1], 97);
    EXPECT_EQ(o.display, DisplayOffer::only15);
    EXPECT_EQ(o.videoQuality, 28);
    EXPECT_TRUE(o.quiet);
    EXPECT_TRUE(o.captureGiven);
    EXPECT_EQ(parse({"--video", "show.mp4"}).options.videoQuality, 18);  // the quality of before
    EXPECT_FALSE(parse({"--stats"}).options.captureGiven);               // --stats alone shows no progress
}

TEST(Options, CaptureWithoutDirectoryIsASteppedRunWithoutFiles)
{
    // The directory is optional, so --capture must not swallow the --stats after it as its value,
    // and must also stand as the last argument. A null captureDir is what marks a run without
    // files.
    for (const auto& arguments :
         {std::vector<const char*>{"--capture", "--stats"}, std::vector<const char*>{"--capture"}}) {
        const Parsed parsed = parse(arguments);
        ASSERT_TRUE(parsed.ok) << parsed.errors;
        EXPECT_TRUE(parsed.options.stepped);
        EXPECT_EQ(parsed.options.captureDir, nullptr);
    }
    // A range with no end is stored as INT32_MAX, so the frame number needs no special case for
    // it.
    const Parsed open = parse({"--stats", "--frames", "7-"});
    ASSERT_TRUE(open.ok) << open.errors;
    EXPECT_EQ(open.options.firstFrame, 7);
    EXPECT_EQ(open.options.lastFrame, INT32_MAX);
}

TEST(Options, MusicAndStartOptions)
{
    // None of these options makes the run a stepped one, which the last check on o confirms.
    const Parsed parsed = parse({"--module", "other.xm", "--from", "9:32", "--loop", "--shots=pictures", "--version"});
    ASSERT_TRUE(parsed.ok) << parsed.errors;
    const PlatformOptions& o = parsed.options;
    EXPECT_STREQ(o.moduleFile, "other.xm");
    EXPECT_EQ(o.fromPosition, 9);
    EXPECT_EQ(o.fromRow, 32);
    EXPECT_TRUE(o.loop);
    EXPECT_STREQ(o.shotsDir, "pictures");
    EXPECT_TRUE(o.showVersion);
    EXPECT_FALSE(o.stepped);
    // The ends of the range, and a position alone starting at its row 0.
    const Parsed last = parse({"--from=28:63"});
    ASSERT_TRUE(last.ok) << last.errors;
    EXPECT_EQ(last.options.fromPosition, 28);
    EXPECT_EQ(last.options.fromRow, 63);
    const Parsed plain = parse({"--from", "15"});
    ASSERT_TRUE(plain.ok) << plain.errors;
    EXPECT_EQ(plain.options.fromPosition, 15);
    EXPECT_EQ(plain.options.fromRow, 0);
}

// Collects the help through open_memstream, which grows a malloc'ed buffer that the caller has to
// free.
std::string helpText()
{
    char* text = nullptr;
    size_t size = 0;
    FILE* out = open_memstream(&text, &size);
    writeHelpText(out);
    // text and size are only up to date after a flush or close, so the stream is closed before
    // they are read.
    std::fclose(out);
    // Copies by size and before the free, so the string owns its text.
    std::string help(text, size);
    std::free(text);
    return help;
}

// Each row of the three tables is one entry of --help (where docs/options.md's block and the man page
// come from), in its group, and no line runs past 96 columns.
TEST(Options, HelpIsWrittenFromTheTables)
{
    const std::string help = helpText();
    // The two headings divide the help into options, keys and exit codes, and an entry's offset
    // against them tells which group it is in.
    const size_t keys = help.find("\nKeys:\n");
    const size_t exits = help.find("\nExit status:\n");
    ASSERT_NE(keys, std::string::npos);
    ASSERT_NE(exits, std::string::npos);
    ASSERT_LT(keys, exits);
    for (int32_t i = 0; i < optionRowCount; ++i) {
        // The newline and indent match only the start of an entry, not a mention inside a
        // description. The space after an option with a value keeps a longer name from matching,
        // as --video-quality would for --video. A missing entry gives npos, the largest size_t,
        // and so fails the comparison below.
        const size_t at = help.find(std::string("\n  ") + optionRows[i].name + (optionRows[i].value ? " " : ""));
        EXPECT_LT(at, keys) << optionRows[i].name;
    }
    for (int32_t i = 0; i < keyRowCount; ++i) {
        // Two spaces must follow the keys, so a row whose keys merely begin the same way is not
        // taken for this one.
        const size_t at = help.find(std::string("\n  ") + keyRows[i].keys + "  ");
        EXPECT_TRUE(at > keys && at < exits) << keyRows[i].keys;
    }
    for (int32_t i = 0; i < exitCodeRowCount; ++i)
        EXPECT_GT(help.find(std::string("\n  ") + exitCodeRows[i].codes + "  "), exits) << exitCodeRows[i].codes;
    size_t start = 0;
    // start moves past the newline before the next find, which begins from it. The length leaves
    // the newline out and counts bytes.
    for (size_t end = help.find('\n'); end != std::string::npos; start = end + 1, end = help.find('\n', start))
        EXPECT_LE(end - start, 96u) << help.substr(start, end - start);
}

TEST(Options, HelpStopsReading)
{
    // --bogus alone is refused, so success here shows that nothing after --help was looked at.
    const Parsed parsed = parse({"--help", "--bogus"});
    EXPECT_TRUE(parsed.ok);
    EXPECT_TRUE(parsed.help);
}

// Each number's range is taken up to both of its ends (one past either is refused above).
TEST(Options, RangesReachBothOfTheirEnds)
{
    // The pointer to member lets one loop check a different int32_t option in each row.
    struct Case {
        std::vector<const char*> arguments;
        int32_t PlatformOptions::*field;
        int32_t value;
    };
    // --every and --ticks-per-frame are refused outside stepped runs, so their rows start with
    // --stats.
    const Case cases[] = {
        {{"--scale", "1"}, &PlatformOptions::scale, 1},
        {{"--scale", "16"}, &PlatformOptions::scale, 16},
        {{"--max-fps", "1000"}, &PlatformOptions::maxFps, 1000},
        {{"--threads", "1"}, &PlatformOptions::threads, 1},
        {{"--threads", "256"}, &PlatformOptions::threads, 256},
        {{"--audio-latency", "0"}, &PlatformOptions::audioLatencyMs, 0},
        {{"--audio-latency", "2000"}, &PlatformOptions::audioLatencyMs, 2000},
        {{"--stats", "--ticks-per-frame", "1"}, &PlatformOptions::ticksPerFrame, 1},
        {{"--stats", "--ticks-per-frame", "60"}, &PlatformOptions::ticksPerFrame, 60},
        {{"--stats", "--every", "0"}, &PlatformOptions::every, 0},
        {{"--stats", "--every", "2147483647"}, &PlatformOptions::every, 2147483647},
        {{"--from", "28"}, &PlatformOptions::fromPosition, 28},
        {{"--from", "28:63"}, &PlatformOptions::fromRow, 63},
        {{"--from", "0:0"}, &PlatformOptions::fromPosition, 0},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const char* argument : c.arguments) shown += std::string(argument) + " ";
        const Parsed parsed = parse(c.arguments);
        // An assertion, so the first refused row ends the test and the rows after it are not
        // tried.
        ASSERT_TRUE(parsed.ok) << shown << parsed.errors;
        EXPECT_EQ(parsed.options.*c.field, c.value) << shown;
    }
    // Key codes are kept in an array, which the table's pointer to a single field can't reach.
    // Their ends are 1 and 255; 0 and 256 are among the refusals in the next test.
    const Parsed keys = parse({"--stats", "--key", "0:1", "--key", "7:255"});
    ASSERT_TRUE(keys.ok) << keys.errors;
    EXPECT_EQ(keys.options.scriptedKeyCode[0], 1);
    EXPECT_EQ(keys.options.scriptedKeyCode[1], 255);
}

TEST(Options, BadOptionsAreRefusedWithAMessageNamingThem)
{
    struct Case {
        std::vector<const char*> arguments;
        const char* named;  // must appear in the message
    };
    // Rows with --stats or --video make the run stepped first, so that the value itself is at
    // fault; the same options without them are refused for the missing stepped run. Numbers must
    // be the whole argument, which rules out both "2x" and " 3". An empty value after an equals
    // sign is an error even for --capture, whose value may be left out.
    const Case cases[] = {
        {{"--bogus"}, "--bogus"},
        {{"stray"}, "stray"},
        {{"--display", "24"}, "--display"},
        {{"--display"}, "--display"},
        {{"--scale", "0"}, "--scale"},
        {{"--scale", "17"}, "--scale"},
        {{"--scale", "2x"}, "--scale"},
        {{"--scale", "-3"}, "--scale"},
        {{"--scale", " 3"}, "--scale"},
        {{"--fullscreen=yes"}, "--fullscreen"},
        {{"--max-fps", "1001"}, "--max-fps"},
        {{"--max-fps"}, "--max-fps"},
        {{"--audio-latency", "-5"}, "--audio-latency"},
        {{"--threads", "0"}, "--threads"},
        {{"--threads", "257"}, "--threads"},
        {{"--threads"}, "--threads"},
        {{"--audio-latency", "2001"}, "--audio-latency"},
        {{"--stats", "--every", "-1"}, "--every"},
        {{"--stats", "--frames", "20-10"}, "--frames"},
        {{"--stats", "--frames", "5"}, "--frames"},
        {{"--stats", "--frames", "-5"}, "--frames"},
        {{"--stats", "--ticks-per-frame", "0"}, "--ticks-per-frame"},
        {{"--stats", "--key", "10"}, "--key"},
        {{"--stats", "--key", "10:0"}, "--key"},
        {{"--stats", "--key", "10:256"}, "--key"},
        {{"--stats", "--key", ":27"}, "--key"},
        {{"--video"}, "--video"},
        {{"--video", "v.mp4", "--video-quality", "52"}, "--video-quality"},
        {{"--video", "v.mp4", "--video-quality", "-1"}, "--video-quality"},
        {{"--video", "v.mp4", "--video-quality"}, "--video-quality"},
        {{"--video-quality", "20"}, "--video-quality"},  // only for stepped runs
        {{"--quiet"}, "--quiet"},
        {{"--capture", "--quiet=1"}, "--quiet"},
        {{"--capture="}, "--capture"},
        {{"--key", "3:27"}, "--key"},  // only for stepped runs
        {{"--every", "5"}, "--every"},
        {{"--ticks-per-frame", "2"}, "--ticks-per-frame"},
        {{"--from", "29"}, "--from"},
        {{"--from", "-1"}, "--from"},
        {{"--from", "6:64"}, "--from"},
        {{"--from", "abc"}, "--from"},
        {{"--from", "6:"}, "--from"},
        {{"--from"}, "--from"},
        {{"--module"}, "--module"},
        {{"--module="}, "--module"},
        {{"--shots"}, "--shots"},
        {{"--volume", "101"}, "--volume"},
        {{"--volume", "-1"}, "--volume"},
        {{"--volume", "50%"}, "--volume"},
        {{"--volume"}, "--volume"},
        {{"--audio-device"}, "--audio-device"},
        {{"--audio-device="}, "--audio-device"},
        {{"--list-audio-devices=all"}, "--list-audio-devices"},
        {{"--loop=1"}, "--loop"},
        {{"--version=2"}, "--version"},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const char* argument : c.arguments) shown += std::string(argument) + " ";
        // The trace lasts to the end of this pass of the loop and adds the arguments to each
        // failure in it.
        SCOPED_TRACE(shown);
        const Parsed parsed = parse(c.arguments);
        EXPECT_FALSE(parsed.ok);
        EXPECT_NE(parsed.errors.find(c.named), std::string::npos) << parsed.errors;
        // Besides naming the option, the message has to point the user to --help.
        EXPECT_NE(parsed.errors.find("--help"), std::string::npos);
    }
}
}  // namespace

// The picture's grid and aspect from --resolution and --aspect: a wider size names its aspect,
// a 4:3 size only the grid when --aspect is given; sizes off every aspect's width, aspects other
// than the three and disagreeing pairs are refused.
TEST(Options, AspectAndResolutionGiveTheGridAndTheWidth)
{
    // The three numbers count only where ok is true; the zeros in refused rows are never compared.
    struct Case {
        std::vector<const char*> arguments;
        bool ok;
        int32_t scale, across, down;
    };
    // The scale is the height over 240 lines: 720 gives 3 and 2880 gives 12. Accepted 16:9 widths
    // are the exact width rounded down to a multiple of 8, so 240 lines, 426.67 wide, take 424 and
    // not 426. A video may have a size between two scales and is drawn at the next one up: 1600 /
    // 240 = 6.67 becomes 7. The planar display goes only with 4:3.
    const Case cases[] = {
        {{}, true, 1, 4, 3},
        {{"--aspect", "16:9"}, true, 1, 16, 9},
        {{"--aspect=16:10"}, true, 1, 16, 10},
        {{"--aspect", "4:3", "--resolution", "960x720"}, true, 3, 4, 3},
        {{"--resolution", "3840x2160"}, true, 9, 16, 9},
        {{"--resolution", "1920x1200"}, true, 5, 16, 10},
        {{"--resolution", "424x240"}, true, 1, 16, 9},
        {{"--aspect", "16:9", "--resolution", "1280x960"}, true, 4, 16, 9},
        {{"--resolution", "1280x960", "--aspect", "16:9"}, true, 4, 16, 9},
        {{"--aspect", "16:9", "--resolution", "1280x720"}, true, 3, 16, 9},
        {{"--aspect", "16:10", "--resolution", "1280x720"}, false, 0, 0, 0},
        {{"--aspect", "4:3", "--resolution", "1280x720"}, false, 0, 0, 0},
        {{"--resolution", "1920x1080"}, false, 0, 0, 0},
        {{"--resolution", "1920x1080", "--video", "show.mp4"}, true, 5, 16, 9},
        {{"--video", "show.mp4", "--resolution", "2560x1600"}, true, 7, 16, 10},
        {{"--resolution", "1920x1080", "--aspect", "16:10", "--video", "show.mp4"}, false, 0, 0, 0},
        {{"--resolution", "1921x1080", "--video", "show.mp4"}, false, 0, 0, 0},
        {{"--resolution", "426x240"}, false, 0, 0, 0},
        {{"--resolution", "5120x2880"}, true, 12, 16, 9},
        {{"--resolution", "5128x2880"}, false, 0, 0, 0},
        {{"--aspect", "5:4"}, false, 0, 0, 0},
        {{"--aspect", "16:9:1"}, false, 0, 0, 0},
        {{"--aspect", ""}, false, 0, 0, 0},
        {{"--aspect", "16:9", "--display", "planar"}, false, 0, 0, 0},
        {{"--display", "planar", "--resolution", "424x240"}, false, 0, 0, 0},
        {{"--display", "planar", "--aspect", "native"}, false, 0, 0, 0},
        {{"--display", "planar", "--aspect", "4:3"}, true, 1, 4, 3},
    };
    for (const Case& c : cases) {
        std::string line;
        for (const char* argument : c.arguments) line += std::string(argument) + " ";
        SCOPED_TRACE(line);
        const Parsed parsed = parse(c.arguments);
        ASSERT_EQ(parsed.ok, c.ok) << parsed.errors;
        // A refused line needs only a message under the program's name; its options are not looked
        // at.
        if (!c.ok) {
            EXPECT_NE(parsed.errors.find("glimmora: "), std::string::npos);
            continue;
        }
        EXPECT_EQ(parsed.options.resolutionScale, c.scale);
        EXPECT_EQ(parsed.options.aspectAcross, c.across);
        EXPECT_EQ(parsed.options.aspectDown, c.down);
    }
    // The video keeps the size asked for while the grid is larger: 1080 / 240 = 4.5 goes up to 5,
    // so 1200 lines, and 2133.3 across is cut to 2128. This note goes to standard error although
    // the parse succeeds, so errors is not always empty on success.
    const Parsed video = parse({"--resolution", "1920x1080", "--video", "show.mp4"});
    EXPECT_EQ(video.options.videoWidth, 1920);
    EXPECT_EQ(video.options.videoHeight, 1080);
    EXPECT_NE(video.errors.find("drawn at 2128x1200 (S = 5) and its pictures scaled to 1920x1080"), std::string::npos)
        << video.errors;
    // "native" is recorded in flags of its own.
    const Parsed native = parse({"--aspect", "native", "--resolution", "native"});
    ASSERT_TRUE(native.ok);
    EXPECT_TRUE(native.options.aspectNative);
    EXPECT_TRUE(native.options.resolutionNative);
}

TEST(Options, TheAspectNearestADisplayAndTheLargestGridOfAnAspectThatFits)
{
    struct Case {
        int32_t width, height;
        const char* aspect;
    };
    // Shapes beyond the three go to the nearest end: 1280x1024 (1.25) is narrower than 4:3, and
    // 3440x1440 (2.39) is wider than 16:9. 1366x768 is only roughly 16:9 and still counts as it.
    const Case cases[] = {{1920, 1080, "16:9"}, {2560, 1440, "16:9"}, {1920, 1200, "16:10"}, {1440, 900, "16:10"},
                          {1024, 768, "4:3"},   {1280, 1024, "4:3"},  {3440, 1440, "16:9"},  {1366, 768, "16:9"}};
    for (const Case& c : cases)
        EXPECT_STREQ(aspectNearest(c.width, c.height).name, c.aspect) << c.width << "x" << c.height;
    EXPECT_EQ(largestScaleWithin(1920, 1080, 16, 9), 4);   // 1704 x 960
    EXPECT_EQ(largestScaleWithin(3840, 2160, 16, 9), 9);   // exactly
    EXPECT_EQ(largestScaleWithin(1920, 1200, 16, 10), 5);  // exactly
    // Five would need 1200 lines; 1032 / 240 = 4.3 leaves 4.
    EXPECT_EQ(largestScaleWithin(1920, 1032, 16, 9), 4);
    // Even the smallest 16:9 grid is 424 wide, so 0 says that none fits.
    EXPECT_EQ(largestScaleWithin(400, 240, 16, 9), 0);
    // 13 would fit as well, with 3120 lines, so the answer shows the upper limit of 12.
    EXPECT_EQ(largestScaleWithin(10000, 10000, 16, 9), 12);
}
