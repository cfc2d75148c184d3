// The music clock: refreshes counted at 60 per second, the player's position and row.
#pragma once
#include <atomic>
#include <cstdint>

// SyncState: the last clock read's position and row (held in showState.clock).
extern int32_t& songPosition;
extern int32_t& patternRow;
extern std::atomic<int32_t> refreshCount;

void refreshTick();
void musicStart(const char* fileName);
void musicStop();
// The music from its first position again, with refreshCount back at 0 (a restart of the show).
void musicRestart();
// Stores the elapsed time (16.16 seconds) and refreshes songPosition and patternRow. A waiting
// Escape is noted here instead, and the clock is not read: the driver ends the show on it before
// anything more is drawn. Other keys are dropped.
void readClock(int32_t* elapsed);
bool escapeRead();
// The refresh count as the last clock read saw it (the tick its position and row belong to).
int32_t refreshesAtClockRead();

// Pure pieces, for tests.
int32_t elapsedFromRefreshes(int32_t refreshes);
// Real time: the elapsed time of a heard sample frame (44,100 per second).
int32_t elapsedFromHeardFrames(int64_t frames);
const char* kitErrorText(int code);
// The kit's error path: close the kit, print, exit 255.
[[noreturn]] void kitErrorExit(int code);
