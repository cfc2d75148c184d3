// The generated C++ source holding the scene blobs.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "scene_description.h"

struct NamedBlob {
    std::string symbol;                // e.g. "sceneBlob1"
    std::string comment;               // one line saying what it is
    std::vector<std::string> summary;  // lines written above the bytes, so a diff reads
    std::vector<uint8_t> bytes;
};

// The camera's key counts, then per object its name, vertex and face counts, texture slot and key
// counts, then per light its glow size and position keys.
std::vector<std::string> sceneSummary(const SceneDesign& scene);
std::string sceneSource(const std::vector<NamedBlob>& blobs);
