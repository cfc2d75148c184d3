// The options as one table: each row's name, value, place in the help and how its value is read.
// The parser (options.cpp), `--help` (help_tables.cpp) and, through the help text, docs/options.md's
// option block and the man page all come from it.
#include "platform/run/option_table.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/display_description.h"
#include "platform/machine/platform_options.h"
#include "platform/music/show_end.h"

namespace {
// Reads an unsigned decimal number from low to high and writes *out only on success, so an option
// that fails here keeps its earlier value. The bounds that the callers pass lie within int32_t,
// which makes the narrowing cast lossless. A null text is refused, because a required value
// missing at the end of the command line reaches the rows' readers as null.
bool parseWhole(const char* text, int64_t low, int64_t high, int32_t* out)
{
    // strtoll itself would skip leading blanks and accept a sign, so the first character must
    // already be a digit. This also refuses the empty string, as in "--volume=".
    if (text == nullptr || *text < '0' || *text > '9') return false;  // no sign, no blanks
    // strtoll sets errno on overflow but does not clear it on success, so an old error would
    // otherwise refuse a good number.
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(text, &end, 10);
    // The number must reach the end of the text: "12x" stops at the x and is refused.
    if (errno != 0 || *end != '\0' || value < low || value > high) return false;
    *out = static_cast<int32_t>(value);
    return true;
}

// Splits "A-B" at the first dash and reads both sides with parseWhole. "100-200" gives 100 and
// 200, "100-" gives 100 and INT32_MAX, and "-200" is refused because nothing stands before the
// dash. When only the second number is bad, *first has already been written.
bool parseFrameRange(const char* text, int32_t* first, int32_t* last)
{
    if (text == nullptr) return false;
    const char* dash = std::strchr(text, '-');
    if (dash == nullptr || dash == text) return false;
    char firstText[16];
    const size_t length = static_cast<size_t>(dash - text);
    // Leaves room for the terminator: at most 15 characters are copied, while INT32_MAX has 10
    // digits.
    if (length >= sizeof firstText) return false;
    std::memcpy(firstText, text, length);
    firstText[length] = '\0';
    if (!parseWhole(firstText, 0, INT32_MAX, first)) return false;
    // An open range ends at the largest frame number, so the end needs no separate flag.
    if (dash[1] == '\0') {
        *last = INT32_MAX;
        return true;
    }
    // The first number is the lower bound of the second, so it has to be read before this. "5-5"
    // is one frame, and "5-3" fails here.
    return parseWhole(dash + 1, *first, INT32_MAX, last);
}

// Reads "FRAME:CODE", splitting at the first colon. "120:27" gives frame 120 and code 27. The code
// starts at 1, so "120:0" is refused, as is "120:" with nothing after the colon.
bool parseKey(const char* text, int32_t* frame, int32_t* code)
{
    if (text == nullptr) return false;
    const char* colon = std::strchr(text, ':');
    if (colon == nullptr || colon == text) return false;
    char frameText[16];
    const size_t length = static_cast<size_t>(colon - text);
    if (length >= sizeof frameText) return false;
    std::memcpy(frameText, text, length);
    frameText[length] = '\0';
    // The code is read only when the frame was good, so a failure can leave *frame written and
    // *code untouched.
    return parseWhole(frameText, 0, INT32_MAX, frame) && parseWhole(colon + 1, 1, 255, code);
}

// POSITION or POSITION:ROW, within the show's song positions and a pattern's rows.
bool parseFrom(const char* text, int32_t* position, int32_t* row)
{
    if (text == nullptr) return false;
    char positionText[16];
    const char* colon = std::strchr(text, ':');
    // Without a colon the whole text is the position. The length check below bounds the copy in
    // both cases.
    const size_t length = colon != nullptr ? static_cast<size_t>(colon - text) : std::strlen(text);
    if (length == 0 || length >= sizeof positionText) return false;
    std::memcpy(positionText, text, length);
    positionText[length] = '\0';
    *row = 0;
    // The upper bound is a variable that has to hold the show's end before the options are read.
    // The end position itself is accepted.
    if (!parseWhole(positionText, 0, platformShowEnd, position)) return false;
    // A colon must be followed by a row: "5" starts at row 0, "5:63" at the last row, and "5:" and
    // "5:64" fail.
    return colon == nullptr || parseWhole(colon + 1, 0, rowsPerPattern - 1, row);
}

// WxH of a grid at any aspect: H = 240 S and W the 4:3, 16:10 or 16:9 width at S. Whether the
// width agrees with --aspect is decided once every option is read.
bool parseResolution(const char* text, PlatformOptions* options)
{
    if (text == nullptr) return false;
    // Keeps the pointer, not a copy, for messages printed once all options are read, so the text
    // has to outlive the options. The arguments of the command line do.
    options->resolutionText = text;
    // Clears what an earlier --resolution may have set, so the last one given counts alone. A
    // width of 0 afterwards means that no size was named, and a videoWidth of 0 that the size lies
    // on a grid.
    options->resolutionWidth = 0;
    options->resolutionHeight = 0;
    options->videoWidth = 0;
    options->videoHeight = 0;
    if (std::strcmp(text, "native") == 0) {
        options->resolutionNative = true;
        // Scale 1 stands here together with the native flag. The check against --display planar
        // therefore tests the flag as well as the scale.
        options->resolutionScale = 1;
        return true;
    }
    options->resolutionNative = false;
    int32_t width = 0, height = 0;
    if (!parseSize(text, &width, &height)) return false;
    // The division rounds down, so the test below multiplies back: 720 lines give 3 and 3 x 240 =
    // 720, while 1080 lines give 4 and 960, which is no grid.
    const int32_t scale = height / 240;
    if (scale >= 1 && scale <= 12 && height == 240 * scale) {
        for (const PictureAspect& aspect : pictureAspects) {
            // Compares with the width aspectWidth gives rather than the exact ratio, since a
            // grid's width need not match its aspect exactly: 424x240 counts as 16:9, though 424 x
            // 9 is 3816 and 240 x 16 is 3840.
            if (width != aspectWidth(aspect.across, aspect.down, scale)) continue;
            options->resolutionScale = scale;
            options->resolutionWidth = width;
            options->resolutionHeight = height;
            return true;
        }
    }
    // A size of an aspect exactly, off every grid (1920x1080, 2560x1600): for a video only, from
    // the grid of the next 240 S lines up (settled once every option is read).
    if (height > 240 * 12 || width % 2 != 0 || height % 2 != 0) return false;
    for (const PictureAspect& aspect : pictureAspects) {
        // Cross-multiplying avoids any rounding: 1920 x 9 and 1080 x 16 are both 17280, so
        // 1920x1080 is 16:9, while 1366x768 matches no aspect and is refused.
        if (static_cast<int64_t>(width) * aspect.down != static_cast<int64_t>(height) * aspect.across) continue;
        // Rounds up, so the picture is drawn with at least as many lines as the video has: 1080
        // gives 1319 / 240 = 5, a grid of 1200 lines, and 1600 gives 7, or 1680 lines.
        const int32_t grid = (height + 239) / 240;
        options->resolutionScale = grid;
        options->resolutionWidth = aspectWidth(aspect.across, aspect.down, grid);
        options->resolutionHeight = 240 * grid;
        // A videoWidth other than 0 marks the size as off the grid. settleAspect then refuses it
        // unless --video was given too, which it can only know after the last option.
        options->videoWidth = width;
        options->videoHeight = height;
        return true;
    }
    return false;
}

// Records the aspect's text and that it was given, so that settleAspect can tell a chosen 4:3 from
// the default and quote the user's spelling. The native flag is set anew each time, so a later
// --aspect 16:9 undoes an earlier native.
bool parseAspect(const char* text, PlatformOptions* options)
{
    if (text == nullptr) return false;
    options->aspectText = text;
    options->aspectGiven = true;
    options->aspectNative = std::strcmp(text, "native") == 0;
    // For native the across and down numbers stay as they were, so whoever reads them has to look
    // at the flag first.
    if (options->aspectNative) return true;
    const PictureAspect* aspect = aspectNamed(text);
    if (aspect == nullptr) return false;
    options->aspectAcross = aspect->across;
    options->aspectDown = aspect->down;
    return true;
}

// Accepts exactly these four spellings and leaves *offer alone for others.
bool parseDisplay(const char* text, DisplayOffer* offer)
{
    if (text == nullptr) return false;
    if (std::strcmp(text, "32") == 0)
        *offer = DisplayOffer::only32;
    else if (std::strcmp(text, "16") == 0)
        *offer = DisplayOffer::only16;
    else if (std::strcmp(text, "15") == 0)
        *offer = DisplayOffer::only15;
    else if (std::strcmp(text, "planar") == 0)
        *offer = DisplayOffer::planarOnly;
    else
        return false;
    return true;
}
}  // namespace

