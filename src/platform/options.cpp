// The program's options. Without any the show runs as it always has: in a window, in real time.
// --capture, --stats and --video make it a stepped run instead: no window, no audio device, the
// clock advanced by a fixed number of ticks per presented frame.
#include "platform/options.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/band_pool.h"
#include "glimmora_version.h"
#include "platform/platform.h"
#include "platform/show_end.h"

// Turns the command line into one PlatformOptions object, or into a message and an exit code.
// readPlatformOptions fills this global through parsePlatformOptions, which resets the options and
// walks the arguments from left to right; small parsers check each value's form and range. Rules
// that join two options are checked after the walk, so their order on the command line does not
// matter. The show's end position must be set before parsing, because --from is checked against
// it. Text values stay pointers into argv, which must live as long as the options are used.
PlatformOptions platformOptions;

// The parser stores only 1 to 256, so a count of 0 or less means --threads did not set one, and
// the processors available decide.
int32_t platformDrawingThreads()
{
    return platformOptions.threads > 0 ? platformOptions.threads : availableThreads();
}

namespace {
// Exit codes: 1 when the help or version text could not be written, 2 when the arguments were
// refused.
constexpr int outputFailure = 1;
constexpr int badUsage = 2;

// The limits in this text are written by hand and must be changed together with the checks in the
// parsers: the 0-28 of --from, for one, is checked against platformShowEnd.
const char* const helpText =
    "Usage: glimmora [OPTION]...\n"
    "Plays the show in a window, in step with the music module sonora.xm: the one in the current\n"
    "directory, else the installed one (share/glimmora/sonora.xm beside the program's bin/).\n"
    "\n"
    "Music and start:\n"
    "  --module FILE              play FILE instead of the sonora.xm found as above\n"
    "  --from POSITION[:ROW]      start the show at song position 0-28 (and row 0-63)\n"
    "  --loop                     start the show again when it ends, until Escape\n"
    "  --shots DIR                F12 writes its screenshots into DIR (default: the current\n"
    "                             directory)\n"
    "  Right or Page Down, Left or Page Up jump one song position forward or back; F12 saves\n"
    "  the picture as shown in glimmora-YYYYMMDD-HHMMSS.png.\n"
    "\n"
    "Display:\n"
    "  --display 32|16|15|planar  offer only this form of the display (default: 32, 16 and 15;\n"
    "                             the show takes the first it can use)\n"
    "  --resolution WxH|native    draw the show natively at S x 320 x 240 for a whole S from 1 to\n"
    "                             12 (640x480, 960x720, ..., 1920x1440, 2880x2160, 3840x2880;\n"
    "                             default 320x240); native: the largest that fits the display\n"
    "  --scale N                  window of N x 320 x 240 pixels (default 3; with --resolution,\n"
    "                             the picture's own size)\n"
    "  --fullscreen               fill the desktop, keeping the picture 4:3\n"
    "  --integer-scale            scale by whole multiples only\n"
    "  --no-vsync                 do not wait for the display's vertical blank\n"
    "  --max-fps N                without a working vertical blank, draw at most N frames a second\n"
    "                             (default: the display's refresh rate, or 60; 0: no limit)\n"
    "  --audio-latency MS         the sound reaches you MS milliseconds later than the audio device\n"
    "                             says: the picture waits for it (default 0)\n"
    "  Alt+Enter or F11 toggles fullscreen; Space or P pauses; closing the window ends the show\n"
    "  like Escape.\n"
    "\n"
    "Stepped runs (no window, no sound; every frame advances the music by the same amount):\n"
    "  --capture [DIR]            write DIR/frame-NNNNNN.png, frames.txt, clock.txt and\n"
    "                             sonora.wav (without DIR: run the stepped show, write nothing)\n"
    "  --every N                  write every N-th frame as PNG (default 1; 0 writes none)\n"
    "  --frames A-B               write PNGs only of frames A to B (A- runs to the end)\n"
    "  --ticks-per-frame K        advance the music by K sixtieths of a second per frame (default 1)\n"
    "  --stats                    render as fast as possible and print the speed of each part\n"
    "  --video FILE.mp4           encode the show with ffmpeg (H.264 and AAC, 960 x 720; from\n"
    "                             960x720 on, the resolution itself)\n"
    "  --key FRAME:CODE           press the key with character code CODE before frame FRAME is\n"
    "                             drawn (27 is Escape; 128 is F12, 129 Right, 130 Left, 131\n"
    "                             pause); may be\n"
    "                             repeated\n"
    "\n"
    "Drawing:\n"
    "  --threads N                draw each frame in N bands of rows on N threads, the same\n"
    "                             picture for any N (default: the processors available)\n"
    "\n"
    "  --version                  print the program's version\n"
    "  --help                     show this text\n";

// One argument, split. name points either at the argv text or into nameStore of the same object,
// so a plain copy of an Argument would still point into the first one.
struct Argument {
    const char* name;  // the option as written, without any "=value"
    char nameStore[64];
    const char* value;  // from "--name=value", or null
};

// Returns false in every case, so that a caller can report and give up in one return statement. A
// null given, as for a missing value, leaves out the "not ..." part of the message.
bool fail(const char* option, const char* problem, const char* given)
{
    if (given != nullptr)
        std::fprintf(stderr, "glimmora: %s %s, not \"%s\"\n", option, problem, given);
    else
        std::fprintf(stderr, "glimmora: %s %s\n", option, problem);
    std::fprintf(stderr, "Try 'glimmora --help' for the options.\n");
    return false;
}

// Reads a decimal number that must fill the whole text and lie from low to high, both included. A
// null text is refused, so callers can pass on a missing value unchecked. On failure *out is left
// alone. high must fit 32 bits, since the result is narrowed after the range check.
bool parseWhole(const char* text, int64_t low, int64_t high, int32_t* out)
{
    if (text == nullptr || *text < '0' || *text > '9') return false;  // no sign, no blanks
    // strtoll leaves errno alone on success, so an old error would otherwise look like an overflow
    // here.
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(text, &end, 10);
    if (errno != 0 || *end != '\0' || value < low || value > high) return false;
    *out = static_cast<int32_t>(value);
    return true;
}

// "10-20" gives 10 and 20, and "10-" runs to INT32_MAX. "-20" is refused for its empty first
// number, and "20-10" because the first number is the lower limit of the second. *first may
// already be written when the second number fails.
bool parseFrameRange(const char* text, int32_t* first, int32_t* last)
{
    if (text == nullptr) return false;
    const char* dash = std::strchr(text, '-');
    if (dash == nullptr || dash == text) return false;
    char firstText[16];
    const size_t length = static_cast<size_t>(dash - text);
    // Leaves room for the closing NUL: at most 15 characters before the dash.
    if (length >= sizeof firstText) return false;
    std::memcpy(firstText, text, length);
    firstText[length] = '\0';
    if (!parseWhole(firstText, 0, INT32_MAX, first)) return false;
    if (dash[1] == '\0') {
        *last = INT32_MAX;
        return true;
    }
    return parseWhole(dash + 1, *first, INT32_MAX, last);
}

// "120:27" gives frame 120 and code 27. Both numbers are required, and the text before the colon
// may have at most 15 characters.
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
    return parseWhole(frameText, 0, INT32_MAX, frame) && parseWhole(colon + 1, 1, 255, code);
}

