// Timing of a stepped run. A frame's time runs from the end of the previous frame (or the start
// of its part) to the end of its own presentation, music included.
#include "platform/run/show_stats.h"

#include <chrono>
#include <cinttypes>

// Adds up frame counts and times for each part and for the whole show, from clock readings its
// callers pass in. statsBeginPart sets lastMark, statsFrameDone charges the time since then to
// both totals and moves it on, and statsPrint only reads the result.
ShowStats showStats;

namespace {
const std::chrono::steady_clock::time_point processStart = std::chrono::steady_clock::now();

void addFrame(PartStats* part, double seconds)
{
    ++part->frames;
    part->seconds += seconds;
    if (seconds > part->slowestSeconds) part->slowestSeconds = seconds;
}

void printPart(const PartStats& part, FILE* out)
{
    const double fps = part.seconds > 0.0 ? part.frames / part.seconds : 0.0;
    std::fprintf(out, "%s: %d frames in %.2f s, %.1f fps, slowest frame %.1f ms", part.name, part.frames, part.seconds,
                 fps, part.slowestSeconds * 1000.0);
}
}  // namespace

double secondsSinceStart()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - processStart).count();
}

void statsBeginPart(ShowStats* stats, const char* name, double now)
{
    // Negative means not yet set, so only the first part records the start-up time.
    if (stats->startUpSeconds < 0.0) stats->startUpSeconds = now;
    // Once the table is full, later frames are added to its last entry.
    if (stats->partCount < statsMaxParts) {
        stats->parts[stats->partCount] = PartStats{};
        stats->parts[stats->partCount].name = name;
        ++stats->partCount;
    }
    // Time since the previous frame is dropped: a frame ending at 5.00, a part begun at 5.30 and a
    // frame done at 5.32 count 0.02 s.
    stats->lastMark = now;
}

void statsFrameDone(ShowStats* stats, double now)
{
    const double seconds = now - stats->lastMark;
    stats->lastMark = now;
    if (stats->partCount > 0) addFrame(&stats->parts[stats->partCount - 1], seconds);
    addFrame(&stats->show, seconds);
}

void statsSkipFrame(ShowStats* stats, double now) { stats->lastMark = now; }

void statsPrint(const ShowStats& stats, uint64_t digest, FILE* out)
{
    for (int32_t i = 0; i < stats.partCount; ++i) {
        printPart(stats.parts[i], out);
        std::fputc('\n', out);
    }
    // A copy, because stats is const and its show entry has no name to print.
    PartStats show = stats.show;
    show.name = "show";
    printPart(show, out);
    const double startUp = stats.startUpSeconds < 0.0 ? 0.0 : stats.startUpSeconds;
    std::fprintf(out, ", start-up %.1f ms, digest %016" PRIx64 "\n", startUp * 1000.0, digest);
}
