// The program's options. Without any the show runs as it always has: in a window, in real time.
// --capture, --stats and --video make it a stepped run instead: no window, no audio device, the
// clock advanced by a fixed number of ticks per presented frame.
#include "platform/run/options.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/band_pool.h"
#include "core/display_description.h"
#include "glimmora_version.h"
#include "platform/machine/audio_device.h"
#include "platform/machine/platform_options.h"
#include "platform/music/printable_name.h"
#include "platform/run/help_tables.h"
#include "platform/run/option_table.h"
#include "platform/run/program.h"

namespace {
constexpr int outputFailure = 1;
constexpr int badUsage = 2;

struct Argument {
    const char* name;  // the option as written, without any "=value"
    char nameStore[64];
    const char* value;  // from "--name=value", or null
};

// The option and the value as given are the user's text: a control character in either (an
// escape sequence, a newline) is printed escaped, so the message stays one line of plain text.
bool fail(const char* option, const char* problem, const char* given)
{
    if (given != nullptr)
        std::fprintf(stderr, "glimmora: %s %s, not \"%s\"\n", printableName(option), problem, printableName(given));
    else
        std::fprintf(stderr, "glimmora: %s %s\n", printableName(option), problem);
    std::fprintf(stderr, "Try 'glimmora --help' for the options.\n");
    return false;
}

// Splits "--name=value"; a name too long for the store cannot be an option anyway.
void splitArgument(const char* text, Argument* argument)
{
    argument->name = text;
    argument->value = nullptr;
    const char* equals = std::strchr(text, '=');
    if (equals == nullptr || std::strncmp(text, "--", 2) != 0) return;
    const size_t length = static_cast<size_t>(equals - text);
    if (length >= sizeof argument->nameStore) return;
    std::memcpy(argument->nameStore, text, length);
    argument->nameStore[length] = '\0';
    argument->name = argument->nameStore;
    argument->value = equals + 1;
}

const OptionRow* findRow(const char* name)
{
    for (int32_t i = 0; i < optionRowCount; ++i) {
        const OptionRow& row = optionRows[i];
        if (std::strcmp(name, row.name) == 0 || (row.alias != nullptr && std::strcmp(name, row.alias) == 0))
            return &row;
    }
    return nullptr;
}

// The picture's aspect from --aspect and --resolution: a size of 4:3 width names only the grid
// when --aspect is given; a wider size names its aspect too, and must agree with --aspect.
bool settleAspect(PlatformOptions* options)
{
    const bool widened = options->aspectNative || options->aspectAcross * 3 != options->aspectDown * 4;
    if (options->display == DisplayOffer::planarOnly && widened) {
        std::fprintf(stderr,
                     "glimmora: --aspect %s cannot be used with --display planar: the planar form is 4:3 only\n",
                     printableName(options->aspectText));
        std::fprintf(stderr, "Try 'glimmora --help' for the options.\n");
        return false;
    }
    const int32_t scale = options->resolutionScale;
    if (options->videoWidth != 0) {
        const int32_t below = scale - 1;
        int32_t belowWidth = 0;
        for (const PictureAspect& aspect : pictureAspects)
            if (static_cast<int64_t>(options->videoWidth) * aspect.down ==
                static_cast<int64_t>(options->videoHeight) * aspect.across)
                belowWidth = aspectWidth(aspect.across, aspect.down, below);
        if (options->videoFile == nullptr) {
            std::fprintf(stderr,
                         "glimmora: --resolution %s is not a grid of the show (240 x S lines, as wide as the aspect): "
                         "the nearest are %dx%d and %dx%d; a --video of that size is drawn at %dx%d and scaled\n",
                         printableName(options->resolutionText), below > 0 ? belowWidth : options->resolutionWidth,
                         below > 0 ? 240 * below : options->resolutionHeight, options->resolutionWidth,
                         options->resolutionHeight, options->resolutionWidth, options->resolutionHeight);
            std::fprintf(stderr, "Try 'glimmora --help' for the options.\n");
            return false;
        }
        std::fprintf(stderr,
                     "glimmora: %s is not a grid of the show: the video is drawn at %dx%d (S = %d) and its "
                     "pictures scaled to %s\n",
                     printableName(options->resolutionText), options->resolutionWidth, options->resolutionHeight, scale,
                     printableName(options->resolutionText));
    }
    const int32_t width = options->resolutionWidth;
    if (width == 0 || width == aspectWidth(4, 3, scale)) return true;
    const PictureAspect* named = nullptr;
    for (const PictureAspect& aspect : pictureAspects)
        if (width == aspectWidth(aspect.across, aspect.down, scale)) named = &aspect;
    if (options->display == DisplayOffer::planarOnly) {
        std::fprintf(stderr,
                     "glimmora: --resolution %s cannot be used with --display planar: the planar form is "
                     "4:3 only\n",
                     printableName(options->resolutionText));
        std::fprintf(stderr, "Try 'glimmora --help' for the options.\n");
        return false;
    }
    if (options->aspectGiven && !options->aspectNative &&
        (named->across != options->aspectAcross || named->down != options->aspectDown)) {
        std::fprintf(stderr, "glimmora: --resolution %s is a %s picture, not %s: at %d lines --aspect %s is %dx%d\n",
                     printableName(options->resolutionText), named->name, printableName(options->aspectText),
                     240 * scale, printableName(options->aspectText),
                     aspectWidth(options->aspectAcross, options->aspectDown, scale), 240 * scale);
        std::fprintf(stderr, "Try 'glimmora --help' for the options.\n");
        return false;
    }
    if (!options->aspectNative) {
        options->aspectAcross = named->across;
        options->aspectDown = named->down;
    }
    return true;
}

bool parseArguments(int argc, char** argv, PlatformOptions* options, bool* showHelp)
{
    const char* steppedOnlyOption = nullptr;
    for (int i = 1; i < argc; ++i) {
        Argument argument;
        splitArgument(argv[i], &argument);
        const char* name = argument.name;
        const OptionRow* row = findRow(name);
        if (row == nullptr && name[0] == '-') return fail(name, "is not an option of glimmora", nullptr);
        if (row == nullptr) return fail(name, "is not an option: glimmora takes no other arguments", nullptr);
        if (row->apply == nullptr) {  // --help: nothing after it is read
            *showHelp = true;
            return true;
        }
        // The value: after "=", or the next argument; an optional one is never an option.
        const char* value = argument.value;
        if (row->takes == OptionValue::none && value != nullptr) return fail(name, "takes no value", value);
        if (row->takes == OptionValue::required && value == nullptr && i + 1 < argc) value = argv[++i];
        if (row->takes == OptionValue::optional && value == nullptr && i + 1 < argc &&
            std::strncmp(argv[i + 1], "--", 2) != 0)
            value = argv[++i];
        const char* problem = row->apply(value, options);
        if (problem != nullptr) return fail(name, problem, value);
        if (row->steppedOnly) steppedOnlyOption = row->name;
    }
    if (options->display == DisplayOffer::planarOnly && (options->resolutionScale != 1 || options->resolutionNative)) {
        std::fprintf(stderr,
                     "glimmora: --resolution %s cannot be used with --display planar: the planar form is "
                     "320 x 200 only\n",
                     printableName(options->resolutionText));
        std::fprintf(stderr, "Try 'glimmora --help' for the options.\n");
        return false;
    }
    if (!settleAspect(options)) return false;
    if (steppedOnlyOption != nullptr && !options->stepped)
        return fail(steppedOnlyOption, "only applies to a stepped run (--capture, --stats or --video)", nullptr);
    return true;
}

// 0 once what was printed has reached standard output, else a message and the failure's code
// (without the message when the pipe's reader has gone: it wanted no more).
int flushStandardOutput(const char* what)
{
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
    if (errno == EPIPE) return outputFailure;
    std::fprintf(stderr, "glimmora: cannot write %s: %s\n", what, std::strerror(errno != 0 ? errno : EIO));
    return outputFailure;
}

// The names of the sound devices, for --list-audio-devices and to check --audio-device.
struct DeviceNames {
    char names[32][128];
    int32_t count = 0;
};

void noteDeviceName(const char* name, void* context)
{
    DeviceNames* list = static_cast<DeviceNames*>(context);
    if (list->count == 32) return;
    std::snprintf(list->names[list->count++], sizeof list->names[0], "%s", name);
}

// --list-audio-devices: the names on standard output, 0; none is no failure (one line says why).
int listAudioDevices()
{
    static DeviceNames list;
    char problem[256] = "";
    const bool listed = audioDeviceNames(noteDeviceName, &list, problem, sizeof problem);
    errno = 0;
    for (int32_t i = 0; i < list.count; ++i) std::printf("%s\n", list.names[i]);
    if (!listed)
        std::fprintf(stderr, "glimmora: no sound devices to list (%s)\n", problem);
    else if (list.count == 0)
        std::fprintf(stderr, "glimmora: the sound driver names no output devices; the default one is used\n");
    return flushStandardOutput("the sound devices");
}

// --audio-device in a run in a window: a name SDL knows, else a bad option (nothing has run yet).
bool audioDeviceKnown(const char* wanted)
{
    static DeviceNames list;
    char problem[256] = "";
    if (!audioDeviceNames(noteDeviceName, &list, problem, sizeof problem)) {
        std::fprintf(stderr, "glimmora: --audio-device %s: no sound devices here (%s)\n", printableName(wanted),
                     problem);
        return false;
    }
    for (int32_t i = 0; i < list.count; ++i)
        if (std::strcmp(list.names[i], wanted) == 0) return true;
    std::fprintf(stderr, "glimmora: --audio-device %s is not a sound device here; they are:\n", printableName(wanted));
    for (int32_t i = 0; i < list.count; ++i) std::fprintf(stderr, "  %s\n", printableName(list.names[i]));
    if (list.count == 0) std::fprintf(stderr, "  (none: the sound driver names no devices)\n");
    return false;
}
}  // namespace

