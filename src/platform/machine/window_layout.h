// Where the picture goes inside the window: the largest area of the picture's shape (4:3, or the
// wider picture's), centred, never stretched.
#pragma once
#include <cstdint>

struct PictureRect {
    int32_t x, y, width, height;
};

// For an output of the given size in pixels. With wholeMultiples the area is a whole multiple of
// the picture's size, 320 x 240 unless told (at least 1x, even if that overflows a tiny window);
// a picture whose size is not known yet (0) gets the 4:3 area.
PictureRect letterboxRect(int32_t outputWidth, int32_t outputHeight, bool wholeMultiples, int32_t pictureWidth = 320,
                          int32_t pictureHeight = 240);

// How many times a picture of pictureHeight rows is enlarged by whole pixels before it is scaled
// smoothly to areaHeight rows: the smallest whole factor that reaches the area, so that each pixel
// keeps hard edges and only the edges' last screen pixel is blended. 1 when the area is the
// picture or a whole multiple of it (no smoothing: every pixel is a square of screen pixels) or
// smaller than it.
int32_t sharpPrescale(int32_t pictureHeight, int32_t areaHeight);
