// The window that shows the display memory (runs in real time only; stepped runs have none).
#pragma once
#include <cstdint>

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
// A line drawn over the picture for two seconds (the part and position after a jump).
void windowShowLine(const char* text);
bool windowIsOpen();
// The size in pixels a picture may take on the display: the whole desktop for fullscreen, else
// the desktop's usable area less the window frame. False without a real display.
bool windowMeasureDisplay(bool fullscreen, int32_t* width, int32_t* height);
// "(paused)" in the title while the run is paused.
void windowShowPaused(bool paused);
