// Temporary files beside an output, under names no other file can have: made by mkstemps in the
// output's own folder (so a rename stays in one file system), hidden, and never a user's file.
#pragma once
#include <cstddef>

// Creates DIR/.glimmora-STEM-XXXXXX.EXTENSION (DIR: the folder of target, "." for a bare name)
// empty, with the permissions fopen would give it, and writes its name into out. False (errno
// says why) when it cannot be made or the name does not fit.
bool makeTemporaryBeside(const char* target, const char* stem, const char* extension, char* out, size_t size);
