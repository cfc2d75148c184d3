// The capture outputs of a stepped run, as the rest of the platform layer drives them.
#pragma once
#include <cstdint>

// Called once the options are read: creates the capture directory and opens its files, checks
// that ffmpeg is there for --video. On failure prints why and sets *exitCode.
bool captureStart(int* exitCode);
// A frame was presented: logs and hashes it, writes its PNG, hands it to the video encoder.
void captureFrame(const uint32_t* frame, uint32_t frameBytes);
// Room for the next frame in the job that will hash it, for the present to copy the frame into as
// it converts it (every band its rows), so that the show's thread need not copy it afterwards;
// null when the frame is not hashed beside the show (or is drawn on one thread).
uint32_t* captureFrameRoom();
// The frame's music has been stepped too: the frame is complete (for the timing).
void captureFrameComplete();
void captureBeginPart(const char* name);
// After captureFinish: false when an output could not be finished (the run must not end with 0).
bool captureComplete();
