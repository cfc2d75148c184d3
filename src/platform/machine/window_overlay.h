// The short line the window draws over the picture after a jump (part and song position), in a
// small built-in font of its own, so nothing of it ever reaches the show's frame.
#pragma once
#include <SDL.h>

// Draws text (letters, shown in lowercase, digits, spaces and : / % . -; other characters stay blank) on a dark band
// with its top-left corner at x, y, each font pixel a square of the given size.
void drawOverlayLine(SDL_Renderer* renderer, const char* text, int x, int y, int pixel);
// Height and width in window pixels of the band drawOverlayLine draws.
int overlayLineHeight(int pixel);
int overlayLineWidth(const char* text, int pixel);
