// The control bar's layout and hit test.
#include "platform/machine/control_bar.h"

namespace {
bool inside(const PictureRect& r, int32_t x, int32_t y)
{
    return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
}
}  // namespace

int32_t overlayPixel(int32_t pictureHeight)
{
    const int32_t pixel = pictureHeight / 240;
    return pixel < 1 ? 1 : pixel;
}

ControlBarLayout controlBarLayout(const PictureRect& picture)
{
    ControlBarLayout layout{};
    const int32_t pixel = overlayPixel(picture.height);
    layout.pixel = pixel;
    const int32_t height = 15 * pixel;  // a line of text with room around it
    layout.band = {picture.x, picture.y + picture.height - height, picture.width, height};
    // Five buttons on the left, the time on the right, the track taking the rest.
    const int32_t buttonWidth = 30 * pixel;
    const int32_t gap = 2 * pixel;
    int32_t x = picture.x + gap;
    for (PictureRect& button : layout.buttons) {
        button = {x, layout.band.y + gap, buttonWidth, height - 2 * gap};
        x += buttonWidth + gap;
    }
    const int32_t timeWidth = 44 * pixel;
    const int32_t trackLeft = x + 2 * gap;
    const int32_t trackRight = picture.x + picture.width - timeWidth - 2 * gap;
    layout.time = {trackRight + gap, layout.band.y + gap, timeWidth, height - 2 * gap};
    layout.track = {trackLeft, layout.band.y + gap, trackRight > trackLeft ? trackRight - trackLeft : 1,
                    height - 2 * gap};
    return layout;
}

BarHit controlBarHit(const ControlBarLayout& layout, int32_t x, int32_t y, int32_t lastPosition)
{
    BarHit hit{};
    hit.onBar = inside(layout.band, x, y);
    if (!hit.onBar) return hit;
    for (int i = 0; i < static_cast<int>(BarButton::count); ++i) {
        if (!inside(layout.buttons[i], x, y)) continue;
        hit.onButton = true;
        hit.button = static_cast<BarButton>(i);
        return hit;
    }
    // The track is cut into one stretch per song position; the band's height counts, so a click
    // just above or below the drawn track still lands.
    if (x >= layout.track.x && x < layout.track.x + layout.track.width) {
        hit.onTrack = true;
        const int64_t stretch = static_cast<int64_t>(x - layout.track.x) * (lastPosition + 1) / layout.track.width;
        hit.position = static_cast<int32_t>(stretch > lastPosition ? lastPosition : stretch);
    }
    return hit;
}
