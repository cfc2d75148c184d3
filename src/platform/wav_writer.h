// A WAV file of 44,100 Hz stereo 16-bit PCM, written as the music comes; the header's sizes are
// filled in when the file is closed.
#pragma once
#include <cstdint>
#include <cstdio>

struct WavFile {
    FILE* file = nullptr;
    uint32_t dataBytes = 0;
    bool failed = false;
};

bool wavOpen(WavFile* wav, const char* path);
// frameCount stereo frames of interleaved samples.
void wavAppend(WavFile* wav, const int16_t* samples, int32_t frameCount);
// Patches the sizes and closes; false when anything along the way failed.
bool wavClose(WavFile* wav);
