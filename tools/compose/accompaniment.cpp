/*
 * Writes the backing parts of a tune into a Score: held pads, bass and arpeggio. Each playing
 * function turns a progression text into chords and gives every chord rowsPerChord rows, starting
 * at the given row. The pads use three neighbouring channels and carry their voicing in a
 * PadVoicing from one call to the next, until releasePads ends it.
 */
#include "accompaniment.h"

#include "instruments.h"

#include <string>
#include <vector>

void playPads(Score& score, int firstChannel, int row, std::string_view progression, int rowsPerChord, int volume,
              PadVoicing& state)
{
    const int low = pitchOf("D3");
    const int high = pitchOf("G4");
    for (const Chord& chord : progressionOf(progression)) {
        PadVoicing next = voiceLead(chord, state, low, high);
        for (int k = 0; k < 3; ++k) {
            int channel = firstChannel + k;
            int note = next.notes[(size_t)k];
            // With no valid voicing the three notes are struck. Otherwise the voices are already
            // sounding: a changed note slides to its new pitch by tone portamento, and an
            // unchanged one only has its volume set.
            if (!state.valid) {
                playNote(score, channel, row, note, insPad, volume);
            } else {
                if (note != state.notes[(size_t)k]) {
                    xm::Cell& c = cellAt(score, channel, row);
                    c.note = (uint8_t)note;
                    setEffect(score, channel, row, xm::fxTonePortamento, 0x0C);
                }
                setVolume(score, channel, row, volume);
            }
        }
        // Replaced only after all three voices are written, since each compares itself with the
        // previous chord.
        state = next;
        row += rowsPerChord;
    }
}

void releasePads(Score& score, int firstChannel, int row, PadVoicing& state)
{
    for (int k = 0; k < 3; ++k) releaseNote(score, firstChannel + k, row);
    // The next playPads then strikes its first chord instead of sliding from released notes.
    state.valid = false;
}

void playBass(Score& score, int channel, int row, std::string_view progression, int rowsPerChord,
              std::string_view pattern, int volume)
{
    // The pattern's length is a divisor below, so it must not be zero.
    if (pattern.empty()) scoreError("empty bass pattern", progression);
    const int lowest = pitchOf("A1");
    for (const Chord& chord : progressionOf(progression)) {
        int root = rootAtOrAbove(chord, lowest);
        // The third follows the chord's own interval, while the fifth below is a fixed seven
        // semitones.
        int third = root + chord.intervals[1];
        for (int k = 0; k < rowsPerChord; ++k) {
            // The pattern restarts with every chord: eight symbols play twice over 16 rows, and
            // only the first six are heard over 6.
            char symbol = pattern[(size_t)k % pattern.size()];
            int note = 0;
            int v = volume;
            switch (symbol) {
                // Lower case plays the same note at five eighths of the volume, so 64 becomes 40.
                case 'r': v = volume * 5 / 8; [[fallthrough]];
                case 'R': note = root; break;
                case 'o': v = volume * 5 / 8; [[fallthrough]];
                case 'O': note = root + 12; break;
                case 'f': v = volume * 5 / 8; [[fallthrough]];
                case 'F': note = root + 7; break;
                case 't': v = volume * 5 / 8; [[fallthrough]];
                case 'T': note = third; break;
                case '.': releaseNote(score, channel, row + k); break;
                case '-': break;
                default: scoreError("bad bass symbol", pattern);
            }
            // Zero means that nothing is struck: '.' has released the note and '-' lets it ring.
            if (note) playNote(score, channel, row + k, note, insBass, v);
        }
        row += rowsPerChord;
    }
}

void playArpeggio(Score& score, int channel, int row, std::string_view progression, int rowsPerChord,
                  std::string_view steps, int stepRows, int lowest, int instrument, int fromVolume, int toVolume)
{
    std::vector<int> indices;
    for (char ch : steps) {
        if (ch >= '0' && ch <= '9')
            indices.push_back(ch - '0');
        else if (ch != ' ')
            scoreError("bad arpeggio step", steps);
    }
    std::vector<Chord> chords = progressionOf(progression);
    int total = (int)chords.size() * rowsPerChord / stepRows;
    int step = 0;
    for (size_t c = 0; c < chords.size(); ++c) {
        for (int k = 0; k < rowsPerChord; k += stepRows, ++step) {
            // A straight ramp over the whole progression. Four chords of 16 rows with stepRows 2
            // make 32 steps, and step 31 lands exactly on toVolume. A single step takes
            // fromVolume, which avoids dividing by zero.
            int volume = total > 1 ? fromVolume + (toVolume - fromVolume) * step / (total - 1) : fromVolume;
            // The step count runs on across chords, so unlike the bass pattern the figure does not
            // restart at a chord change.
            int note = stackedTone(chords[c], indices[(size_t)step % indices.size()], lowest);
            playNote(score, channel, row + (int)c * rowsPerChord + k, note, instrument, volume);
        }
    }
}
