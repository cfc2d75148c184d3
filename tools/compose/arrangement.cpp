// The piece. A minor for the opening and the flight, D minor for the interference groove, B minor
// for the finale. Two themes: the main theme (dotted 3+3+2 rhythm; its head, the hook, first heard
// softly on the lead at position 1, then slowed down on the bell at the credits, in full from
// position 10, a tone up at the climax and on the bell in the coda) and the finale theme (long
// notes, from 19), which return together at the climax (24-25). The dynamics: the piece plays at
// a global volume below full up to the build of 23, breaks down at 22 and rises for the climax.
#include "arrangement.h"

#include "accompaniment.h"
#include "instruments.h"
#include "score.h"

#include <string>

namespace {

enum Channel : int {
    chKick,
    chSnare,
    chHats,
    chCrash,
    chBass,
    chPad,  // and the two channels after it
    chLead = chPad + 3,
    chLeadEcho,
    chArp,
    chEcho,  // echo of the arpeggio or of the bell
    chBell,
    chFx,  // hits, swells, risers
    chCounter,
    chControl,  // global volume
    channelCount,
};

constexpr int drumNote = 49;  // drums play at their own rate on C-4

// The main theme in A minor: phrase one over Am F C G, phrase two over Am F G Am.
constexpr const char* mainOne =
    "A5:3 G5:3 E5:2 D5:2 E5:6 | C5:3 D5:3 E5:2 F5:4 E5:2 D5:2 | E5:3 D5:3 C5:2 G4:8 | B4:3 D5:3 E5:2 G5:8";
constexpr const char* mainTwo =
    "A5:3 G5:3 E5:2 D5:2 E5:6 | C5:3 D5:3 E5:2 A5:4 G5:4 | G5:3 F5:3 E5:2 D5:4 E5:2 D5:2 | C5:3 B4:3 A4:8 r:2";
// Its second phrase the second time: resolving longer.
constexpr const char* mainTwoAgain =
    "A5:3 G5:3 E5:2 D5:2 E5:6 | C5:3 D5:3 E5:2 A5:4 G5:4 | G5:3 F5:3 E5:2 D5:4 E5:2 D5:2 | C5:3 B4:3 A4:10";

// The finale theme in B minor: over Bm G D A, then Bm G Em F#.
constexpr const char* finaleOne = "B4:4 D5:4 F#5:8 | G5:6 F#5:2 E5:4 D5:4 | F#5:8 A5:4 F#5:4 | E5:12 C#5:4";
constexpr const char* finaleTwo = "B4:4 D5:4 F#5:8 | G5:6 A5:2 B5:4 G5:4 | B5:4 A5:4 G5:4 E5:4 | F#5:12 r:4";

// The global volume up to the climax, and from it.
constexpr int bodyLevel = 54;
constexpr int climaxLevel = 64;

constexpr int kickVolume = 60;
constexpr int snareVolume = 56;
constexpr int bassVolume = 40;
constexpr int padVolume = 20;
constexpr int leadVolume = 54;
constexpr int bellVolume = 36;
constexpr int echoPercent = 40;

std::string repeated(std::string_view bar, int count)
{
    std::string s;
    for (int i = 0; i < count; ++i) s += bar;
    return s;
}

// A note held for `rows` rows in a bass pattern.
std::string held(char symbol, int rows)
{
    std::string s((size_t)rows, '-');
    s[0] = symbol;
    return s;
}

void kick(Score& s, int row, std::string_view pattern)
{
    playDrums(s, chKick, row, pattern, {{'X', insKick, drumNote, kickVolume}});
}

// Ghost notes start into the sample (9xx: 1536 points, 70 ms), past the body, so they are the
// rattle alone.
void snare(Score& s, int row, std::string_view pattern)
{
    playDrums(s, chSnare, row, pattern, {{'X', insSnare, drumNote, snareVolume}, {'g', insSnare, drumNote, 20}});
    int k = 0;
    for (char symbol : pattern) {
        if (symbol == ' ' || symbol == '|') continue;
        if (symbol == 'g') setEffect(s, chSnare, row + k, xm::fxSampleOffset, 0x06);
        ++k;
    }
}

void hats(Score& s, int row, std::string_view pattern, int volume = 30)
{
    playDrums(s, chHats, row, pattern,
              {{'c', insClosedHat, drumNote, volume},
               {'g', insClosedHat, drumNote, volume * 3 / 4},
               {'o', insOpenHat, drumNote, volume}});
}

void crash(Score& s, int row, int volume = 44) { playNote(s, chCrash, row, drumNote, insCrash, volume); }

void hit(Score& s, int row, const char* pitch)
{
    playNote(s, chFx, row, pitchOf(pitch), insHit, 56);
    crash(s, row, 48);
}

// The rows of air before a landing: long enough to be heard as a stop, short enough to keep the
// pulse (0.3 s).
constexpr int breathRows = 3;

// Kick, crash and the hit chord together at full level.
void strike(Score& s, int row, const char* pitch)
{
    playNote(s, chKick, row, drumNote, insKick, 64);
    playNote(s, chFx, row, pitchOf(pitch), insHit, 64);
    crash(s, row, 64);
}

// A landing on a downbeat the picture marks: the beat, the lead and the arpeggio stop for a breath, the pads drop back, and
// then kick, crash and the hit chord strike together at full level. Written after everything else,
// because the breath clears what the other voices had put in those rows.
void land(Score& s, int row, const char* pitch)
{
    const int from = row - breathRows;
    for (int ch : {chKick, chSnare, chHats, chCrash, chBass, chFx, chLead, chLeadEcho, chArp, chEcho}) {
        clearRows(s, ch, from, breathRows);
        releaseNote(s, ch, from);
    }
    for (int k = 0; k < 3; ++k) setVolume(s, chPad + k, from, padVolume / 4);
    strike(s, row, pitch);
}

// A reversed cymbal that ends exactly on the row 16 rows later.
void swell(Score& s, int row) { playNote(s, chFx, row, drumNote, insSwell, 40); }

// Noise that rises in pitch and volume over `rows` rows and stops on the last: the pitch by
// portamento, the volume by fine slides in the volume column (one step a row where the line from
// `fromVolume` to `toVolume` has gained one).
void riser(Score& s, int row, int rows, uint8_t speed, int fromVolume, int toVolume)
{
    playNote(s, chFx, row, pitchOf("C3"), insRiser, fromVolume);
    int volume = fromVolume;
    for (int k = 1; k < rows - 1; ++k) {
        setEffect(s, chFx, row + k, xm::fxPortamentoUp, speed);
        int wanted = fromVolume + (toVolume - fromVolume) * k / (rows - 2);
        int step = std::min(wanted - volume, 15);
        if (step > 0) {
            cellAt(s, chFx, row + k).volume = (uint8_t)(xm::volFineUp + step);
            volume += step;
        }
    }
    releaseNote(s, chFx, row + rows - 1);
}

// The beats: four bars a position, the first three turning through a few patterns with the
// position, the fourth a fill, so that no two positions play quite the same phrase.
struct Groove {
    std::initializer_list<const char*> kick, snare, hats;  // bars that turn
    std::initializer_list<const char*> kickFill, snareFill, hatFill;
    int hatVolume;
};

// Four on the floor with the snare on two and four; open hats on the off-beats.
const Groove straight = {
    {"X...X...X...X...", "X...X...X...X..X", "X...X...X.X.X...", "X..XX...X...X..."},
    {"....X.......X...", "....X.......X..g", "....X..g....X..."},
    {"cgo.cgo.cgo.cgo.", "cgocc.o.cgo.cgoc", "c.o.cgo.c.o.cgcg", "cgo.cgoccgo.cgo."},
    {"X...X...X...X...", "X...X...X...X..X", "X...X..XX...X..."},
    {"....X.....X.XXXX", "....X..g.gX.X.XX", "....X...X.X.XXXX"},
    {"cgo.cgo.c.c.cccc", "cgocc.occgocgoco", "ccocccocc.o.oooo"},
    30,
};

// Kick off the beat, the snare late, hats in sixteenths.
const Groove broken = {
    {"X......X..X.....", "X......X..X...X.", "X.X....X..X.....", "X......X.XX....."},
    {"....X.......X..g", "....X..g....X..g", "....X.......X.g."},
    {"cgcgcgocgcgcgcgc", "cgcgcgocgcgocgcg", "cgcgcgocgcgcgcoc", "ccgcgcocgcgcgcgc"},
    {"X......X..X.X.XX", "X.X....X..X..XXX", "X......XX.X.X.X."},
    {"....X.......XgXX", "....X..g..X.XXXX", "....X...g.X.X.XX"},
    {"cgcgcgocgcgcoooo", "cgcgcgoccgocgoco", "cgcgcgocccocococ"},
    24,
};

// The climax: four on the floor, hats on every off-beat and open on the upbeats.
const Groove driving = {
    {"X...X...X...X...", "X...X...X...X..X", "X...X..XX...X..."},
    {"....X.......X..g", "....X..g....X..g"},
    {"cgoccgoccgoccgoc", "cgoccgoccgocoooc", "cgocogoccgoccgoc"},
    {"X...X...X.X.X.XX", "X...X..XX.XXX.XX"},
    {"....X...X.X.XXXX", "....X.XX.XXXXXXX"},
    {"cgoccgoccgocoooo", "cgocogococococoo"},
    32,
};

const char* pick(std::initializer_list<const char*> bars, int index)
{
    return bars.begin()[(size_t)index % bars.size()];
}

// `phrase` picks the bars: a section that comes back plays the phrases it played the first time.
void playGroove(Score& s, int position, const Groove& g, int phrase)
{
    for (int bar = 0; bar < 4; ++bar) {
        int row = at(position, bar * rowsPerBar);
        bool last = bar == 3;
        int turn = phrase + bar;
        kick(s, row, last ? pick(g.kickFill, phrase) : pick(g.kick, turn));
        snare(s, row, last ? pick(g.snareFill, phrase) : pick(g.snare, turn));
        hats(s, row, last ? pick(g.hatFill, phrase) : pick(g.hats, turn * 3), g.hatVolume);
    }
}

void straightBeat(Score& s, int position, int phrase) { playGroove(s, position, straight, phrase); }

// A snare roll over the last `rows` rows of a position.
void fill(Score& s, int position, int rows, int fromVolume, int toVolume)
{
    playRoll(s, chSnare, at(position, rowsPerPattern - rows), rows, 1, insSnare, drumNote, fromVolume, toVolume);
}

// A few soft rising notes at the end of each two-bar chord, answered by an echo: the glints of the
// opening scene.
void glints(Score& s, int position)
{
    static const char* figures[2] = {
        "r:20 A5:2@14 C6:2@14 E6:8@16 | r:20 F5:2@14 A5:2@14 C6:8@16",
        "r:20 G5:2@14 C6:2@14 E6:8@16 | r:20 G5:2@14 B5:2@14 D6:8@16",
    };
    playLine(s, chArp, at(position, 0), figures[position % 2], {insPluck, 14});
    echo(s, chArp, chEcho, at(position, 0), rowsPerPattern, 3, 50);
}

// 0-5: pads alone, then the bell with the main theme slowed to half speed, then the build.
void opening(Score& s, PadVoicing& pads)
{
    const char* slowHarmony[2] = {"Am F", "C G"};
    for (int p = 0; p < 4; ++p) {
        // Under the hook at 1, a chord a bar, as the main theme has it.
        const int rowsPerChord = p == 1 ? rowsPerBar : 2 * rowsPerBar;
        const char* harmony = p == 1 ? "Am F C G" : slowHarmony[p % 2];
        playPads(s, chPad, at(p, 0), harmony, rowsPerChord, padVolume + (p >= 2 ? 2 : 0), pads);
        playBass(s, chBass, at(p, 0), harmony, rowsPerChord, held('R', rowsPerChord), 28 + 2 * p);
    }
    glints(s, 0);
    glints(s, 1);

    // The hook, the first four bars of the main theme, first heard softly on the lead.
    playLine(s, chLead, at(1, 0), mainOne, {insLead, 44});
    echo(s, chLead, chLeadEcho, at(1, 0), rowsPerPattern, 3, echoPercent);

    // The credits: the first phrase of the main theme at half speed on the bell.
    playLine(s, chBell, at(2, 0), mainOne, {insBell, bellVolume, 0, 2});
    echo(s, chBell, chEcho, at(2, 0), 2 * rowsPerPattern, 6, 45);

    // Build: one chord per bar, an arpeggio swelling in, hats, then snare and riser.
    playPads(s, chPad, at(4, 0), "Am F C G", rowsPerBar, padVolume + 2, pads);
    playPads(s, chPad, at(5, 0), "Am F G E", rowsPerBar, padVolume + 4, pads);
    playBass(s, chBass, at(4, 0), "Am F C G", rowsPerBar, held('R', 16), 36);
    playBass(s, chBass, at(5, 0), "Am F G E", rowsPerBar, "R-------R---O---", 40);
    playArpeggio(s, chArp, at(4, 0), "Am F C G", rowsPerBar, "0 1 2 3 4 3 2 1", 1, pitchOf("A3"), insPluck, 6, 20);
    playArpeggio(s, chArp, at(5, 0), "Am F G E", rowsPerBar, "0 1 2 3 4 3 2 1", 1, pitchOf("A3"), insPluck, 20, 30);
    echo(s, chArp, chEcho, at(4, 0), 2 * rowsPerPattern, 3, echoPercent);
    playLine(s, chBell, at(4, 0), "A5:3 G5:3 E5:2 r:8 | r:16 | E5:3 D5:3 C5:2 r:8 | r:16", {insBell, 30});

    hats(s, at(4, 0), repeated("c.g.c.g.c.g.c.g.", 4), 16);
    hats(s, at(5, 0), repeated("cgcgcgcgcgcgcgcg", 3) + "cgcocgcocgcocgco", 22);
    playRoll(s, chSnare, at(5, 0), 32, 4, insSnare, drumNote, 10, 22);
    playRoll(s, chSnare, at(5, 32), 16, 2, insSnare, drumNote, 24, 36);
    playRoll(s, chSnare, at(5, 48), 15, 1, insSnare, drumNote, 36, 54);
    riser(s, at(5, 0), rowsPerPattern, 0x01, 4, 36);
}

// 6-14: the beat, the hit at 9, the main theme from 10, the break from row 47 of 14.
void flight(Score& s, PadVoicing& pads)
{
    const char* harmony[9] = {"Am F C G",  "Am F C G", "Am F G E",  "Am F C G", "Am F C G",
                              "Am F G Am", "Am F C G", "Am F G Am", "F G Em"};
    for (int p = 6; p <= 13; ++p) {
        playPads(s, chPad, at(p, 0), harmony[p - 6], rowsPerBar, padVolume, pads);
        straightBeat(s, p, p >= 12 ? p - 2 : p);  // the theme's second time on the beat of its first
    }

    // The beat starts with a bass line on the downbeat, then off-beat octaves, then a rolling line
    // from the hit on.
    playBass(s, chBass, at(6, 0), harmony[0], rowsPerBar, "R-.R..R-R-.R..O-", bassVolume);
    playBass(s, chBass, at(7, 0), harmony[1], rowsPerBar, "..R-..O-..R-..O-", bassVolume);
    playBass(s, chBass, at(8, 0), harmony[2], rowsPerBar, "..R-..O-..R-..O-", bassVolume);
    for (int p = 9; p <= 13; ++p) playBass(s, chBass, at(p, 0), harmony[p - 6], rowsPerBar, ".rRr", bassVolume);

    // The arpeggio of the build carries on into the beat, then halves its pace.
    playArpeggio(s, chArp, at(6, 0), harmony[0], rowsPerBar, "0 1 2 3 4 3 2 1", 1, pitchOf("A3"), insPluck, 24, 22);
    playArpeggio(s, chArp, at(7, 0), harmony[1], rowsPerBar, "0 2 1 3", 2, pitchOf("A3"), insPluck, 20, 24);
    echo(s, chArp, chEcho, at(6, 0), 2 * rowsPerPattern, 3, echoPercent);

    // The picture's objects come in on these beats: the gates in the last bar of 6 (rows 48, 52,
    // 56), the arch (7:44), the spheres (8:0) and the shard cluster (8:32), the second ring (9:12).
    for (int row : {at(6, 48), at(6, 52), at(6, 56), at(7, 44), at(8, 0), at(8, 32), at(9, 12)})
        crash(s, row, row == at(8, 0) ? 44 : 30);

    // A call on the bell before the hit, over the dominant at its end.
    playLine(s, chBell, at(8, 0), "E5:3 D5:3 C5:2 r:8 | C5:3 D5:3 E5:2 r:8 | D5:3 E5:3 F5:2 r:8 | G#5:8 B5:6 r:2",
             {insBell, 32});
    echo(s, chBell, chEcho, at(8, 0), rowsPerPattern, 3, 45);
    fill(s, 8, 16, 20, 56);
    swell(s, at(8, 48 - breathRows));

    // The window opens on the hit (see landings()).
    playArpeggio(s, chArp, at(9, 0), harmony[3], rowsPerBar, "0 1 2 1", 1, pitchOf("A3"), insPluck, 16, 20);
    echo(s, chArp, chEcho, at(9, 0), rowsPerPattern, 3, echoPercent);
    playLine(s, chCounter, at(9, 0), "C5:16 | C5:16 | E5:16 | D5:12 r:4", {insPad, 26});
    // The counter note shimmers as its chord by arpeggio: C5 as A minor, then F, C and G.
    const uint8_t shimmer[4] = {0x49, 0x59, 0x38, 0x59};
    for (int r = 0; r < 60; ++r)
        if (!cellAt(s, chCounter, at(9, r)).note) setEffect(s, chCounter, at(9, r), xm::fxArpeggio, shimmer[r / rowsPerBar]);
    playLine(s, chLead, at(9, 60), "E5:2 G5:2", {insLead, leadVolume - 8});

    releaseNote(s, chArp, at(10, 0));

    // The main theme, twice over the same beat; the second time with soft bell chimes above and its
    // second phrase resolving longer.
    int row = playLine(s, chLead, at(10, 0), mainOne, {insLead, leadVolume});
    row = playLine(s, chLead, row, mainTwo, {insLead, leadVolume});
    row = playLine(s, chLead, row, mainOne, {insLead, leadVolume});
    playLine(s, chLead, row, mainTwoAgain, {insLead, leadVolume});
    playLine(s, chBell, at(12, 0),
             "C6:8 E6:8 | C6:8 A5:8 | G5:8 C6:8 | B5:8 D6:8 | C6:8 E6:8 | C6:8 A5:8 | B5:8 D6:8 | C6:8 E6:6 r:2",
             {insBell, 14});
    crash(s, at(10, 0));
    crash(s, at(12, 0));
    fill(s, 11, 8, 24, 52);
    fill(s, 13, 8, 24, 52);

    // 14: a bridge over F G Em, then everything stops on row 47 but the pad; a swell leads into
    // the interference groove.
    playPads(s, chPad, at(14, 0), harmony[8], rowsPerBar, padVolume, pads);
    playPads(s, chPad, at(14, 48), "Asus4 A", 8, padVolume + 4, pads);
    kick(s, at(14, 0), repeated("X...X...X...X...", 2) + "X...X...X......");
    snare(s, at(14, 0), repeated("....X.......X...", 2) + "....X...");
    playRoll(s, chSnare, at(14, 40), 7, 1, insSnare, drumNote, 24, 52);
    hats(s, at(14, 0), repeated("cgo.cgo.cgo.cgo.", 2) + "cgo.cgo.cgcgcgc");
    playBass(s, chBass, at(14, 0), harmony[8], rowsPerBar, ".rRr", bassVolume);
    releaseNote(s, chBass, at(14, 47));
    playLine(s, chLead, at(14, 0), "A5:3 G5:3 F5:2 E5:2 F5:6 | G5:3 F5:3 D5:2 B4:2 D5:6 | E5:3 G5:3 B5:2 A5:2 G5:5 r:1",
             {insLead, leadVolume});
    echo(s, chLead, chLeadEcho, at(9, 60), 5 * rowsPerPattern + 4, 3, echoPercent);
    playLine(s, chBell, at(14, 48), "E6:16", {insBell, 30});
    echo(s, chBell, chEcho, at(14, 48), 16, 3, 45);
    swell(s, at(14, 48));
}

// 15-18: D minor, a broken beat, bass in syncopation, an arpeggio in threes against the bar; the
// lead calls from 16; hits on rows 0 and 32 of 17 and 18.
void interference(Score& s, PadVoicing& pads)
{
    const char* harmony[4] = {"Dm Bb C A", "Dm Bb Gm A", "Dm Bb C A", "Dm Bb Gm F#"};
    for (int p = 15; p <= 18; ++p) {
        int row = at(p, 0);
        playPads(s, chPad, row, harmony[p - 15], rowsPerBar, padVolume - 4, pads);
        playBass(s, chBass, row, harmony[p - 15], rowsPerBar, "R-.R-.O-.RR-F-O-", bassVolume);
        playGroove(s, p, broken, 15 + (p - 15) % 2);  // 17-18 on the phrases of 15-16
        int arpVolume = p % 2 ? 24 : 18;  // to the fore where the lead rests
        playArpeggio(s, chArp, row, harmony[p - 15], rowsPerBar, "0 2 4", 1, pitchOf("D4"), insPluck, arpVolume,
                     arpVolume);
    }
    echo(s, chArp, chEcho, at(15, 0), 4 * rowsPerPattern, 3, echoPercent);

    // The lead calls at 16, rests under the flashes of 17 and calls again at 18, turning at its end
    // towards the finale's key.
    playLine(s, chLead, at(16, 0), "A5:6 F5:2 D5:8 | F5:6 D5:2 Bb4:8 | Bb4:4 D5:4 G5:8 | E5:4 C#5:4 A4:8",
             {insLead, leadVolume});
    playLine(s, chLead, at(18, 0), "A5:6 F5:2 D5:8 | F5:6 D5:2 Bb4:8 | Bb4:4 D5:4 G5:8 | A#5:8 C#6:5 r:3",
             {insLead, leadVolume});
    echo(s, chLead, chLeadEcho, at(16, 0), 3 * rowsPerPattern, 3, echoPercent);
    // The ghost hats of the groove come a little late (a note delay of two ticks): a swing.
    for (int r = at(15, 0); r < at(19, 0); ++r) {
        xm::Cell& c = cellAt(s, chHats, r);
        if (c.note && c.volume < 0x10 + 24 && c.effect == 0 && c.param == 0) {
            c.effect = xm::fxExtended;
            c.param = 0xD2;
        }
    }

    // The flashes on rows 0 and 32 of 17 and 18 are landings (see landings()); a roll leads into the
    // first and into the finale.
    playRoll(s, chSnare, at(16, 52), 12, 2, insSnare, drumNote, 20, 40);
    playRoll(s, chSnare, at(18, 48), 8, 2, insSnare, drumNote, 24, 36);
    playRoll(s, chSnare, at(18, 56), 8, 1, insSnare, drumNote, 36, 56);
    swell(s, at(18, 48 - breathRows));
}

// 19-28: B minor. The finale theme (19-20), its variation (21-23) with a breakdown at 22 (no
// drums, no bass: pads, arpeggio, lead and bell) before the build of 23, the climax with both
// themes (24-25), the theme once more while the music fades (26 and the start of 27), and a last
// chord with the hook on the bell (from row 6 of 27), heard while the picture fades out.
constexpr int breakdownPosition = 22;
constexpr int codaPosition = 26;
constexpr int codaRow = 48;
constexpr int codaEnd = 27 * rowsPerPattern + 12;  // silent from here

void finale(Score& s, PadVoicing& pads)
{
    const char* harmony[9] = {"Bm G D A", "Bm G Em F#", "G A F#m Bm", "Em G A F#", "G A Bm F#",
                              "Bm G D A", "Bm G A Bm",  "Bm G D A",   "Bm G Em F#"};
    for (int p = 19; p <= 27; ++p) {
        int row = at(p, 0);
        const bool climax = p == 24 || p == 25;
        const bool breakdown = p == breakdownPosition;
        playPads(s, chPad, row, harmony[p - 19], rowsPerBar, climax ? padVolume + 40 : padVolume - (breakdown ? 6 : 0),
                 pads);
        const char* bass = p <= 20 || p == 26 ? "R-R-..R-..R-..O-" : p <= 23 ? "..R-..O-..R-..O-" : climax ? "R-rRR-rO" : ".rRr";
        if (!breakdown) playBass(s, chBass, row, harmony[p - 19], rowsPerBar, bass, climax ? 64 : bassVolume);
        if (climax) {
            playGroove(s, p, driving, p);
        } else if (p != 23 && !breakdown) {
            straightBeat(s, p, p == 26 ? 19 : p);  // the theme's return at 26 on the beat of 19
        }
        playArpeggio(s, chArp, row, harmony[p - 19], rowsPerBar, p <= 20 ? "0 1 2 3 2 1" : "0 1 2 3 4 3 2 1", 1,
                     pitchOf("F#3"), insPluck, breakdown ? 10 : 14, breakdown ? 10 : 14);
    }
    echo(s, chArp, chEcho, at(19, 0), 9 * rowsPerPattern, 3, echoPercent);
    crash(s, at(21, 0));

    int row = playLine(s, chLead, at(19, 0), finaleOne, {insLead, leadVolume});
    row = playLine(s, chLead, row, finaleTwo, {insLead, leadVolume});
    // The variation: higher, in the dotted rhythm of the main theme.
    row = playLine(s, chLead, row,
                   "D6:3 B5:3 G5:2 A5:4 B5:4 | C#6:3 A5:3 E5:2 A5:8 | A5:3 F#5:3 C#5:2 E5:4 F#5:4 | F#5:6 D5:2 B4:8",
                   {insLead, leadVolume});
    row = playLine(s, chLead, row,
                   "E5:3 G5:3 B5:2 A5:4 G5:4 | G5:3 B5:3 D6:2 B5:8 | C#6:3 B5:3 A5:2 E5:4 A5:4 | A#5:8 C#6:4 F#5:4",
                   {insLead, leadVolume});
    playLine(s, chLead, row, "B5:6 A5:2 G5:4 F#5:4 | E5:6 F#5:2 G5:4 r:3 A5:1 | B5:16 | A#5:8 r:8",
             {insLead, leadVolume});
    playLine(s, chBell, at(21, 0),
             "B5:8 D6:8 | C#6:8 E6:8 | C#6:8 A5:8 | D6:8 F#6:8 | G5:8 B5:8 | B5:8 D6:8 | C#6:8 E6:8 | C#6:8 A#5:6 r:2",
             {insBell, 22});

    // 23: the beat thins to kick and snare while a riser climbs to row 31, where the edges go: a
    // landing there, pushed a row ahead of the bar on the next chord, then a rising snare roll.
    kick(s, at(23, 0), repeated("X...X...X...X...", 4));
    snare(s, at(23, 0), repeated("....X.......X...", 2));
    hats(s, at(23, 0), repeated("cgo.cgo.cgo.cgo.", 2));
    playRoll(s, chSnare, at(23, 32), 16, 2, insSnare, drumNote, 18, 36);
    playRoll(s, chSnare, at(23, 48), 16, 1, insSnare, drumNote, 36, 58);
    riser(s, at(23, 4), 24, 0x02, 6, 30);
    // The piece has played below full level so far; the build of 23 raises it for the climax.
    rampGlobalVolume(s, chControl, at(23, 0), rowsPerPattern, bodyLevel, climaxLevel);

    // The climax: the main theme a tone up, the finale theme under it on the pad.
    hit(s, at(24, 0), "B3");
    crash(s, at(24, 32));
    crash(s, at(25, 0));
    crash(s, at(25, 32));
    row = playLine(s, chLead, at(24, 0), mainOne, {insLead, leadVolume + 2, 2});
    playLine(s, chLead, row, mainTwo, {insLead, leadVolume + 2, 2});
    row = playLine(s, chBell, at(24, 0), mainOne, {insBell, 18, 14});
    playLine(s, chBell, row, mainTwo, {insBell, 18, 14});
    playLine(s, chCounter, at(24, 0),
             "B3:4 D4:4 F#4:8 | G4:8 E4:4 D4:4 | F#4:8 A4:4 F#4:4 | E4:12 C#4:4 |"
             " B3:4 D4:4 F#4:8 | G4:6 A4:2 B4:4 G4:4 | A4:4 G4:4 F#4:4 E4:4 | F#4:14 r:2",
             {insPad, 40});
    fill(s, 25, 8, 28, 54);
    // The drums keep the level they had before the global volume rose: the climax grows in its
    // held voices, not in its peaks.
    for (int r = at(24, 0); r < at(26, 0); ++r)
        for (int ch : {(int)chKick, (int)chSnare, (int)chHats, (int)chCrash, (int)chFx}) {
            xm::Cell& c = cellAt(s, ch, r);
            if (c.volume >= 0x10 && c.volume <= 0x50) c.volume = (uint8_t)(0x10 + (c.volume - 0x10) * 9 / 10);
        }

    // The fade: the finale theme's first three bars once more, the global volume falling over them
    // to a quarter, where every voice is let go for the last chord.
    land(s, at(fadeStarts.position, 0), "B3");
    playLine(s, chLead, at(26, 0), finaleOne, {insLead, leadVolume});
    echo(s, chLead, chLeadEcho, at(19, 0), 9 * rowsPerPattern, 3, echoPercent);
    // The breakdown: the voices left in it play softer.
    for (int r = at(breakdownPosition, 0); r < at(breakdownPosition + 1, 0); ++r)
        for (int ch :
             {(int)chPad, chPad + 1, chPad + 2, (int)chLead, (int)chLeadEcho, (int)chArp, (int)chEcho, (int)chBell}) {
            xm::Cell& c = cellAt(s, ch, r);
            if (c.volume >= 0x10 && c.volume <= 0x50) c.volume = (uint8_t)(0x10 + (c.volume - 0x10) * 2 / 5);
        }
    // Its pad chords swell in: each starts at half its level and slides up over its first rows.
    for (int bar = 0; bar < 4; ++bar)
        for (int k = 0; k < 3; ++k) {
            const int first = at(breakdownPosition, bar * rowsPerBar);
            xm::Cell& c = cellAt(s, chPad + k, first);
            if (c.volume >= 0x10 && c.volume <= 0x50) c.volume = (uint8_t)(0x10 + (c.volume - 0x10) / 2);
            for (int r = 1; r <= 4; ++r) {
                xm::Cell& next = cellAt(s, chPad + k, first + r);
                if (next.effect == 0 && next.param == 0 && !next.note) setEffect(s, chPad + k, first + r, xm::fxVolumeSlide, 0x10);
            }
        }
    const int coda = at(codaPosition, codaRow);
    rampGlobalVolume(s, chControl, at(26, 0), coda - at(26, 0), climaxLevel, climaxLevel / 3);
    for (int ch = 0; ch < chControl; ++ch) {
        clearRows(s, ch, coda, at(showEnds.position, 0) + rowsPerPattern - coda);
        releaseNote(s, ch, coda);
    }
    pads.valid = false;

    // The coda: a chord of B minor with the hook on the bell, its last note struck on row 62 of 26
    // (172.6 s; its echo on row 1 of 27), rung out by row 12 of 27 (174.0 s), before the picture is
    // black (174.1 s): the global volume falls to nothing over the last note's ring, and stays there.
    setEffect(s, chControl, coda, xm::fxGlobalVolume, 30);
    playPads(s, chPad, coda, "Bm", 30, padVolume + 4, pads);
    releasePads(s, chPad, coda + 30, pads);
    playBass(s, chBass, coda, "Bm", 30, held('R', 29) + ".", 30);
    playLine(s, chBell, coda, "B5:3 A5:3 F#5:2 E5:2 F#5:4 B4:14", {insBell, 34});
    echo(s, chBell, chEcho, coda, 20, 3, 45);
    const int ringOut = coda + 14;
    rampGlobalVolume(s, chControl, ringOut, codaEnd - ringOut, 30, 0);
    for (int ch = 0; ch < chControl; ++ch) releaseNote(s, ch, codaEnd);
}

// Where a part or section begins, and the flashes, at the show's sync rows: each lands (after
// every other voice is written), on the pitch of its harmony. The interference's start has its
// crash instead.
void landings(Score& s)
{
    struct Landing {
        const SyncRow& cue;
        const char* pitch;
    };
    const Landing landings[] = {{flightStarts, "A3"}, {windowPulse, "A3"}, {wordsGone, "D4"}, {secondFlash, "C4"},
                                {thirdFlash, "D4"},   {fourthFlash, "G3"}, {finaleStarts, "B3"}, {edgesGone, "A3"}};
    for (const Landing& landing : landings) land(s, at(landing.cue.position, landing.cue.row), landing.pitch);
    // The groove strikes on the same rows before the flashes come, so 17-18 return to 15-16 (the
    // picture's flashes make those the strongest).
    strike(s, at(interferenceStarts.position, 0), "D4");  // the swell of the break leads in instead of a breath
    land(s, at(interferenceStarts.position, flashRowPeriod), "C4");
    land(s, at(interferenceStarts.position + 1, 0), "D4");
    land(s, at(interferenceStarts.position + 1, flashRowPeriod), "G3");
    // Where the edges go, the accent has the snare with it, and the pads hush for its breath.
    playNote(s, chSnare, at(edgesGone.position, edgesGone.row), drumNote, insSnare, 64);
    for (int k = 0; k < 3; ++k) setVolume(s, chPad + k, at(edgesGone.position, edgesGone.row) - breathRows, 2);
}

// The mix: every volume a channel's cells set, scaled by that channel's level in percent (at most 64).
// The sustained voices sit well above their written volumes and the kick, crash and hits stay as
// written, so the piece reaches its loudness with the drums' peaks still below full scale.
void mixLevels(Score& s)
{
    int percent[channelCount];
    for (int& p : percent) p = 100;
    percent[chKick] = 110;
    percent[chSnare] = 125;
    percent[chHats] = 210;
    percent[chBass] = 180;
    percent[chPad] = percent[chPad + 1] = percent[chPad + 2] = percent[chCounter] = 85;
    percent[chLead] = percent[chLeadEcho] = 118;
    percent[chArp] = percent[chEcho] = 85;
    percent[chBell] = 105;
    for (size_t i = 0; i < s.cells.size(); ++i) {
        xm::Cell& c = s.cells[i];
        if (c.volume < 0x10 || c.volume > 0x50) continue;  // no volume, or a volume-column effect
        int volume = (c.volume - 0x10) * percent[i % (size_t)s.channels] / 100;
        c.volume = (uint8_t)(0x10 + (volume > 64 ? 64 : volume));
    }
}

// Movement within the notes, written over the finished score where a cell leaves room for it:
// vibrato (4xy) on the lead's held notes from their fourth row; the pads breathe out (volume
// column slide down) over the two rows before each chord they play; the bass's held notes decay
// a little (a fine slide down every other row from their fifth).
void letNotesMove(Score& s)
{
    const int rows = s.positions * rowsPerPattern;
    auto cell = [&](int channel, int row) -> xm::Cell& { return s.cells[(size_t)row * s.channels + channel]; };
    for (int channel : {(int)chLead, (int)chLeadEcho}) {
        int since = -1;
        for (int row = 0; row < rows; ++row) {
            xm::Cell& c = cell(channel, row);
            if (c.note == xm::keyOff)
                since = -1;
            else if (c.note)
                since = 0;
            else if (since >= 0)
                ++since;
            if (since >= 3 && c.effect == 0 && c.param == 0) {
                c.effect = xm::fxVibrato;
                c.param = since < 6 ? 0x32 : 0x44;  // wider as the note is held
            }
        }
    }
    for (int channel : {(int)chPad, chPad + 1, chPad + 2, (int)chCounter}) {
        bool sounding = false;
        for (int row = 0; row < rows; ++row) {
            xm::Cell& c = cell(channel, row);
            if (c.note == xm::keyOff)
                sounding = false;
            else if (c.note)
                sounding = true;
            if (!sounding || row + 2 >= rows) continue;
            const xm::Cell& next = cell(channel, row + 2);
            bool chordAhead = next.note != xm::keyOff && next.volume >= 0x10 && next.volume <= 0x50;
            if (chordAhead && c.volume == 0 && cell(channel, row + 1).volume == 0) {
                c.volume = xm::volSlideDown + 1;
                cell(channel, row + 1).volume = xm::volSlideDown + 1;
            }
        }
    }
    int since = -1;
    for (int row = 0; row < rows; ++row) {
        xm::Cell& c = cell(chBass, row);
        if (c.note == xm::keyOff)
            since = -1;
        else if (c.note)
            since = 0;
        else if (since >= 0)
            ++since;
        if (since >= 4 && since % 2 == 0 && c.volume == 0) c.volume = xm::volFineDown + 1;
    }
}

void setPanning(Score& s)
{
    s.channelPanning[chPad] = 72;
    s.channelPanning[chPad + 1] = 128;
    s.channelPanning[chPad + 2] = 184;
    s.channelPanning[chLead] = 120;
    s.channelPanning[chLeadEcho] = 200;
    s.channelPanning[chArp] = 80;
    s.channelPanning[chEcho] = 176;
    s.channelPanning[chBell] = 148;
    s.channelPanning[chCounter] = 96;
}

}  // namespace

xm::Module composeSonora()
{
    Score s = makeScore(channelCount, songPositions);
    setPanning(s);
    setEffect(s, chControl, at(0, 0), xm::fxGlobalVolume, bodyLevel);
    PadVoicing pads;
    opening(s, pads);
    flight(s, pads);
    interference(s, pads);
    finale(s, pads);
    landings(s);
    mixLevels(s);
    letNotesMove(s);

    xm::Module m;
    m.name = "sonora";
    m.trackerName = "glimmora compose";
    m.channels = channelCount;
    m.speed = 6;
    m.bpm = 150;
    m.restart = 0;
    splitIntoPatterns(s, m.patterns, m.orders);
    m.instruments = buildInstruments();
    return m;
}