// POSITION or POSITION:ROW, within the show's song positions and a pattern's rows.
bool parseFrom(const char* text, int32_t* position, int32_t* row)
{
    if (text == nullptr) return false;
    char positionText[16];
    const char* colon = std::strchr(text, ':');
    const size_t length = colon != nullptr ? static_cast<size_t>(colon - text) : std::strlen(text);
    // Without a colon the whole text is the position. "12" gives position 12, row 0, and "12:32"
    // gives row 32; ":32" stops here, and "12:" fails later on its empty row.
    if (length == 0 || length >= sizeof positionText) return false;
    std::memcpy(positionText, text, length);
    positionText[length] = '\0';
    *row = 0;
    // The upper limit is the show's end as it stands at this moment: while it is 0, only position
    // 0 passes.
    if (!parseWhole(positionText, 0, platformShowEnd, position)) return false;
    return colon == nullptr || parseWhole(colon + 1, 0, rowsPerPattern - 1, row);
}

// Sets both the native flag and the scale each time, so the last of several --resolution options
// wins. The text is kept for the message about the planar display.
bool parseResolution(const char* text, PlatformOptions* options)
{
    if (text == nullptr) return false;
    options->resolutionText = text;
    if (std::strcmp(text, "native") == 0) {
        options->resolutionNative = true;
        // A valid scale to hold beside the flag; code that must tell native from 320x240 has to
        // test resolutionNative.
        options->resolutionScale = 1;
        return true;
    }
    options->resolutionNative = false;
    options->resolutionScale = resolutionScaleOf(text);
    return options->resolutionScale != 0;
}

