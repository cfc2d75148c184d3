// Writes the test modules field by field in XM 1.04 layout.
#include "support/xm_fixture.h"

#include <cstdio>
#include <cstring>

namespace {
void putU8(std::vector<uint8_t>& out, uint32_t v) { out.push_back(static_cast<uint8_t>(v)); }
// Low byte first, as XM stores numbers: 0x0104 becomes 04 01.
void putU16(std::vector<uint8_t>& out, uint32_t v)
{
    putU8(out, v & 0xFF);
    putU8(out, v >> 8);
}
void putU32(std::vector<uint8_t>& out, uint32_t v)
{
    putU16(out, v & 0xFFFF);
    putU16(out, v >> 16);
}
// Fixed-width field: short text is padded with spaces, longer text is cut, and no terminator is
// written.
void putText(std::vector<uint8_t>& out, const char* text, size_t width)
{
    const size_t length = std::strlen(text);
    for (size_t i = 0; i < width; ++i) putU8(out, i < length ? static_cast<uint8_t>(text[i]) : ' ');
}

// Cells are written for two channels only; any other channel count gives an empty result, stored
// as a pattern with packed size 0.
std::vector<uint8_t> patternData(int32_t rows, int32_t channels, int32_t variant, bool jumps, int32_t jumpTo)
{
    std::vector<uint8_t> cells;
    for (int32_t row = 0; row < rows && channels == 2; ++row) {
        if (row % 2 == 0) {
            // In a packed cell the top bit marks the packing and the low bits say which fields
            // follow, so a flag must match the bytes after it; 0x80 alone is an empty cell.
            putU8(cells, 0x83);  // note and instrument
            // Notes stay within 37 to 60: row 2 of variant 1 gives 37 + 17 = 54.
            putU8(cells, 37 + (row * 5 + variant * 7) % 24);
            putU8(cells, 1);
        } else {
            putU8(cells, 0x80);
        }
        // The jump takes the second channel of the last row, ahead of any note due there.
        if (jumps && row == rows - 1) {
            putU8(cells, 0x98);  // effect Bxx
            putU8(cells, 0x0B);
            putU8(cells, static_cast<uint8_t>(jumpTo));
        } else if (row % 8 == 3) {
            putU8(cells, 0x87);  // note, instrument, volume
            putU8(cells, 25 + variant * 5);
            putU8(cells, 1);
            putU8(cells, 0x10 + 40);
        } else {
            putU8(cells, 0x80);
        }
    }
    return cells;
}

void putInstrument(std::vector<uint8_t>& out)
{
    const size_t start = out.size();
    // The size counts from this field itself, hence the zero padding up to start + 263.
    putU32(out, 263);
    putText(out, "saw", 22);
    putU8(out, 0);
    putU16(out, 1);  // one sample
    putU32(out, 40);
    while (out.size() < start + 263) putU8(out, 0);  // map, envelopes off, no vibrato, no fadeout

    constexpr int32_t points = 32;
    putU32(out, points);
    putU32(out, 0);
    putU32(out, points);  // forward loop over the whole sample
    putU8(out, 48);       // volume
    putU8(out, 0);        // finetune
    putU8(out, 1);        // forward loop, 8-bit
    putU8(out, 128);      // panning
    putU8(out, 0);        // relative note
    putU8(out, 0);
    putText(out, "saw", 22);
    int8_t previous = 0;
    for (int32_t i = 0; i < points; ++i) {
        // Rises from -96 to 90 in steps of 6, within 8 bits.
        const int8_t value = static_cast<int8_t>(i * 6 - 96);
        // Samples are stored as differences: first -96, then 6 each time.
        putU8(out, static_cast<uint8_t>(value - previous));
        previous = value;
    }
}
}  // namespace

std::vector<uint8_t> buildTestModule(const TestModuleShape& shape)
{
    const bool jumps = shape.jumpAtOrder >= 0;
    // The third pattern exists only to carry the jump.
    const int32_t patterns = jumps ? 3 : 2;
    std::vector<uint8_t> out;
    putText(out, "Extended Module: ", 17);
    putText(out, "test module", 20);
    putU8(out, 0x1A);
    putText(out, "glimmora tests", 20);
    putU16(out, 0x0104);
    // Counted from this field: 4 bytes, eight 16-bit values and the 256-entry order table.
    putU32(out, 276);
    putU16(out, static_cast<uint32_t>(shape.orders));
    putU16(out, 0);  // restart position
    putU16(out, static_cast<uint32_t>(shape.channels));
    putU16(out, static_cast<uint32_t>(patterns));
    putU16(out, 1);  // instruments
    putU16(out, 1);  // linear frequencies
    putU16(out, 6);
    putU16(out, 150);
    for (int32_t order = 0; order < 256; ++order) {
        uint32_t pattern = 0;
        if (order < shape.orders) pattern = order == shape.jumpAtOrder ? 2 : static_cast<uint32_t>(order % 2);
        // Applied last, so it overrides even the jump order; 200 is beyond the patterns stored.
        if (order < shape.missingPatternOrders) pattern = 200;
        putU8(out, pattern);
    }
    for (int32_t pattern = 0; pattern < patterns; ++pattern) {
        const std::vector<uint8_t> cells = patternData(shape.rows, shape.channels, pattern, pattern == 2, shape.jumpTo);
        // Pattern header length: 4 + 1 + 2 + 2 bytes.
        putU32(out, 9);
        putU8(out, 0);
        putU16(out, static_cast<uint32_t>(shape.rows));
        putU16(out, static_cast<uint32_t>(cells.size()));
        out.insert(out.end(), cells.begin(), cells.end());
    }
    putInstrument(out);
    return out;
}

void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    // A file that cannot be opened is skipped silently; empty input still creates an empty file.
    if (file == nullptr) return;
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}
