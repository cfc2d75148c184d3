// The window that shows the display memory (runs in real time only; stepped runs have none).
#pragma once
#include <cstdint>

// Starts SDL's video (the connection to the display server, its libraries) on a thread of its
// own while the show sets itself up, once, before the run uses SDL otherwise; the window's own
// calls wait for it, and windowAwaitVideo does before any other use of SDL.
void windowStartVideoAhead();
void windowAwaitVideo();
// Opens the window (the first presented frame does); later calls keep it. Without a display
// server the picture goes to SDL's offscreen or dummy driver, with one line on stderr.
void windowOpen();
// Shows the current display memory, scaled into the window's 4:3 area; opens the window first
// if needed, so mode selection alone (as in tests) never needs a display.
void windowShowDisplay();
// Handles the window's events: keys into the keyboard queues (the run acts on its own keys), the
// fullscreen toggle here, closing as Escape.
void windowPumpEvents();
// Text mode: the graphics picture is no longer shown.
void windowHide();
void windowClose();
// True while presenting waits for the vertical blank, so no frame limiter is needed.
bool windowWaitsForVsync();
// The display's refresh rate in Hz; 0 when unknown (no window, or a driver that does not say).
int32_t windowRefreshRate();
// A note in the window's title for a second (a screenshot was saved).
void windowShowTitleNote(const char* text);
// The part being played, named in the window's title ("glimmora - flight").
void windowSetPartName(const char* name);
bool windowIsOpen();
// What the overlay says about where the show is, given by the run before each picture (and each
// note of a jump's progress) is shown.
struct WindowOverlayStatus {
    char time[112];          // "m:ss / m:ss": heard so far, and the show's length
    char positionLine[192];  // the part, the song position and row, and the time
    int32_t position;        // the song position, and the last one the show plays
    int32_t lastPosition;
    int32_t jumpTarget;  // the song position a jump goes to
    // The show's parts: their names and first song positions, marked on the position bar.
    int32_t partCount;
    const char* partNames[8];
    int32_t partStarts[8];
};
void windowSetOverlayStatus(const WindowOverlayStatus& status);
// The position line over the picture for two seconds, as the status gives it for every picture
// shown meanwhile.
void windowShowPositionLine();
// A note at the top of the picture for two seconds (the volume).
void windowShowNote(const char* text);
// A frame of a jump was computed without being shown: after 100 ms the last picture is shown
// again with a note that the jump is under way, and again every 100 ms.
void windowShowJumpProgress();
// The size in pixels a picture may take on the display: the whole desktop for fullscreen, else
// the desktop's usable area less the window frame. False without a real display.
bool windowMeasureDisplay(bool fullscreen, int32_t* width, int32_t* height);
// "(paused)" in the title and the pause mark over the picture while the run is paused.
void windowShowPaused(bool paused);
