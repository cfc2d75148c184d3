// The control bar a click shows over the picture: its buttons and its position bar, laid out in
// window pixels for a picture area, and what a click at a point means. No drawing here.
#pragma once
#include <cstdint>

#include "platform/machine/window_layout.h"

enum class BarButton { previous, pause, next, fullscreen, exit, count };

struct ControlBarLayout {
    PictureRect band;  // the whole bar
    PictureRect buttons[static_cast<int>(BarButton::count)];
    PictureRect track;  // the position bar: song positions 0 to lastPosition from left to right
    PictureRect time;   // "m:ss / m:ss" at the bar's right end
    int32_t pixel;      // the size of one font pixel
};

struct BarHit {
    bool onBar;  // the click fell on the bar (else it only shows the bar)
    bool onButton;
    BarButton button;
    bool onTrack;
    int32_t position;  // the song position under the click on the track
};

// The bar along the bottom of the picture, its height a fifth of the picture's at most.
ControlBarLayout controlBarLayout(const PictureRect& picture);
BarHit controlBarHit(const ControlBarLayout& layout, int32_t x, int32_t y, int32_t lastPosition);
// The font pixel of the overlay's text for a picture of this height: legible at every size.
int32_t overlayPixel(int32_t pictureHeight);
