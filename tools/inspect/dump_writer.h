// Writing the inspector's files into its output folder; the first failure is kept and reported.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct DumpFolder {
    std::string path;
    bool failed = false;
};

// Creates the folder if needed; false (after a message) when it cannot be made.
bool openDumpFolder(const char* path, DumpFolder* folder);
void dumpBytes(DumpFolder* folder, const char* name, const uint8_t* bytes, size_t count);
// 16- and 32-bit values, little-endian whatever the host.
void dumpWords16(DumpFolder* folder, const char* name, const uint16_t* values, size_t count);
void dumpWords32(DumpFolder* folder, const char* name, const uint32_t* values, size_t count);
void dumpText(DumpFolder* folder, const char* name, const std::string& text);
// A 0x00RRGGBB picture as an 8-bit RGB PNG.
void dumpPng(DumpFolder* folder, const char* name, const uint32_t* pixels, int width, int height);
