/*
 * Parses chord names into a root pitch class and intervals, then turns those into XM notes, either
 * stacked upward from the root or as three voices chosen to lie near the previous voicing. Notes
 * count from 1, hence the (note - 1) % 12 wherever a note meets a pitch class. A malformed name,
 * or a range that holds no voicing, ends the program through scoreError.
 */
#include "harmony.h"

#include "score.h"

#include <algorithm>
#include <cstdlib>
#include <string>

Chord chordOf(std::string_view name)
{
    static const int semitoneOfLetter[7] = {9, 11, 0, 2, 4, 5, 7};
    if (name.empty() || name[0] < 'A' || name[0] > 'G') scoreError("bad chord", name);
    Chord c;
    c.root = semitoneOfLetter[name[0] - 'A'];
    size_t i = 1;
    if (i < name.size() && name[i] == '#') {
        c.root += 1;
        ++i;
    } else if (i < name.size() && name[i] == 'b') {
        // Adding 11 instead of subtracting 1 keeps the root from going negative before the % 12:
        // Cb becomes 0 + 11 = 11, the class of B.
        c.root += 11;
        ++i;
    }
    c.root %= 12;
    std::string_view quality = name.substr(i);
    if (quality.empty())
        c.intervals = {0, 4, 7};
    else if (quality == "m")
        c.intervals = {0, 3, 7};
    else if (quality == "sus4")
        c.intervals = {0, 5, 7};
    else if (quality == "sus2")
        c.intervals = {0, 2, 7};
    else if (quality == "7")
        c.intervals = {0, 4, 7, 10};
    else if (quality == "m7")
        c.intervals = {0, 3, 7, 10};
    else if (quality == "add9")
        c.intervals = {0, 4, 7, 14};
    else if (quality == "madd9")
        c.intervals = {0, 3, 7, 14};
    else
        scoreError("unknown chord quality", name);
    return c;
}

std::vector<Chord> progressionOf(std::string_view names)
{
    std::vector<Chord> out;
    size_t i = 0;
    while (i < names.size()) {
        while (i < names.size() && (names[i] == ' ' || names[i] == '|')) ++i;
        size_t start = i;
        while (i < names.size() && names[i] != ' ' && names[i] != '|') ++i;
        // Trailing separators leave an empty piece here, which chordOf would reject.
        if (i > start) out.push_back(chordOf(names.substr(start, i - start)));
    }
    return out;
}

// Climbs at most 11 semitones when lowest is 1 or more. For A (root 9) from 40 it stops at 46,
// since 45 % 12 = 9.
int rootAtOrAbove(const Chord& chord, int lowest)
{
    // XM note n has pitch class (n - 1) mod 12
    int note = lowest;
    while ((note - 1) % 12 != chord.root) ++note;
    return note;
}

int stackedTone(const Chord& chord, int index, int lowest)
{
    int n = (int)chord.intervals.size();
    // Tones above the octave (the ninth) fold into the stack in order of pitch.
    std::vector<int> within(chord.intervals);
    std::sort(within.begin(), within.end());
    // Each full pass through the n tones adds an octave: in a triad, index 4 gives 12 * (4 / 3) +
    // within[1], the third one octave up. The index must not be negative.
    return rootAtOrAbove(chord, lowest) + 12 * (index / n) + within[(size_t)(index % n)];
}

// Tries every placement of the three pitch classes in the range and keeps the cheapest.
PadVoicing voiceLead(const Chord& chord, const PadVoicing& previous, int low, int high)
{
    // Three pitch classes: a four-tone chord drops its fifth.
    std::vector<int> classes;
    for (size_t k = 0; k < chord.intervals.size(); ++k)
        if (!(chord.intervals.size() == 4 && k == 2)) classes.push_back((chord.root + chord.intervals[k]) % 12);

    PadVoicing best;
    int bestCost = 1 << 30;
    std::vector<int> options[3];
    for (int k = 0; k < 3; ++k)
        for (int note = low; note <= high; ++note)
            if ((note - 1) % 12 == classes[(size_t)k]) options[k].push_back(note);
    for (int a : options[0])
        for (int b : options[1])
            for (int c : options[2]) {
                std::array<int, 3> v{a, b, c};
                std::sort(v.begin(), v.end());
                if (v[0] == v[1] || v[1] == v[2] || v[2] - v[0] > 12) continue;
                // The cost is the total number of semitones moved, voices paired from low to high.
                // Scaling by 4 lets the inversion penalty of 2 decide only between equal
                // movements: 3 semitones to an inversion score 14, still less than 4 semitones to
                // root position at 16.
                int cost = 0;
                if (previous.valid)
                    for (int k = 0; k < 3; ++k) cost += std::abs(v[(size_t)k] - previous.notes[(size_t)k]);
                else
                    cost = std::abs(v[0] - low - 5);  // a first chord sits low in the range
                // Root position breaks ties.
                cost = cost * 4 + ((v[0] - 1) % 12 == chord.root ? 0 : 1) * 2;
                // The strict comparison keeps the first of equally cheap voicings, so the loop
                // order is part of the result.
                if (cost < bestCost) {
                    bestCost = cost;
                    best.notes = v;
                    best.valid = true;
                }
            }
    if (!best.valid) scoreError("no voicing in range", "pad");
    return best;
}
