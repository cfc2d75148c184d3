// Chords by name ("Am", "F#", "Esus4", "Bmadd9") and the voicings the accompaniment plays of them.
#pragma once

#include <array>
#include <string_view>
#include <vector>

struct Chord {
    int root = 0;                // pitch class, 0 = C
    std::vector<int> intervals;  // semitones above the root, first 0
};

Chord chordOf(std::string_view name);
std::vector<Chord> progressionOf(std::string_view names);  // space-separated chord names

// The chord's root as the lowest note at or above `lowest`.
int rootAtOrAbove(const Chord& chord, int lowest);

// Tone `index` of the chord stacked upward from its root at or above `lowest`: 0 root, 1 third,
// 2 fifth (of a triad), 3 the root an octave up, and so on.
int stackedTone(const Chord& chord, int index, int lowest);

// Three voices within [low, high]; each new chord moves the voices as little as possible.
struct PadVoicing {
    std::array<int, 3> notes{};
    bool valid = false;
};
PadVoicing voiceLead(const Chord& chord, const PadVoicing& previous, int low, int high);
