// Where the music module comes from: --module, else the current directory, else the installed one.
#pragma once
#include <cstddef>

// The path to open for the module the show asks for by its bare name: --module FILE when given;
// else the name itself when it exists in the current directory; else the installed copy,
// <prefix>/share/glimmora/NAME for a program in <prefix>/bin (found from /proc/self/exe, so a
// moved install still finds its own); else the bare name, so that opening it fails as before.
const char* findModule(const char* name, const char* moduleOption, char* buffer, size_t bufferSize);
