// --video: the captured pictures and music handed to ffmpeg. The pictures go through a pipe into
// an H.264 stream beside the output file; at the end that stream and the captured WAV are put
// together into the output (AAC audio), and the stream is removed.
#pragma once
#include <cstdint>

// The ffmpeg that PATH finds, or false (nothing to run).
bool videoFindEncoder();
// Whether the output's extension names a kind of file that carries the show's H.264 and AAC as
// they are written (.mp4, .m4v, .mov, .mkv, .ts, .flv, .3gp, in any case).
bool videoKindCarriesTheShow(const char* outputPath);
// Before the first frame: the output is not a directory, is of such a kind, its directory can be
// written, and ffmpeg can write it (a dry run with the same codecs and options on a blank input).
// False after a message on stderr (then ffmpeg's own lines, if it said anything).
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
// What ffmpeg said on its standard error since it was last told, each line after "ffmpeg: ", on
// stderr: called after the program's own line about the failure, so that line comes first.
void videoTellEncoderLines();
