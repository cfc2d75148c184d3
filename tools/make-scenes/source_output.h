// The generated C++ source holding the scene blobs.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct NamedBlob {
    std::string symbol;     // e.g. "sceneBlob1"
    std::string comment;    // one line saying what it is
    std::vector<uint8_t> bytes;
};

std::string sceneSource(const std::vector<NamedBlob>& blobs);
