// The records of an Extended Module (version 1.04) as this tool builds it: one sample per instrument.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace xm {

inline constexpr uint8_t keyOff = 97;

// Volume-column bytes that slide instead of setting: x per tick after the first, or x once a row.
inline constexpr uint8_t volSlideDown = 0x60, volSlideUp = 0x70, volFineDown = 0x80, volFineUp = 0x90;

// Effect numbers of the effect column.
enum Effect : uint8_t {
    fxArpeggio = 0x0,  // with a non-zero parameter
    fxPortamentoUp = 0x1,
    fxTonePortamento = 0x3,
    fxVibrato = 0x4,
    fxSetPanning = 0x8,
    fxSampleOffset = 0x9,
    fxVolumeSlide = 0xA,
    fxExtended = 0xE,  // Exy: x the command (D: note delay of y ticks)
    fxGlobalVolume = 16,  // Gxx
};

struct Cell {
    uint8_t note = 0;  // 1..96 = C-0..B-7, 97 = key off
    uint8_t instrument = 0;
    uint8_t volume = 0;  // volume column byte (0x10 + v sets volume v)
    uint8_t effect = 0;
    uint8_t param = 0;
    bool operator==(const Cell&) const = default;
};

struct Pattern {
    int rows = 64;
    std::vector<Cell> cells;  // rows x channels, row by row
    bool operator==(const Pattern&) const = default;
};

struct EnvelopePoint {
    uint16_t tick;
    uint16_t value;
};

struct Envelope {
    std::vector<EnvelopePoint> points;  // 2..12
    uint8_t sustain = 0;
    uint8_t loopStart = 0;
    uint8_t loopEnd = 0;
    bool on = false;
    bool sustainOn = false;
    bool loopOn = false;
};

struct Sample {
    std::vector<int16_t> data;  // 8-bit samples use -128..127
    bool sixteenBit = true;
    uint32_t loopStart = 0;   // in sample points
    uint32_t loopLength = 0;  // in sample points, 0 = no loop
    bool pingPong = false;
    uint8_t volume = 64;
    int8_t finetune = 0;
    uint8_t panning = 128;
    int8_t relativeNote = 0;
};

struct Instrument {
    std::string name;
    Sample sample;
    Envelope volumeEnvelope;
    Envelope panningEnvelope;
    uint8_t vibratoType = 0;
    uint8_t vibratoSweep = 0;
    uint8_t vibratoDepth = 0;
    uint8_t vibratoRate = 0;
    uint16_t fadeout = 0;
};

struct Module {
    std::string name;
    std::string trackerName;
    int channels = 16;
    int speed = 6;
    int bpm = 150;
    int restart = 0;
    std::vector<uint8_t> orders;
    std::vector<Pattern> patterns;
    std::vector<Instrument> instruments;
};

// The file image of a module. Fields are written exactly as given; the caller keeps them in range.
std::vector<uint8_t> encodeModule(const Module& module);

}  // namespace xm
