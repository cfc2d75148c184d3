// The keys and exit codes as tables, and the help text written from them and the option rows.
#include "platform/run/help_tables.h"

#include <cstring>

// Holds the rows for the window's keys and for the exit codes, and prints the whole help text to a
// stream. writeHelpText goes through the usage lines, the option groups, the keys and the exit
// codes in that order, and each printed row, whichever table it comes from, passes through
// writeEntry, which alone decides on columns and line breaks. A key row carries one action even
// where it names an opposite pair: the row for Up and Down carries volumeUp.
extern const KeyRow keyRows[] = {
    {"Escape, q", ViewerAction::quit, "end the show (closing the window does the same)"},
    {"Space, p", ViewerAction::pause, "pause or go on; the picture shows \"paused\" and the time"},
    {"f, F11, Alt+Enter", ViewerAction::fullscreen, "fullscreen on or off"},
    {"m", ViewerAction::mute, "sound off or on"},
    {"Up, Down", ViewerAction::volumeUp,
     "louder or softer, in steps of a tenth (only the sound played: never a capture or the digest)"},
    {"Right, Page Down", ViewerAction::nextPosition, "jump to the next song position"},
    {"Left, Page Up", ViewerAction::previousPosition, "jump back to the previous song position"},
    {"Home, End", ViewerAction::toStart, "jump to the start, or to the finale's last position"},
    {"i, o", ViewerAction::showPosition, "show the part, the song position and row, and the time for 2 s"},
    {"F12", ViewerAction::screenshot, "save the picture as shown in glimmora-YYYYMMDD-HHMMSS.png (see --shots)"},
    {"mouse", ViewerAction::mouse,
     "a double-click toggles fullscreen; a click shows a control bar (pause, previous and next position, "
     "fullscreen, exit, a position bar to click, marked by part, and the time) that hides after 2 s without input"},
};
// Has to stand after the table, in this file: sizeof needs the array's bound, which the header's
// declaration leaves open, so other files go by this count.
extern const int32_t keyRowCount = sizeof keyRows / sizeof keyRows[0];

// Neighbouring literals are joined with nothing between them, so a piece whose sentence goes on in
// the next one ends with its own space. The texts hold no line breaks: writeEntry splits at spaces
// only and would count a newline as one more character of a word.
extern const ExitCodeRow exitCodeRows[] = {
    {"0", "played to the end, or ended by Escape, q, closing the window or a --key press of 27; every output is "
          "written"},
    {"1", "an output could not be written: the capture directory or a file in it (one line names the file and the "
          "last frame that is whole in every file, which are cut back to it), the WAV's 4 GiB, the --video file (or "
          "ffmpeg is missing or cannot write it), the --shots folder (checked at start-up: it exists, is a folder, "
          "can be written) or a screenshot in it (F12, or a --key press of 128), standard output (--stats, --help, "
          "--version; a pipe whose reader has gone, without a message), the display (its X server went away: one "
          "line says so)"},
    {"2", "a bad option, or a --from start past the show's end; nothing ran"},
    {"3", "stepped run: the music went back to an earlier order position, or stopped, before the show ended (the "
          "module is too short for the show)"},
    {"129, 130, 143", "SIGHUP (the terminal closed), SIGINT or SIGTERM (128 + the signal's number) ended it, within "
                      "a second, also while ffmpeg does not read or stop or the sound device does not return, from "
                      "the program's start on"},
    {"255", "the music kit failed at start-up: a line naming the module file and what is wrong with it (missing, "
            "unreadable, not a regular file, a loop of symbolic links, larger than 64 MiB (refused before it is read, "
            "with its size), not an XM module, cut short, nothing to play), then \"MIDAS Error: \" and the kit's "
            "text"},
};
extern const int32_t exitCodeRowCount = sizeof exitCodeRows / sizeof exitCodeRows[0];

