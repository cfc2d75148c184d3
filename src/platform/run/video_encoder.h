// --video: the captured pictures and music handed to ffmpeg. The pictures go through a pipe into
// an H.264 stream beside the output file; at the end that stream and the captured WAV are put
// together into the output (AAC audio), and the stream is removed.
#pragma once
#include <cstdint>

// The ffmpeg that PATH finds, or false (nothing to run).
bool videoFindEncoder();
// Before the first frame: the output is not a directory, its directory can be written, and ffmpeg
// can write a file of its kind (a dry run with the same codecs and options on a blank input).
// False after a message on stderr.
bool videoCheckOutput(const char* outputPath);
// Starts the picture encoder for pictures of this size, at 60 / ticksPerFrame pictures a second,
// in H.264 at x264's constant rate factor (0 lossless to 51; 18 looks the same as the pictures).
bool videoBegin(const char* outputPath, int32_t width, int32_t height, int32_t ticksPerFrame,
                int32_t constantRateFactor);
// One picture of width x height 0x00RRGGBB words; false when the encoder has gone away or a
// signal arrived while the pipe was full.
bool videoAddPicture(const uint32_t* picture);
// Ends the picture stream and writes the output file with the music of wavPath.
bool videoFinish(const char* wavPath);
// Stops the encoder without writing the output (a run that failed or was interrupted).
void videoAbandon();
