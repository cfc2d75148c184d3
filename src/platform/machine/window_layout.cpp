// The picture's place in the window.
#include "platform/machine/window_layout.h"

PictureRect letterboxRect(int32_t outputWidth, int32_t outputHeight, bool wholeMultiples, int32_t pictureWidth,
                          int32_t pictureHeight)
{
    // The picture's own shape: 4:3 for every grid of 320 x 240 (and the planar form's 240 rows),
    // wider for a wider picture. A picture of no size yet is taken as 4:3.
    const bool sized = pictureWidth > 0 && pictureHeight > 0;
    if (!sized) {
        pictureWidth = 320;
        pictureHeight = 240;
    }
    int32_t width = outputWidth;
    int32_t height = outputHeight;
    if (static_cast<int64_t>(width) * pictureHeight > static_cast<int64_t>(height) * pictureWidth)
        width = static_cast<int32_t>(static_cast<int64_t>(height) * pictureWidth / pictureHeight);
    else
        height = static_cast<int32_t>(static_cast<int64_t>(width) * pictureHeight / pictureWidth);
    // A picture of no size yet has no whole multiple: the 4:3 area until it has one.
    if (wholeMultiples && sized) {
        int32_t factor = width / pictureWidth < height / pictureHeight ? width / pictureWidth : height / pictureHeight;
        if (factor < 1) factor = 1;
        width = pictureWidth * factor;
        height = pictureHeight * factor;
    }
    return {(outputWidth - width) / 2, (outputHeight - height) / 2, width, height};
}

int32_t sharpPrescale(int32_t pictureHeight, int32_t areaHeight)
{
    if (pictureHeight <= 0 || areaHeight <= pictureHeight || areaHeight % pictureHeight == 0) return 1;
    return (areaHeight + pictureHeight - 1) / pictureHeight;
}