// Accepts the four exact words and leaves *offer as it was for anything else, a missing value
// included.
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

// Splits "--name=value"; a name too long for the store cannot be an option anyway.
void splitArgument(const char* text, Argument* argument)
{
    argument->name = text;
    argument->value = nullptr;
    const char* equals = std::strchr(text, '=');
    // Only arguments that begin with "--" are split: "--scale=4" becomes "--scale" and "4", while
    // "-h=4" stays whole and matches no option.
    if (equals == nullptr || std::strncmp(text, "--", 2) != 0) return;
    const size_t length = static_cast<size_t>(equals - text);
    // The name then remains the whole argument, and parseArguments refuses it as unknown.
    if (length >= sizeof argument->nameStore) return;
    std::memcpy(argument->nameStore, text, length);
    argument->nameStore[length] = '\0';
    argument->name = argument->nameStore;
    // Points just past the sign, still inside argv. "--shots=" therefore gives an empty text, not
    // null, and no later argument is taken in its place.
    argument->value = equals + 1;
}

bool isOption(const char* name, const char* option) { return std::strcmp(name, option) == 0; }

// Stops at the first fault, leaving *options partly filled, so the caller must not use them after
// false. A repeated option replaces its earlier value, except --key, which adds to a list.
bool parseArguments(int argc, char** argv, PlatformOptions* options, bool* showHelp)
{
    // Remembers the latest option that needs a stepped run. It is judged only after the loop, so
    // "--every 5 --capture" is as good as the other order.
    const char* steppedOnlyOption = nullptr;
    for (int i = 1; i < argc; ++i) {
        Argument argument;
        splitArgument(argv[i], &argument);
        const char* name = argument.name;
        // The value of an option that takes one: after "=", or the next argument.
        auto takeValue = [&]() -> const char* {
            if (argument.value != nullptr) return argument.value;
            // Moves the loop's own index, so the value is not read again as an option. The next
            // argument is taken whatever it looks like: "--scale --loop" fails with "--loop" as
            // the bad value.
            if (i + 1 < argc) return argv[++i];
            return nullptr;
        };
        auto flagOnly = [&]() -> bool {
            // Refuses "--loop=yes"; a separate word after a flag is left for the next round of the
            // loop.
            if (argument.value == nullptr) return true;
            return fail(name, "takes no value", argument.value);
        };

        // Returns at once, so the arguments after it and the checks below the loop are skipped; a
        // fault before it has already ended the walk.
        if (isOption(name, "--help") || isOption(name, "-h")) {
            *showHelp = true;
            return true;
        } else if (isOption(name, "--display")) {
            const char* value = takeValue();
            if (!parseDisplay(value, &options->display)) return fail(name, "needs 32, 16, 15 or planar", value);
        } else if (isOption(name, "--scale")) {
            const char* value = takeValue();
            if (!parseWhole(value, 1, 16, &options->scale))
                return fail(name, "needs a whole number from 1 to 16", value);
            // Records that the scale was asked for, which the number alone cannot tell when it
            // equals the default.
            options->scaleGiven = true;
        } else if (isOption(name, "--resolution")) {
            const char* value = takeValue();
            if (!parseResolution(value, options))
                return fail(name,
                            "needs WxH of 320 x S by 240 x S for a whole S from 1 to 12 (320x240, 640x480, "
                            "960x720, ..., 3840x2880) or native",
                            value);
        } else if (isOption(name, "--fullscreen")) {
            if (!flagOnly()) return false;
            options->fullscreen = true;
        } else if (isOption(name, "--integer-scale")) {
            if (!flagOnly()) return false;
            options->integerScale = true;
        } else if (isOption(name, "--no-vsync")) {
            if (!flagOnly()) return false;
            options->vsync = false;
        } else if (isOption(name, "--max-fps")) {
            const char* value = takeValue();
            if (!parseWhole(value, 0, 1000, &options->maxFps))
                return fail(name, "needs a whole number from 0 to 1000", value);
        } else if (isOption(name, "--threads")) {
            const char* value = takeValue();
            if (!parseWhole(value, 1, 256, &options->threads))
                return fail(name, "needs a whole number from 1 to 256", value);
        } else if (isOption(name, "--audio-latency")) {
            const char* value = takeValue();
            if (!parseWhole(value, 0, 2000, &options->audioLatencyMs))
                return fail(name, "needs a whole number of milliseconds from 0 to 2000", value);
        } else if (isOption(name, "--capture")) {
            // The directory may be left out: a stepped run that writes nothing.
            const char* value = argument.value;
            // Since the value is optional, the next argument is taken only if it does not begin
            // with "--": "--capture --every 5" leaves the directory null. A directory with such a
            // name needs the "=" form.
            if (value == nullptr && i + 1 < argc && std::strncmp(argv[i + 1], "--", 2) != 0) value = argv[++i];
            if (value != nullptr && *value == '\0') return fail(name, "needs a directory name", value);
            options->captureDir = value;
            options->stepped = true;
        } else if (isOption(name, "--every")) {
            const char* value = takeValue();
            if (!parseWhole(value, 0, INT32_MAX, &options->every))
                return fail(name, "needs a whole number of 0 or more", value);
            steppedOnlyOption = "--every";
        } else if (isOption(name, "--frames")) {
            const char* value = takeValue();
            if (!parseFrameRange(value, &options->firstFrame, &options->lastFrame))
                return fail(name, "needs a range of frames A-B with A <= B (or A-)", value);
            steppedOnlyOption = "--frames";
        } else if (isOption(name, "--ticks-per-frame")) {
            const char* value = takeValue();
            if (!parseWhole(value, 1, 60, &options->ticksPerFrame))
                return fail(name, "needs a whole number from 1 to 60", value);
            steppedOnlyOption = "--ticks-per-frame";
        } else if (isOption(name, "--stats")) {
            if (!flagOnly()) return false;
            options->stats = true;
            options->stepped = true;
        } else if (isOption(name, "--video")) {
            const char* value = takeValue();
            if (value == nullptr || *value == '\0')
                return fail(name, "needs the name of the video file to write", value);
            options->videoFile = value;
            options->stepped = true;
        } else if (isOption(name, "--key")) {
            const char* value = takeValue();
            // Parsed into locals first, so a key with a good frame and a bad code never reaches
            // the list.
            int32_t frame = 0, code = 0;
            if (!parseKey(value, &frame, &code))
                return fail(name, "needs FRAME:CODE with a character code from 1 to 255", value);
            // Checked before the two arrays are written: the 64th key goes to index 63, and a 65th
            // is refused.
            if (options->scriptedKeyCount == 64) return fail(name, "can be given at most 64 times", nullptr);
            options->scriptedKeyFrame[options->scriptedKeyCount] = frame;
            options->scriptedKeyCode[options->scriptedKeyCount] = code;
            ++options->scriptedKeyCount;
            steppedOnlyOption = "--key";
        } else if (isOption(name, "--version")) {
            if (!flagOnly()) return false;
            // Unlike --help, the walk goes on, so a wrong argument after --version is still
            // reported.
            options->showVersion = true;
        } else if (isOption(name, "--module")) {
            const char* value = takeValue();
            if (value == nullptr || *value == '\0') return fail(name, "needs the name of a module file", value);
            options->moduleFile = value;
        } else if (isOption(name, "--from")) {
            const char* value = takeValue();
            if (!parseFrom(value, &options->fromPosition, &options->fromRow)) {
                char range[96];
                // Built at run time because the last position comes from the show; fail prints it
                // before the buffer goes out of scope.
                std::snprintf(range, sizeof range,
                              "needs a song position from 0 to %d, or POSITION:ROW with a row from 0 to %d",
                              platformShowEnd, rowsPerPattern - 1);
                return fail(name, range, value);
            }
        } else if (isOption(name, "--loop")) {
            if (!flagOnly()) return false;
            options->loop = true;
        } else if (isOption(name, "--shots")) {
            const char* value = takeValue();
            if (value == nullptr || *value == '\0') return fail(name, "needs a directory name", value);
            options->shotsDir = value;
        } else if (name[0] == '-') {
            return fail(name, "is not an option of glimmora", nullptr);
        } else {
            return fail(name, "is not an option: glimmora takes no other arguments", nullptr);
        }
    }
    // Native needs its own test, because parseResolution stores scale 1 for it, the one scale the
    // planar form allows.
    if (options->display == DisplayOffer::planarOnly && (options->resolutionScale != 1 || options->resolutionNative)) {
        std::fprintf(stderr,
                     "glimmora: --resolution %s cannot be used with --display planar: the planar form is "
                     "320 x 200 only\n",
                     options->resolutionText);
        std::fprintf(stderr, "Try 'glimmora --help' for the options.\n");
        return false;
    }
    if (steppedOnlyOption != nullptr && !options->stepped)
        return fail(steppedOnlyOption, "only applies to a stepped run (--capture, --stats or --video)", nullptr);
    return true;
}

