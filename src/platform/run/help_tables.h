// The tables the program's documentation comes from: the options (which the parser also reads),
// the keys and mouse actions of the window, and the exit codes. `--help` prints all three; the
// option block of docs/options.md and the man page are made from that text, so none can drift apart.
#pragma once
#include <cstdint>
#include <cstdio>

#include "platform/run/option_table.h"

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
