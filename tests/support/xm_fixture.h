// Small XM modules written by the tests themselves: a looping saw-tooth instrument playing a
// short figure, speed 6 at 150 BPM (one player tick = 735 samples).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct TestModuleShape {
    int32_t orders = 29;
    int32_t rows = 64;
    int32_t jumpAtOrder = -1;  // this order ends with Bxx: on to order jumpTo
    int32_t jumpTo = 0;
    int32_t channels = 2;
    int32_t missingPatternOrders = 0;  // the first N orders name a pattern the file does not store
};

std::vector<uint8_t> buildTestModule(const TestModuleShape& shape);
void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes);