// One row an option: its place in the help and how its value is read. A flag's value is null.
extern const OptionRow optionRows[] = {
    // Music and start
    {"--module", nullptr, "FILE", OptionValue::required, OptionGroup::music, false,
     "play FILE instead of the sonora.xm found as above",
     [](const char* v, PlatformOptions* o) -> const char* {
         // Null means that the command line ended after the option. The empty string comes from
         // "--module=" or an empty argument.
         if (v == nullptr || *v == '\0') return "needs the name of a module file";
         // Only the pointer is stored. It points into the argument's own text, also in the
         // "--module=FILE" form, where it starts after the equals sign.
         o->moduleFile = v;
         return nullptr;
     }},
    {"--from", nullptr, "POSITION[:ROW]", OptionValue::required, OptionGroup::music, false,
     "start the show at song position 0-28 (and row 0-63), before the show's end",
     [](const char* v, PlatformOptions* o) -> const char* {
         if (parseFrom(v, &o->fromPosition, &o->fromRow)) return nullptr;
         // Static because the caller prints the message after this function has returned. It is
         // built at run time since the end position is not a compile-time constant, and the next
         // failure overwrites it.
         static char range[96];
         std::snprintf(range, sizeof range,
                       "needs a song position from 0 to %d, or POSITION:ROW with a row from 0 to %d", platformShowEnd,
                       rowsPerPattern - 1);
         return range;
     }},
    {"--loop", nullptr, nullptr, OptionValue::none, OptionGroup::music, false,
     "start the show again when it ends, until Escape",
     [](const char*, PlatformOptions* o) -> const char* {
         o->loop = true;
         return nullptr;
     }},
    {"--shots", nullptr, "DIR", OptionValue::required, OptionGroup::music, false,
     "F12 writes its screenshots into DIR (default: the current directory)",
     [](const char* v, PlatformOptions* o) -> const char* {
         if (v == nullptr || *v == '\0') return "needs a directory name";
         o->shotsDir = v;
         return nullptr;
     }},
    {"--volume", nullptr, "PERCENT", OptionValue::required, OptionGroup::music, false,
     "start at this volume, 0-100 (default: the volume and mute of the last run, kept in "
     "$XDG_CONFIG_HOME/glimmora/settings or ~/.config/glimmora/settings; 100 the first time)",
     [](const char* v, PlatformOptions* o) -> const char* {
         return parseWhole(v, 0, 100, &o->volumePercent) ? nullptr : "needs a whole number from 0 to 100";
     }},
    {"--audio-device", nullptr, "NAME", OptionValue::required, OptionGroup::music, false,
     "play the sound on the output device NAME, as --list-audio-devices names it (default: the system's own "
     "choice)",
     [](const char* v, PlatformOptions* o) -> const char* {
         if (v == nullptr || *v == '\0') return "needs the name of a sound device (see --list-audio-devices)";
         o->audioDevice = v;
         return nullptr;
     }},
    {"--list-audio-devices", nullptr, nullptr, OptionValue::none, OptionGroup::music, false,
     "print the names of the sound output devices, one a line, and end",
     [](const char*, PlatformOptions* o) -> const char* {
         o->listAudioDevices = true;
         return nullptr;
     }},
    // Display
    {"--display", nullptr, "32|16|15|planar", OptionValue::required, OptionGroup::display, false,
     "offer only this form of the display (default: 32, 16 and 15; the show takes the first it can use)",
     [](const char* v, PlatformOptions* o) -> const char* {
         return parseDisplay(v, &o->display) ? nullptr : "needs 32, 16, 15 or planar";
     }},
    {"--resolution", nullptr, "WxH|native", OptionValue::required, OptionGroup::display, false,
     "draw the show natively at S x 320 x 240 for a whole S from 1 to 12 (640x480, 960x720, ..., 1920x1440, "
     "2880x2160, 3840x2880; default 320x240), or 240 x S lines high at the 16:10 or 16:9 width (384x240, "
     "1920x1200, 424x240, 1280x720, 3840x2160, ...); native: the largest that fits the display; with --video, "
     "a size of an aspect off the grids (1920x1080) is drawn on the next grid up and scaled",
     [](const char* v, PlatformOptions* o) -> const char* {
         if (parseResolution(v, o)) return nullptr;
         return "needs WxH of 320 x S by 240 x S for a whole S from 1 to 12 (320x240, 640x480, 960x720, ..., "
                "3840x2880), the 16:10 or 16:9 width at 240 x S (384x240, 1920x1200, 424x240, 1280x720, ..., "
                "3840x2160) or native";
     }},
    {"--aspect", nullptr, "4:3|16:10|16:9|native", OptionValue::required, OptionGroup::display, false,
     "draw the show at this aspect, 240 x S lines high (default 4:3, or the aspect of --resolution's size): the "
     "scenes see more at the sides, the pictures and texts cover the wider frame; native: the screen's aspect",
     [](const char* v, PlatformOptions* o) -> const char* {
         return parseAspect(v, o) ? nullptr : "needs 4:3, 16:10, 16:9 or native";
     }},
    {"--scale", nullptr, "N", OptionValue::required, OptionGroup::display, false,
     "window of N x 240 lines, as wide as the picture's aspect (default 3; with --resolution, the picture's own "
     "size)",
     [](const char* v, PlatformOptions* o) -> const char* {
         // A bad number returns before scaleGiven is set. That flag tells an explicit --scale 3
         // from the default 3.
         if (!parseWhole(v, 1, 16, &o->scale)) return "needs a whole number from 1 to 16";
         o->scaleGiven = true;
         return nullptr;
     }},
    {"--fullscreen", nullptr, nullptr, OptionValue::none, OptionGroup::display, false,
     "fill the desktop, keeping the picture's aspect",
     [](const char*, PlatformOptions* o) -> const char* {
         o->fullscreen = true;
         return nullptr;
     }},
    {"--integer-scale", nullptr, nullptr, OptionValue::none, OptionGroup::display, false,
     "scale by whole multiples only",
     [](const char*, PlatformOptions* o) -> const char* {
         o->integerScale = true;
         return nullptr;
     }},
    {"--no-vsync", nullptr, nullptr, OptionValue::none, OptionGroup::display, false,
     "do not wait for the display's vertical blank",
     [](const char*, PlatformOptions* o) -> const char* {
         o->vsync = false;
         return nullptr;
     }},
    {"--max-fps", nullptr, "N", OptionValue::required, OptionGroup::display, false,
     "without a working vertical blank, draw at most N frames a second (default: the display's refresh rate, "
     "or 60; 0: no limit)",
     [](const char* v, PlatformOptions* o) -> const char* {
         // 0 has to pass, as it stands for no limit.
         return parseWhole(v, 0, 1000, &o->maxFps) ? nullptr : "needs a whole number from 0 to 1000";
     }},
    {"--audio-latency", nullptr, "MS", OptionValue::required, OptionGroup::display, false,
     "the sound reaches you MS milliseconds later than the audio device says: the picture waits for it "
     "(default 0)",
     [](const char* v, PlatformOptions* o) -> const char* {
         if (parseWhole(v, 0, 2000, &o->audioLatencyMs)) return nullptr;
         return "needs a whole number of milliseconds from 0 to 2000";
     }},
    // Stepped runs
    {"--capture", nullptr, "[DIR]", OptionValue::optional, OptionGroup::stepped, false,
     "write DIR/frame-NNNNNN.png, frames.txt, clock.txt and sonora.wav (without DIR: run the stepped show, "
     "write nothing)",
     [](const char* v, PlatformOptions* o) -> const char* {
         // Null is fine here, unlike in the rows with a required value: it is a bare --capture.
         // Only an empty name, as in "--capture=", is refused.
         if (v != nullptr && *v == '\0') return "needs a directory name";
         o->captureDir = v;
         // With captureDir null, this flag is what tells a --capture without a directory from no
         // --capture.
         o->captureGiven = true;
         // Lets the rows marked steppedOnly through. The parser checks this after the last
         // argument, so "--every 10 --capture" works as well as the other order.
         o->stepped = true;
         return nullptr;
     }},
    {"--every", nullptr, "N", OptionValue::required, OptionGroup::stepped, true,
     "write every N-th frame as PNG (default 1; 0 writes none)",
     [](const char* v, PlatformOptions* o) -> const char* {
         return parseWhole(v, 0, INT32_MAX, &o->every) ? nullptr : "needs a whole number of 0 or more";
     }},
    {"--frames", nullptr, "A-B", OptionValue::required, OptionGroup::stepped, true,
     "write PNGs only of frames A to B (A- runs to the end)",
     [](const char* v, PlatformOptions* o) -> const char* {
         // Writes straight into the options, so a bad end can leave a new firstFrame behind. The
         // message returned ends the parse in that case.
         if (parseFrameRange(v, &o->firstFrame, &o->lastFrame)) return nullptr;
         return "needs a range of frames A-B with A <= B (or A-)";
     }},
    {"--ticks-per-frame", nullptr, "K", OptionValue::required, OptionGroup::stepped, true,
     "advance the music by K sixtieths of a second per frame (default 1)",
     [](const char* v, PlatformOptions* o) -> const char* {
         return parseWhole(v, 1, 60, &o->ticksPerFrame) ? nullptr : "needs a whole number from 1 to 60";
     }},
    {"--stats", nullptr, nullptr, OptionValue::none, OptionGroup::stepped, false,
     "render as fast as possible and print the speed of each part",
     [](const char*, PlatformOptions* o) -> const char* {
         o->stats = true;
         // Makes the run stepped without --capture, so the options for stepped runs are accepted
         // beside --stats alone.
         o->stepped = true;
         return nullptr;
     }},
    {"--video", nullptr, "FILE.mp4", OptionValue::required, OptionGroup::stepped, false,
     "encode the show with ffmpeg (H.264 and AAC, 960 x 720, or as wide as the picture's aspect; from 960 "
     "pixels across on, the resolution itself)",
     [](const char* v, PlatformOptions* o) -> const char* {
         if (v == nullptr || *v == '\0') return "needs the name of the video file to write";
         o->videoFile = v;
         o->stepped = true;
         return nullptr;
     }},
    {"--video-quality", nullptr, "CRF", OptionValue::required, OptionGroup::stepped, true,
     "the video's quality as x264's constant rate factor: 0 keeps every pixel, 51 is the smallest file; each 6 "
     "more about halves the size (default 18, which looks the same as the pictures)",
     [](const char* v, PlatformOptions* o) -> const char* {
         return parseWhole(v, 0, 51, &o->videoQuality) ? nullptr : "needs a whole number from 0 to 51";
     }},
    {"--quiet", nullptr, nullptr, OptionValue::none, OptionGroup::stepped, true,
     "print no progress (--capture and --video print their frames done, the time elapsed and left, and the speed "
     "on stderr: one updating line on a terminal, else a line at every tenth)",
     [](const char*, PlatformOptions* o) -> const char* {
         o->quiet = true;
         return nullptr;
     }},
    {"--key", nullptr, "FRAME:CODE", OptionValue::required, OptionGroup::stepped, true,
     "press the key with character code CODE before frame FRAME is drawn (27 is Escape; 128 is F12, 129 Right, "
     "130 Left, 131 pause, 132 Home, 133 End, 134 i, 135 m, 136 Up, 137 Down); may be repeated, at most 64 times",
     [](const char* v, PlatformOptions* o) -> const char* {
         // Read into locals first, so a malformed value leaves the list of keys as it was.
         int32_t frame = 0, code = 0;
         if (!parseKey(v, &frame, &code)) return "needs FRAME:CODE with a character code from 1 to 255";
         // Stands before the writes, so the 65th key is refused without touching the arrays. A
         // malformed 65th still gets the message about its form.
         if (o->scriptedKeyCount == 64) return "can be given at most 64 times";
         // Frame and code share one index, and the count grows only after both are stored. The
         // keys stay in the order given, which need not be the order of their frames.
         o->scriptedKeyFrame[o->scriptedKeyCount] = frame;
         o->scriptedKeyCode[o->scriptedKeyCount] = code;
         ++o->scriptedKeyCount;
         return nullptr;
     }},
    // The program
    // Drawing
    {"--threads", nullptr, "N", OptionValue::required, OptionGroup::drawing, false,
     "draw each frame in N bands of rows on N threads (1 to 256, at most the frame's rows), the same picture "
     "for any N (default: as many as the run needs: in real time as keep each frame within half a tick, in a "
     "stepped run one for each processor left free)",
     [](const char* v, PlatformOptions* o) -> const char* {
         return parseWhole(v, 1, 256, &o->threads) ? nullptr : "needs a whole number from 1 to 256";
     }},
    {"--version", nullptr, nullptr, OptionValue::none, OptionGroup::program, false, "print the program's version",
     [](const char*, PlatformOptions* o) -> const char* {
         o->showVersion = true;
         return nullptr;
     }},
    {"--help", "-h", nullptr, OptionValue::none, OptionGroup::program, false, "show this text", nullptr},
};
// Counted here, where the array's size is known: the header declares it without a bound, so sizeof
// would not work for other files. A new row is counted by itself. The extern gives the constant
// external linkage, which a const at namespace scope otherwise lacks.
extern const int32_t optionRowCount = sizeof optionRows / sizeof optionRows[0];

