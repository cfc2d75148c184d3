// The program around the show: its command line, the parts it names, its grid and threads, and
// its end.
#pragma once
#include <cstdint>

// Reads the command line. Returns true when the show should run; otherwise the process should
// end with *exitCode (after --help, or a bad option with its message already printed).
bool platformConfigure(int argc, char** argv, int* exitCode);
// The masters of the finer grids ready for start-up, for a show drawn on a finer grid: natively
// they are embedded; the web build reads the copy the page fetched. False, with the message
// printed and *exitCode set, when they are missing or not this program's.
bool platformImageMastersReady(int* exitCode);
// Names the timeline part whose frames follow (for progress and statistics).
void platformBeginPart(const char* name);
// The grid the show is drawn on: S for S x 320 x 240 (--resolution; 1 unless told).
int32_t platformShowScale();
// The picture's width on that grid at the aspect asked for (--aspect; 320 S unless told).
int32_t platformShowWidth();
// Starts the threads that draw each frame in bands, once the frame's size is known: --threads, else
// as many as the run needs (drawing_threads.cpp). A thread the system will not make leaves fewer,
// with one line saying so.
void platformStartDrawing();
// A real-time frame drawn in `nanoseconds` (from its start to its presentation): frames late for
// half a tick raise the drawing threads.
void platformNoteFrameDrawn(int64_t nanoseconds, int64_t tickNanoseconds);
// The threads a stepped run keeps busy beside the drawing ones (the digest, the capture's hashing
// and pictures, the encoder), and how many hash and write the capture's frames.
int32_t platformSteppedBusyThreads();
int32_t platformCaptureThreads();
// Ends the process: finishes any capture (logs, PNG, WAV, video, statistics) first.
[[noreturn]] void platformExit(int code);
// Ends the run for the signal that arrived: one line on stderr (in a stepped run, the frame and
// song position where the capture stopped), the outputs finished, exit code 128 + its number.
[[noreturn]] void platformExitOnSignal();
