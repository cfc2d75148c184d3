// The piece as one grid of cells (every row of every position, every channel) and the notation that
// fills it: lines of notes, drum patterns, rolls, echoes and volume ramps.
#pragma once

#include "xm_module.h"

#include <initializer_list>
#include <string_view>
#include <vector>

inline constexpr int rowsPerPattern = 64;
inline constexpr int rowsPerBeat = 4;
inline constexpr int rowsPerBar = 16;

struct Score {
    int channels = 0;
    int positions = 0;
    std::vector<int> channelPanning;  // 8xx written with every new note; -1 leaves the sample's own
    std::vector<xm::Cell> cells;      // absolute row by row, channels within a row
};

Score makeScore(int channels, int positions);

// Absolute row of a row of a song position.
constexpr int at(int position, int row) { return position * rowsPerPattern + row; }

// Stops the program with a message: the score is written by hand and a mistake in it must not pass.
[[noreturn]] void scoreError(const char* what, std::string_view detail);

xm::Cell& cellAt(Score& score, int channel, int row);

// "C-4"-style names without the dash: "C4", "F#5", "Bb3". C4 is note 49.
int pitchOf(std::string_view name);

void playNote(Score& score, int channel, int row, int note, int instrument, int volume);
void releaseNote(Score& score, int channel, int row);
void setVolume(Score& score, int channel, int row, int volume);
void setEffect(Score& score, int channel, int row, uint8_t effect, uint8_t param);
void clearRows(Score& score, int channel, int row, int rows);

struct Voice {
    int instrument = 0;
    int volume = 64;
    int transpose = 0;  // semitones
    int stretch = 1;    // every length is multiplied by this
};

// Plays a line of tokens from `row`: "E5:6" a note of 6 rows, "E5:6@40" the same at volume 40,
// "r:2" a rest (which releases a sounding note), "|" a bar line, checked to fall on a whole bar.
// Returns the row after the line.
int playLine(Score& score, int channel, int row, std::string_view line, const Voice& voice);

struct DrumHit {
    char symbol;
    int instrument;
    int note;
    int volume;
};

// One symbol per row; '.' or any symbol not in the kit is silence, spaces and '|' are ignored.
void playDrums(Score& score, int channel, int row, std::string_view pattern, std::initializer_list<DrumHit> kit);

// A hit every `every` rows for `rows` rows, its volume moving from `fromVolume` to `toVolume`.
void playRoll(Score& score, int channel, int row, int rows, int every, int instrument, int note, int fromVolume,
              int toVolume);

// Copies the notes and releases of one channel onto another, `delay` rows later at `percent` volume.
void echo(Score& score, int from, int to, int row, int rows, int delay, int percent);

// Gxx on every row, moving the global volume linearly from `from` (first row) to `to` (last row).
void rampGlobalVolume(Score& score, int channel, int row, int rows, int from, int to);

// One 64-row pattern per position, identical ones stored once; the order list names them.
void splitIntoPatterns(const Score& score, std::vector<xm::Pattern>& patterns, std::vector<uint8_t>& orders);
