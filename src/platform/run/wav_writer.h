// A WAV file of 44,100 Hz stereo 16-bit PCM, written as the music comes; the header's sizes are
// filled in when the file is closed. The writer marks the samples known to be in the file
// (wavCommit); when a write fails, closing cuts the file back to that mark and the header says so,
// so the file always plays whole.
#pragma once
#include <cstdint>
#include <cstdio>

// The most sample bytes a WAV file can hold: its RIFF size (36 + data) is a 32-bit count. Whole
// stereo frames only: about 6 h 45 min of music.
constexpr uint32_t wavDataLimit = (0xFFFFFFFFu - 36u) / 4u * 4u;

struct WavFile {
    FILE* file = nullptr;
    uint32_t dataBytes = 0;
    uint32_t committedBytes = 0;  // sample bytes flushed into the file by the last wavCommit
    bool failed = false;          // a write failed: closing cuts the file back to committedBytes
    bool full = false;            // an append would have passed wavDataLimit: refused, the file stays whole
};

bool wavOpen(WavFile* wav, const char* path);
// frameCount stereo frames of interleaved samples; all of them or none.
void wavAppend(WavFile* wav, const int16_t* samples, int32_t frameCount);
// Hands everything appended so far to the file; false (and failed) when that fails.
bool wavCommit(WavFile* wav);
// Patches the sizes and closes; false when anything along the way failed. After a failure the
// file holds the header and the committed samples, and the header counts exactly those.
bool wavClose(WavFile* wav);