namespace {
constexpr int descriptionColumn = 29;  // where every description starts
// Leaves 96 - 29 = 67 characters of description to a line.
constexpr int lineWidth = 96;

// Printed as it stands, without writeEntry, hence the line breaks set by hand.
const char* const usage =
    "Usage: glimmora [OPTION]...\n"
    "Plays the show in a window, in step with the music module sonora.xm: the one in the current\n"
    "directory, else the installed one (share/glimmora/sonora.xm beside the program's bin/).\n";

// "  LABEL" padded to the description column (or on a line of its own when longer), then the text
// wrapped at word boundaries, each further line indented to the column.
void writeEntry(FILE* out, const char* label, const char* text)
{
    // fprintf returns the number of characters written, which is the column reached: "Escape, q"
    // gives 2 + 9 = 11, and 18 blanks follow.
    int column = std::fprintf(out, "  %s", label);
    // At least two blanks part label and text: a label of 25 characters reaches column 27 and
    // still fits, one of 26 gets the line to itself.
    if (column > descriptionColumn - 2) {
        std::fputc('\n', out);
        column = 0;
    }
    std::fprintf(out, "%*s", descriptionColumn - column, "");
    column = descriptionColumn;
    const char* word = text;
    while (*word != '\0') {
        const char* end = std::strchr(word, ' ');
        const int length = end != nullptr ? static_cast<int>(end - word) : static_cast<int>(std::strlen(word));
        // The 1 is the blank before the word: from column 90 a word of 5 ends at 96 and stays, one
        // of 6 moves down. The first word of a line is exempt, so one wider than the line runs
        // over the edge instead of leaving an empty line above it.
        if (column > descriptionColumn && column + 1 + length > lineWidth) {
            std::fprintf(out, "\n%*s", descriptionColumn, "");
            column = descriptionColumn;
        } else if (column > descriptionColumn) {
            std::fputc(' ', out);
            ++column;
        }
        // Written by length, since a word inside the text has no terminator of its own.
        std::fwrite(word, 1, static_cast<size_t>(length), out);
        column += length;
        word += length;
        while (*word == ' ') ++word;
    }
    std::fputc('\n', out);
}

// Scans the whole option table for each group, so rows keep the table's order within their group
// and need not stand together there.
void writeOptionGroup(FILE* out, OptionGroup group, const char* heading)
{
    std::fprintf(out, "\n%s", heading);
    for (int32_t i = 0; i < optionRowCount; ++i) {
        const OptionRow& row = optionRows[i];
        if (row.group != group) continue;
        // Holds 63 characters and the terminator; snprintf cuts a longer label. A null value marks
        // an option that takes none and is replaced before it reaches %s, which must not be given
        // null.
        char label[64];
        std::snprintf(label, sizeof label, "%s%s%s", row.name, row.value != nullptr ? " " : "",
                      row.value != nullptr ? row.value : "");
        writeEntry(out, label, row.help);
    }
}
}  // namespace

void writeHelpText(FILE* out)
{
    std::fputs(usage, out);
    // A group reaches the help only through a call here, so a new OptionGroup value needs one too.
    writeOptionGroup(out, OptionGroup::music, "Music and start:\n");
    writeOptionGroup(out, OptionGroup::display, "Display:\n");
    writeOptionGroup(out, OptionGroup::stepped,
                     "Stepped runs (no window, no sound; every frame advances the music by the same amount):\n");
    writeOptionGroup(out, OptionGroup::drawing, "Drawing:\n");
    writeOptionGroup(out, OptionGroup::program, "");
    std::fputs("\nKeys:\n", out);
    for (int32_t i = 0; i < keyRowCount; ++i) writeEntry(out, keyRows[i].keys, keyRows[i].help);
    std::fputs("\nExit status:\n", out);
    for (int32_t i = 0; i < exitCodeRowCount; ++i) writeEntry(out, exitCodeRows[i].codes, exitCodeRows[i].help);
}
