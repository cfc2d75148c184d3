// Speed of a stepped run: frames, time and the slowest frame of each part and of the whole show.
#pragma once
#include <cstdint>
#include <cstdio>

constexpr int32_t statsMaxParts = 16;

struct PartStats {
    const char* name = nullptr;
    int32_t frames = 0;
    double seconds = 0.0;
    double slowestSeconds = 0.0;
};

struct ShowStats {
    int32_t partCount = 0;
    PartStats parts[statsMaxParts];
    PartStats show;
    double startUpSeconds = -1.0;  // from the start of the process to the first part
    double lastMark = 0.0;         // when the previous frame (or part) ended
};

extern ShowStats showStats;

// Seconds on a steady clock since the process started.
double secondsSinceStart();
void statsBeginPart(ShowStats* stats, const char* name, double now);
void statsFrameDone(ShowStats* stats, double now);
// A frame of a fast-forward: computed, not shown, so neither counted nor timed.
void statsSkipFrame(ShowStats* stats, double now);
// The lines of --stats: one per part, then the show with its start-up time and digest.
void statsPrint(const ShowStats& stats, uint64_t digest, FILE* out);
