// Parts that follow a chord progression: pads, bass lines and arpeggios.
#pragma once

#include "harmony.h"
#include "score.h"

#include <string_view>

// Pad chords on three channels from `firstChannel`, one chord every `rowsPerChord` rows. When the
// voicing is still sounding (`state` valid), the voices glide to the next chord by tone portamento
// instead of starting again, so a pad never restarts its attack within a phrase.
void playPads(Score& score, int firstChannel, int row, std::string_view progression, int rowsPerChord, int volume,
              PadVoicing& state);
void releasePads(Score& score, int firstChannel, int row, PadVoicing& state);

// A bass line: `pattern` gives one symbol per row and repeats within each chord. 'R' root, 'O' its
// octave, 'F' fifth, 'T' third (lower case: the same, softer), '-' hold, '.' release.
void playBass(Score& score, int channel, int row, std::string_view progression, int rowsPerChord,
              std::string_view pattern, int volume);

// An arpeggio of chord tones (digits index `stackedTone` from `lowest`), one every `stepRows` rows;
// the step sequence runs on across chord changes, and the volume moves from `fromVolume` to `toVolume`.
void playArpeggio(Score& score, int channel, int row, std::string_view progression, int rowsPerChord,
                  std::string_view steps, int stepRows, int lowest, int instrument, int fromVolume, int toVolume);
