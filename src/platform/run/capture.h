// What the stepped clock hands to the capture outputs (logs, WAV, video, statistics).
#pragma once
#include <cstdint>

// Music rendered for the frames of a stepped run: interleaved stereo 16-bit at 44,100 Hz.
void captureAudio(const int16_t* samples, int32_t frameCount);
// One line of clock.txt: a player information query made by the show's clock.
void captureClockRead(int32_t refreshes, int32_t songPosition, int32_t row);
// A pass of the run without a frame of the show (paused): the picture on the display stays, and
// is written again as the next frame (frames.txt, PNG, video); the music does not move.
void captureHeldFrame();
// A jump back: the frames a replay of the show would have presented get no lines.
void captureSkipFrames(int32_t count);
// Index of the next frame to be presented in a stepped run (0 for the first).
int32_t captureFrameIndex();
// The line on stderr of a run that a signal ends: the frame and song position it stopped at.
void captureReportStop(const char* signalName);
// A message of the run goes on a line of its own, not after the progress line.
void captureEndProgressLine();
// Writes everything that is still open; called once by platformExit.
void captureFinish(int exitCode);