// Reads each side as a number from 1 to 100000 and leaves it to the callers to judge whether the
// size is one they can use. The text must not be null. *width may already be written when the
// height turns out bad.
bool parseSize(const char* text, int32_t* width, int32_t* height)
{
    const char* cross = std::strchr(text, 'x');
    // Limiting the whole text to 31 characters also bounds the part before the x, so the copy and
    // its terminator fit widthText.
    if (cross == nullptr || cross == text || std::strlen(text) >= 32) return false;
    char widthText[32];
    std::memcpy(widthText, text, static_cast<size_t>(cross - text));
    widthText[cross - text] = '\0';
    // A second x, as in "640x480x2", fails because the height must run to the end of the text.
    return parseWhole(widthText, 1, 100000, width) && parseWhole(cross + 1, 1, 100000, height);
}

// The order matters: aspectNearest starts from the first entry. The numbers match the names and
// are not reduced, so code comparing ratios cross-multiplies instead of comparing the pairs.
const PictureAspect pictureAspects[3] = {{4, 3, "4:3"}, {16, 10, "16:10"}, {16, 9, "16:9"}};

// Matches the name exactly, so "8:5" is not found although it equals 16:10. The text must not be
// null. The result points into the constant table, so it stays valid and is not the caller's to
// free.
const PictureAspect* aspectNamed(const char* text)
{
    for (const PictureAspect& aspect : pictureAspects)
        if (std::strcmp(text, aspect.name) == 0) return &aspect;
    return nullptr;
}

