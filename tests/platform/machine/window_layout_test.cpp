// The picture's place in windows of every shape.
#include <gtest/gtest.h>

#include "platform/machine/window_layout.h"

namespace {
TEST(WindowLayout, LargestCentred4By3AreaOrWholeMultiples)
{
    struct Case {
        int32_t width, height;
        bool whole;
        PictureRect rect;
    };
    const Case cases[] = {
        {960, 720, false, {0, 0, 960, 720}},
        {1920, 1080, false, {240, 0, 1440, 1080}},  // pillarbox
        {1000, 1000, false, {0, 125, 1000, 750}},   // letterbox
        {1921, 1080, false, {240, 0, 1440, 1080}},
        {1920, 1080, true, {320, 60, 1280, 960}},
        {1000, 1000, true, {20, 140, 960, 720}},
        {900, 700, true, {130, 110, 640, 480}},
        {960, 720, true, {0, 0, 960, 720}},
        {200, 100, true, {-60, -70, 320, 240}},  // at least once the picture's size
        {0, 0, false, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << (c.whole ? " whole" : ""));
        const PictureRect rect = letterboxRect(c.width, c.height, c.whole);
        EXPECT_EQ(rect.x, c.rect.x);
        EXPECT_EQ(rect.y, c.rect.y);
        EXPECT_EQ(rect.width, c.rect.width);
        EXPECT_EQ(rect.height, c.rect.height);
    }
}
}  // namespace

namespace {
TEST(WindowLayout, WholeMultiplesOfAFinerGridsPictureMapItsPixelsOneToOne)
{
    struct Case {
        int32_t width, height, pictureWidth, pictureHeight;
        PictureRect rect;
    };
    const Case cases[] = {
        {1280, 1024, 1280, 960, {0, 32, 1280, 960}},      // --resolution native on a 1280 x 1024 desktop
        {3840, 2160, 2880, 2160, {480, 0, 2880, 2160}},   // 9x on a 4K screen
        {2560, 1440, 640, 480, {320, 0, 1920, 1440}},     // 2x shown three times over
        {1920, 1080, 1920, 1440, {0, -180, 1920, 1440}},  // at least once the picture's size
        {1920, 1080, 0, 0, {240, 0, 1440, 1080}},         // no picture yet (native, before the first)
        {1920, 1080, 1280, 0, {240, 0, 1440, 1080}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        const PictureRect rect = letterboxRect(c.width, c.height, true, c.pictureWidth, c.pictureHeight);
        EXPECT_EQ(rect.x, c.rect.x);
        EXPECT_EQ(rect.y, c.rect.y);
        EXPECT_EQ(rect.width, c.rect.width);
        EXPECT_EQ(rect.height, c.rect.height);
    }
}

// Native fullscreen fills the screen's height: the picture is first enlarged by the smallest whole
// factor that reaches the area, then scaled smoothly down to it; a whole multiple needs neither.
TEST(WindowLayout, SharpPrescaleIsTheSmallestWholeFactorThatReachesTheArea)
{
    struct Case {
        int32_t pictureHeight, areaHeight, factor;
    };
    const Case cases[] = {
        {960, 1080, 2},   // 1280 x 960 on a 1920 x 1080 screen: 2560 x 1920, down to 1440 x 1080
        {720, 1080, 2},   // 960 x 720 on 1080 rows: 1.5
        {1440, 1600, 2},  // 1920 x 1440 on a 2560 x 1600 screen
        {480, 1080, 3},   // 2.25
        {960, 960, 1},    // 1:1
        {720, 1440, 1},   // exactly twice: square pixels, no smoothing
        {1440, 1080, 1},  // larger than the area: plain scaling down
        {0, 1080, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sharpPrescale(c.pictureHeight, c.areaHeight), c.factor) << c.pictureHeight << " to " << c.areaHeight;
}
}  // namespace

namespace {
// A wider picture keeps its own shape: it fills a screen of that shape, and is letterboxed or
// pillarboxed in another, never stretched to 4:3. Scaled freely, the window gives the aspect's
// own shape (16 x 9: the 1704 x 960 of S = 4 fills 1920 x 1080); by whole multiples, the size.
TEST(WindowLayout, AWiderPictureTakesTheLargestAreaOfItsOwnShape)
{
    struct Case {
        int32_t width, height;
        bool whole;
        int32_t pictureWidth, pictureHeight;
        PictureRect rect;
    };
    const Case cases[] = {
        {1920, 1080, false, 16, 9, {0, 0, 1920, 1080}},      // 16:9 fills a 16:9 screen
        {3840, 2160, true, 3840, 2160, {0, 0, 3840, 2160}},  // 16:9 at S = 9, pixel for pixel
        {1920, 1200, false, 16, 9, {0, 60, 1920, 1080}},     // 16:9 letterboxed in 16:10
        {1280, 1024, false, 16, 10, {0, 112, 1280, 800}},    // 16:10 letterboxed in 5:4
        {1920, 1080, false, 16, 10, {96, 0, 1728, 1080}},    // 16:10 pillarboxed in 16:9
        {1920, 1080, true, 424, 240, {112, 60, 1696, 960}},  // four times over
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " picture " << c.pictureWidth);
        const PictureRect rect = letterboxRect(c.width, c.height, c.whole, c.pictureWidth, c.pictureHeight);
        EXPECT_EQ(rect.x, c.rect.x);
        EXPECT_EQ(rect.y, c.rect.y);
        EXPECT_EQ(rect.width, c.rect.width);
        EXPECT_EQ(rect.height, c.rect.height);
    }
}
}  // namespace
