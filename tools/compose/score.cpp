/*
 * Fills one grid of cells, addressed by channel and absolute row, from text notation and small
 * generators, then cuts it into patterns. The writers reach cells through cellAt, so a position
 * outside the score ends the program instead of corrupting memory. They share the grid and later
 * writes replace earlier ones, so call order matters: echo copies only what its source channel
 * already holds, and splitIntoPatterns must come last.
 */
#include "score.h"

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>

Score makeScore(int channels, int positions)
{
    Score s;
    s.channels = channels;
    s.positions = positions;
    s.channelPanning.assign(channels, -1);
    s.cells.assign((size_t)channels * positions * rowsPerPattern, xm::Cell{});
    return s;
}

void scoreError(const char* what, std::string_view detail)
{
    std::fprintf(stderr, "compose: %s: %.*s\n", what, (int)detail.size(), detail.data());
    std::exit(1);
}

xm::Cell& cellAt(Score& score, int channel, int row)
{
    if (channel < 0 || channel >= score.channels || row < 0 || row >= score.positions * rowsPerPattern)
        scoreError("cell outside the score", "channel " + std::to_string(channel) + " row " + std::to_string(row));
    // Channels lie side by side within a row: with 8 channels, channel 2 of row 3 is cell 26.
    return score.cells[(size_t)row * score.channels + channel];
}

int pitchOf(std::string_view name)
{
    static const int semitoneOfLetter[7] = {9, 11, 0, 2, 4, 5, 7};  // A..G
    if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') scoreError("bad pitch", name);
    int semitone = semitoneOfLetter[name[0] - 'A'];
    size_t i = 1;
    if (name[i] == '#') {
        ++semitone;
        ++i;
    } else if (name[i] == 'b') {
        // May reach -1, which carries into the octave below: Cb4 becomes 48 - 1 + 1 = 48, the same
        // note as B3.
        --semitone;
        ++i;
    }
    // Exactly one octave digit must remain. The length test comes first, so "C#" fails before
    // name[2] is read.
    if (i + 1 != name.size() || name[i] < '0' || name[i] > '7') scoreError("bad pitch", name);
    int note = (name[i] - '0') * 12 + semitone + 1;
    // B7 is the highest note, 96; Cb0 works out to 0 and is refused here.
    if (note < 1 || note > 96) scoreError("pitch out of range", name);
    return note;
}

void playNote(Score& score, int channel, int row, int note, int instrument, int volume)
{
    if (note < 1 || note > 96 || volume < 0 || volume > 64)
        scoreError("note or volume out of range", std::to_string(note) + " " + std::to_string(volume));
    xm::Cell& c = cellAt(score, channel, row);
    c.note = (uint8_t)note;
    c.instrument = (uint8_t)instrument;
    // In the XM volume column, 0x10 to 0x50 set the volume to 0 to 64.
    c.volume = (uint8_t)(0x10 + volume);
    int pan = score.channelPanning[channel];
    // Panning has to share the single effect column, so it yields to an effect already in the
    // cell. A setEffect made afterwards replaces it.
    if (instrument && pan >= 0 && c.effect == 0 && c.param == 0) {
        c.effect = xm::fxSetPanning;
        c.param = (uint8_t)pan;
    }
}

void releaseNote(Score& score, int channel, int row)
{
    xm::Cell& c = cellAt(score, channel, row);
    // Wipes volume and effect too, so an effect meant for this row must be set after the release.
    c = xm::Cell{};
    c.note = xm::keyOff;
}

void setVolume(Score& score, int channel, int row, int volume)
{
    if (volume < 0 || volume > 64) scoreError("volume out of range", std::to_string(volume));
    cellAt(score, channel, row).volume = (uint8_t)(0x10 + volume);
}

void setEffect(Score& score, int channel, int row, uint8_t effect, uint8_t param)
{
    xm::Cell& c = cellAt(score, channel, row);
    c.effect = effect;
    c.param = param;
}

void clearRows(Score& score, int channel, int row, int rows)
{
    for (int r = row; r < row + rows; ++r) cellAt(score, channel, r) = xm::Cell{};
}

namespace {

std::vector<std::string_view> tokens(std::string_view text)
{
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == ' ') ++i;
        size_t start = i;
        while (i < text.size() && text[i] != ' ') ++i;
        if (i > start) out.push_back(text.substr(start, i - start));
    }
    return out;
}

int number(std::string_view digits, std::string_view token)
{
    if (digits.empty()) scoreError("missing number", token);
    int v = 0;
    for (char ch : digits) {
        if (ch < '0' || ch > '9') scoreError("bad number", token);
        v = v * 10 + (ch - '0');
    }
    return v;
}

}  // namespace

