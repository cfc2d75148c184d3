// Writes the generated C++ source that embeds the pictures.
#pragma once
#include <cstdint>
#include <vector>

struct EmbeddedArray {
    const char* name;
    const char* description;
    std::vector<uint8_t> bytes;
};

// Returns false (after a message) when the file cannot be written.
// withSizes also writes `const uint32_t NAMESize` after each array.
bool writeEmbeddedSource(const char* path, const std::vector<EmbeddedArray>& arrays, bool withSizes = false);
