// Reading the program's options from the command line (the record itself: machine/platform_options.h).
#pragma once
#include <cstdint>

#include "platform/machine/platform_options.h"
#include "platform/run/option_table.h"

// Reads the command line into platformOptions; prints the help or the version when asked. False
// when the show is not to run, with *exitCode set (0 after --help or --version, 2 on a bad
// option, whose message is printed).
bool readPlatformOptions(int argc, char** argv, int* exitCode);

// Reads the command line into *options (from the defaults). False on a bad option, after a
// message on stderr naming it; *showHelp when --help was asked for (--version sets
// options->showVersion).
bool parsePlatformOptions(int argc, char** argv, PlatformOptions* options, bool* showHelp);
