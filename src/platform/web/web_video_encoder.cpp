// The page runs no other programs: --video, which hands the pictures to ffmpeg, is for the native
// program.
#include "platform/run/video_encoder.h"

bool videoFindEncoder() { return false; }
bool videoCheckOutput(const char*) { return false; }
bool videoBegin(const char*, int32_t, int32_t, int32_t, int32_t) { return false; }
bool videoAddPicture(const uint32_t*) { return false; }
bool videoFinish(const char*) { return false; }
void videoAbandon() {}
bool videoKindCarriesTheShow(const char*) { return false; }
void videoTellEncoderLines() {}
