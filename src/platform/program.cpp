// The program's beginning of parts and its end.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>

#include "platform/capture.h"
#include "platform/capture_session.h"
#include "platform/music_backend.h"
#include "platform/options.h"
#include "platform/platform.h"
#include "platform/show_position.h"
#include "platform/window.h"

// Announces each new part to the seek note and, in stepped runs, the capture, and ends the process
// in a fixed order.
void platformBeginPart(const char* name)
{
    seekNoteBeginPart(name);
    if (platformOptions.stepped) captureBeginPart(name);
}

void platformExit(int code)
{
    captureFinish(code);
    // Asked after captureFinish: an incomplete capture turns success into 1.
    if (code == 0 && !captureComplete()) code = 1;
    musicShutdownAudio();
    windowClose();
    SDL_Quit();
    std::fflush(stdout);
    std::exit(code);
}
