// The control bar's layout and what a click on it means, at the window sizes people use.
#include <gtest/gtest.h>

#include "platform/machine/control_bar.h"

namespace {
bool within(const PictureRect& inner, const PictureRect& outer)
{
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

TEST(ControlBar, EveryPartSitsInTheBarAndEveryButtonAnswersAClickOnIt)
{
    for (const PictureRect picture : {PictureRect{0, 0, 320, 240}, PictureRect{0, 0, 640, 480},
                                      PictureRect{160, 0, 960, 720}, PictureRect{0, 60, 1920, 1440}}) {
        SCOPED_TRACE(picture.width);
        const ControlBarLayout layout = controlBarLayout(picture);
        EXPECT_EQ(layout.pixel, picture.height / 240);  // the text grows with the picture
        EXPECT_TRUE(within(layout.band, picture));
        EXPECT_LE(layout.band.height, picture.height / 5);
        EXPECT_TRUE(within(layout.track, layout.band));
        EXPECT_TRUE(within(layout.time, layout.band));  // the time, right of the track
        EXPECT_GE(layout.time.x, layout.track.x + layout.track.width);
        for (int i = 0; i < static_cast<int>(BarButton::count); ++i) {
            const PictureRect& button = layout.buttons[i];
            EXPECT_TRUE(within(button, layout.band)) << i;
            EXPECT_LT(button.x + button.width, layout.track.x) << i;
            const BarHit hit = controlBarHit(layout, button.x + button.width / 2, button.y + button.height / 2, 27);
            EXPECT_TRUE(hit.onBar && hit.onButton && !hit.onTrack) << i;
            EXPECT_EQ(static_cast<int>(hit.button), i);
        }
        // Above the bar a click is no press: it only shows the bar.
        EXPECT_FALSE(controlBarHit(layout, picture.x + picture.width / 2, layout.band.y - 1, 27).onBar);
    }
}

TEST(ControlBar, ThePositionBarMapsItsWidthOntoTheSongPositions)
{
    const ControlBarLayout layout = controlBarLayout({0, 0, 960, 720});
    const PictureRect& track = layout.track;
    const int32_t y = track.y + track.height / 2;
    struct Case {
        int32_t x;
        int32_t position;
    };
    const int32_t last = 27;
    const Case cases[] = {
        {track.x, 0},
        {track.x + track.width - 1, last},
        {track.x + track.width * 20 / (last + 1) + 1, 20},  // just inside position 20's stretch
        {track.x + track.width * 20 / (last + 1) - 1, 19},
    };
    for (const Case& c : cases) {
        const BarHit hit = controlBarHit(layout, c.x, y, last);
        EXPECT_TRUE(hit.onTrack) << c.x;
        EXPECT_EQ(hit.position, c.position) << c.x;
    }
    // The band's whole height counts, not only the thin line drawn.
    EXPECT_TRUE(controlBarHit(layout, track.x + 5, layout.band.y + 1, last).onTrack);
}
}  // namespace
