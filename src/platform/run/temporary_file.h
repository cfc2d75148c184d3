// Temporary files beside an output, under names no other file can have: made by mkstemps in the
// output's own folder (so a rename stays in one file system), hidden, and never a user's file.
#pragma once
#include <cstddef>
#include <cstdio>

// Creates DIR/.glimmora-STEM-XXXXXX.EXTENSION (DIR: the folder of target, "." for a bare name)
// empty, with the permissions fopen would give it, and writes its name into out. False (errno
// says why) when it cannot be made or the name does not fit.
bool makeTemporaryBeside(const char* target, const char* stem, const char* extension, char* out, size_t size);
// Opens PATH for writing as a new, empty file (fopen's MODE, "w" or "wb"): made beside it and
// renamed over it at once, so that a symbolic link (or a second hard link) of that name is
// replaced, never written through, and its target stays as it was. Null (errno says why) when the
// file cannot be made or PATH is a directory.
FILE* openReplacing(const char* path, const char* mode);