const PictureAspect& aspectNearest(int32_t width, int32_t height)
{
    // Nearest by the ratio's logarithm: the boundaries at the geometric means of neighbours.
    const PictureAspect* best = &pictureAspects[0];
    // Larger than the distance of any real display. A width or height of 0 leads to infinity or
    // NaN, neither of which is less than this, so 4:3 is returned.
    double bestDistance = 1e9;
    for (const PictureAspect& aspect : pictureAspects) {
        // 1 when the shapes agree, above 1 when the display is wider than the aspect and below 1
        // when it is narrower. The logarithm's absolute value weighs both directions alike.
        const double ratio = (static_cast<double>(width) * aspect.down) / (static_cast<double>(height) * aspect.across);
        const double distance = std::fabs(std::log(ratio));
        if (distance < bestDistance) {
            bestDistance = distance;
            best = &aspect;
        }
    }
    return *best;
}

// Accepts 4:3 grids only, unlike parseResolution: "960x720" gives 3, but "1280x720" gives 4 from
// its width, which would need 960 lines, and so returns 0. The text must not be null.
int32_t resolutionScaleOf(const char* text)
{
    int32_t width = 0, height = 0;
    if (!parseSize(text, &width, &height)) return 0;
    const int32_t scale = width / 320;
    // Multiplying back catches widths that the division rounded down: 700 / 320 is 2, but 2 x 320
    // is 640.
    if (scale < 1 || scale > 12 || width != 320 * scale || height != 240 * scale) return 0;
    return scale;
}

// The tighter side decides: 1920x1080 allows 6 across and 4 down, so the result is 4, a picture of
// 1280x960.
int32_t largestScaleWithin(int32_t width, int32_t height)
{
    int32_t scale = width / 320 < height / 240 ? width / 320 : height / 240;
    if (scale > 12) scale = 12;
    // A display smaller than 320x240 on either side gives 0, which callers must not take for a
    // usable scale.
    return scale < 1 ? 0 : scale;
}

int32_t largestScaleWithin(int32_t width, int32_t height, int32_t across, int32_t down)
{
    // Tries the scales from the largest down and takes the first that fits, asking aspectWidth for
    // each width instead of dividing by a fixed one. On 1920x1080 scale 5 already fails by its
    // 1200 lines, so 16:9 can reach 4 at most.
    for (int32_t scale = 12; scale >= 1; --scale)
        if (aspectWidth(across, down, scale) <= width && 240 * scale <= height) return scale;
    return 0;
}