// 0 once what was printed has reached standard output, else a message and the failure's code.
int flushStandardOutput(const char* what)
{
    // Both tests are needed: an earlier write may have failed and left only the stream's error
    // flag, with nothing more to flush. If errno holds no cause, the message falls back to EIO.
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
    std::fprintf(stderr, "glimmora: cannot write %s: %s\n", what, std::strerror(errno != 0 ? errno : EIO));
    return outputFailure;
}

}  // namespace

// Gives 0 for any text that is not a whole multiple of 320x240 from 1 to 12. "960x720" gives 960 /
// 320 = 3, and 3 x 240 matches the height; "1000x750" also divides to 3, but 960 is not 1000. The
// text must not be null.
int32_t resolutionScaleOf(const char* text)
{
    const char* cross = std::strchr(text, 'x');
    // The length limit also guarantees that the width and its NUL fit into widthText.
    if (cross == nullptr || cross == text || std::strlen(text) >= 32) return 0;
    char widthText[32];
    std::memcpy(widthText, text, static_cast<size_t>(cross - text));
    widthText[cross - text] = '\0';
    int32_t width = 0, height = 0;
    if (!parseWhole(widthText, 1, 100000, &width) || !parseWhole(cross + 1, 1, 100000, &height)) return 0;
    const int32_t scale = width / 320;
    if (scale < 1 || scale > 12 || width != 320 * scale || height != 240 * scale) return 0;
    return scale;
}

