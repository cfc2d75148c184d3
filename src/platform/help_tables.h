// The tables the program's documentation comes from: the options (which the parser also reads),
// the keys and mouse actions of the window, and the exit codes. `--help` prints all three; the
// README's option block and the man page are made from that text, so none can drift apart.
#pragma once
#include <cstdint>
#include <cstdio>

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

// What a key or a mouse action of the window does; the window binds its keys to these.
enum class ViewerAction {
    quit,
    pause,
    fullscreen,
    mute,
    volumeUp,
    volumeDown,
    nextPosition,
    previousPosition,
    toStart,
    toEnd,
    showPosition,
    screenshot,
    mouse,
};

struct KeyRow {
    const char* keys;  // as the help names them: "q, Escape"
    ViewerAction action;
    const char* help;
};

extern const KeyRow keyRows[];
extern const int32_t keyRowCount;

struct ExitCodeRow {
    const char* codes;  // "0", or "130, 143"
    const char* help;
};

extern const ExitCodeRow exitCodeRows[];
extern const int32_t exitCodeRowCount;

// The whole `--help` text.
void writeHelpText(FILE* out);