// Walks the tokens with row as the write position. The last note is left sounding at the end of
// the line.
int playLine(Score& score, int channel, int row, std::string_view line, const Voice& voice)
{
    int start = row;
    // Starts false even if an earlier line left a note ringing, so an opening rest does not stop
    // that note.
    bool sounding = false;
    for (std::string_view token : tokens(line)) {
        if (token == "|") {
            // Bars count from the start of the line, not of the pattern, and grow with the
            // stretch: at stretch 2 a bar line must fall every 32 rows.
            if ((row - start) % (rowsPerBar * voice.stretch) != 0) scoreError("bar line inside a bar", line);
            continue;
        }
        size_t colon = token.find(':');
        if (colon == std::string_view::npos) scoreError("token without length", token);
        std::string_view what = token.substr(0, colon);
        std::string_view rest = token.substr(colon + 1);
        int volume = voice.volume;
        size_t atSign = rest.find('@');
        if (atSign != std::string_view::npos) {
            // The volume is taken before rest is cut: "6@40" gives volume 40 and leaves "6" as the
            // length.
            volume = number(rest.substr(atSign + 1), token);
            rest = rest.substr(0, atSign);
        }
        int length = number(rest, token) * voice.stretch;
        if (what == "r") {
            // Only the first of several rests writes a key off; the others leave their cells
            // alone.
            if (sounding) releaseNote(score, channel, row);
            sounding = false;
        } else {
            playNote(score, channel, row, pitchOf(what) + voice.transpose, voice.instrument, volume);
            sounding = true;
        }
        row += length;
    }
    return row;
}

void playDrums(Score& score, int channel, int row, std::string_view pattern, std::initializer_list<DrumHit> kit)
{
    for (char symbol : pattern) {
        if (symbol == ' ' || symbol == '|') continue;
        // A symbol outside the kit leaves its cell untouched, so patterns can be layered on one
        // channel. If two hits share a symbol, the later one wins.
        for (const DrumHit& hit : kit)
            if (hit.symbol == symbol) playNote(score, channel, row, hit.note, hit.instrument, hit.volume);
        ++row;
    }
}

void playRoll(Score& score, int channel, int row, int rows, int every, int instrument, int note, int fromVolume,
              int toVolume)
{
    // Rounds up so that a partial last step still gets its hit: 16 rows with every = 3 give 6
    // hits, at offsets 0 to 15.
    int steps = (rows + every - 1) / every;
    for (int k = 0; k < steps; ++k) {
        // Multiplying before dividing keeps the integer steps even: 20 to 60 over 5 hits gives 20,
        // 30, 40, 50, 60. A single hit takes fromVolume and avoids dividing by zero.
        int volume = steps > 1 ? fromVolume + (toVolume - fromVolume) * k / (steps - 1) : fromVolume;
        playNote(score, channel, row + k * every, note, instrument, volume);
    }
}

void echo(Score& score, int from, int to, int row, int rows, int delay, int percent)
{
    int end = score.positions * rowsPerPattern;
    // Echoes that would land past the end of the score are dropped, since cellAt would stop the
    // program there.
    for (int r = row; r < row + rows && r + delay < end; ++r) {
        const xm::Cell source = cellAt(score, from, r);
        if (source.note == xm::keyOff) {
            releaseNote(score, to, r + delay);
        } else if (source.note) {
            // A volume column that holds no set-volume value counts as full, 64. The + 50 rounds
            // to nearest: 45 at 50 percent becomes 23. Effects are not copied; playNote applies
            // the target channel's own panning.
            int volume = source.volume >= 0x10 && source.volume <= 0x50 ? source.volume - 0x10 : 64;
            playNote(score, to, r + delay, source.note, source.instrument, (volume * percent + 50) / 100);
        }
    }
}

void rampGlobalVolume(Score& score, int channel, int row, int rows, int from, int to)
{
    for (int k = 0; k < rows; ++k) {
        // Dividing by rows - 1 makes the last row land exactly on the target: 64 to 0 over 5 rows
        // gives 64, 48, 32, 16, 0.
        double v = rows > 1 ? from + (double)(to - from) * k / (rows - 1) : from;
        // Replaces any effect in these cells, including the panning playNote wrote.
        setEffect(score, channel, row + k, xm::fxGlobalVolume, (uint8_t)std::floor(v + 0.5));
    }
}

void splitIntoPatterns(const Score& score, std::vector<xm::Pattern>& patterns, std::vector<uint8_t>& orders)
{
    patterns.clear();
    orders.clear();
    size_t perPattern = (size_t)rowsPerPattern * score.channels;
    for (int p = 0; p < score.positions; ++p) {
        xm::Pattern pattern;
        pattern.rows = rowsPerPattern;
        auto first = score.cells.begin() + (std::ptrdiff_t)(p * perPattern);
        pattern.cells.assign(first, first + (std::ptrdiff_t)perPattern);
        // Searches the patterns stored so far; if none matches, index equals their count, which is
        // where the new one goes. Positions A A B A give the orders 0 0 1 0.
        size_t index = 0;
        while (index < patterns.size() && !(patterns[index] == pattern)) ++index;
        if (index == patterns.size()) patterns.push_back(std::move(pattern));
        // Orders are single bytes, so at most 256 distinct patterns can be named.
        orders.push_back((uint8_t)index);
    }
}