// The tighter side decides: 1920 x 1080 allows 6 across but 4 down, so 4. The result is capped at
// 12, and 0 means that not even 320 x 240 fits.
int32_t largestScaleWithin(int32_t width, int32_t height)
{
    int32_t scale = width / 320 < height / 240 ? width / 320 : height / 240;
    if (scale > 12) scale = 12;
    return scale < 1 ? 0 : scale;
}

int32_t platformShowScale() { return platformOptions.resolutionScale; }

// Starts from the defaults each time, so nothing is carried over from an earlier parse. It leaves
// the global options alone unless they are passed in, and only reports through showHelp that the
// help was asked for.
bool parsePlatformOptions(int argc, char** argv, PlatformOptions* options, bool* showHelp)
{
    *options = PlatformOptions{};
    *showHelp = false;
    return parseArguments(argc, argv, options, showHelp);
}

// True means go on with the show, and *exitCode is then left untouched; false means the process
// should end with it. Help and version also return false, with code 0 once their text is written.
bool readPlatformOptions(int argc, char** argv, int* exitCode)
{
    bool showHelp = false;
    if (!parsePlatformOptions(argc, argv, &platformOptions, &showHelp)) {
        *exitCode = badUsage;
        return false;
    }
    if (showHelp) {
        // Cleared so that a failure message names an error from this output, not one left from
        // earlier calls.
        errno = 0;
        std::fputs(helpText, stdout);
        *exitCode = flushStandardOutput("the help text");
        return false;
    }
    if (platformOptions.showVersion) {
        errno = 0;
        std::printf("glimmora %s\n", glimmoraVersion);
        *exitCode = flushStandardOutput("the version");
        return false;
    }
    return true;
}
