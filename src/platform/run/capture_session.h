// The capture outputs of a stepped run, as the rest of the platform layer drives them.
#pragma once
#include <cstdint>

// Called once the options are read: creates the capture directory and opens its files, checks
// that ffmpeg is there for --video. On failure prints why and sets *exitCode.
bool captureStart(int* exitCode);
// A frame was presented: logs and hashes it, writes its PNG, hands it to the video encoder.
void captureFrame(const uint32_t* frame, uint32_t frameBytes);
// The frame's music has been stepped too: the frame is complete (for the timing).
void captureFrameComplete();
void captureBeginPart(const char* name);
// After captureFinish: false when an output could not be finished (the run must not end with 0).
bool captureComplete();
