// The options as one table, which the parser, `--help`, docs/options.md's option block and the man
// page all come from.
#pragma once
#include <cstdint>

struct PlatformOptions;

enum class OptionGroup { music, display, stepped, drawing, program };
enum class OptionValue { none, required, optional };

struct OptionRow {
    const char* name;   // "--scale"
    const char* alias;  // another spelling ("-h"), or null
    const char* value;  // the value's name in the help ("N", "[DIR]"), null for a flag
    OptionValue takes;
    OptionGroup group;
    bool steppedOnly;  // refused unless the run is stepped (--capture, --stats or --video)
    const char* help;  // one paragraph, wrapped when printed
    // Reads the value (null for a flag) into *options: null when it fits, else what it needs
    // ("needs a whole number from 1 to 16").
    const char* (*apply)(const char* value, PlatformOptions* options);
};

extern const OptionRow optionRows[];
extern const int32_t optionRowCount;

// The rows of a pattern: the range of --from's row. Its position runs up to the show's end
// position (platformShowEnd), which the show gives before the options are read.
constexpr int32_t rowsPerPattern = 64;

// "WxH" with W = 320 S and H = 240 S for a whole S from 1 to 12: S, else 0.
int32_t resolutionScaleOf(const char* text);
// The largest S (1 to 12) whose S x 320 x 240 picture fits width x height; 0 if not even S = 1.
int32_t largestScaleWithin(int32_t width, int32_t height);
// The same for a picture of aspect across:down (aspectWidth(across, down, S) x 240 S).
int32_t largestScaleWithin(int32_t width, int32_t height, int32_t across, int32_t down);

// The aspects the show is drawn at, 4:3 first.
struct PictureAspect {
    int32_t across, down;
    const char* name;
};
extern const PictureAspect pictureAspects[3];
// "4:3", "16:10" or "16:9": the aspect, else null.
const PictureAspect* aspectNamed(const char* text);
// The aspect of the three nearest a display of width x height.
const PictureAspect& aspectNearest(int32_t width, int32_t height);
// "WxH" as two whole numbers: false if it is not.
bool parseSize(const char* text, int32_t* width, int32_t* height);