int32_t platformShowScale() { return platformOptions.resolutionScale; }

int32_t platformShowWidth()
{
    return aspectWidth(platformOptions.aspectAcross, platformOptions.aspectDown, platformOptions.resolutionScale);
}

bool parsePlatformOptions(int argc, char** argv, PlatformOptions* options, bool* showHelp)
{
    *options = PlatformOptions{};
    *showHelp = false;
    return parseArguments(argc, argv, options, showHelp);
}

bool readPlatformOptions(int argc, char** argv, int* exitCode)
{
    bool showHelp = false;
    if (!parsePlatformOptions(argc, argv, &platformOptions, &showHelp)) {
        *exitCode = badUsage;
        return false;
    }
    if (showHelp) {
        errno = 0;
        writeHelpText(stdout);
        *exitCode = flushStandardOutput("the help text");
        return false;
    }
    if (platformOptions.showVersion) {
        errno = 0;
        std::printf("glimmora %s\n", glimmoraVersion);
        *exitCode = flushStandardOutput("the version");
        return false;
    }
    if (platformOptions.listAudioDevices) {
        *exitCode = listAudioDevices();
        return false;
    }
    if (platformOptions.audioDevice != nullptr && !platformOptions.stepped &&
        !audioDeviceKnown(platformOptions.audioDevice)) {
        std::fprintf(stderr, "Try 'glimmora --list-audio-devices' for their names.\n");
        *exitCode = badUsage;
        return false;
    }
    return true;
}
