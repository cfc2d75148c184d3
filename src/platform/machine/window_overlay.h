// The lines the window draws over the picture (the position line, the volume, the pause mark, the
// control bar's labels) in the viewer's own font, drawn by tools/make-images with FreeType at the
// sizes the overlay needs, so nothing of it ever reaches the show's frame.
#pragma once
#include <SDL.h>

// Draws text (printable ASCII; other characters stay blank) on a dark band with its top-left
// corner at x, y, in the font's size for this overlay pixel (the window's picture height / 240).
void drawOverlayLine(SDL_Renderer* renderer, const char* text, int x, int y, int pixel);
// The same text without the band, in a colour of its own (the control bar's labels).
void drawOverlayText(SDL_Renderer* renderer, const char* text, int x, int y, int pixel, SDL_Color colour);
// The renderer is about to be destroyed: the font's textures made for it go with it (a later
// renderer may get the same address).
void overlayRendererGone(SDL_Renderer* renderer);
// Height and width in window pixels of the band drawOverlayLine draws, and the baseline's row
// within it (where the descenders of g, p and y start).
int overlayLineHeight(int pixel);
int overlayLineWidth(const char* text, int pixel);
int overlayLineBaseline(int pixel);
