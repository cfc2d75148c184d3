// The page's canvas in place of the window: the display memory scanned out into RGBA bytes and put
// into the canvas (whose CSS size is the largest 4:3 area of the page, pixels kept crisp). It
// returns at once: the browser shows the canvas when the animation frame that drew it returns.
// Keys come from the page's queue, the pause key (Space, P) among them; F (fullscreen) the page
// handles itself.
#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "core/display_description.h"
#include "platform/machine/display_scanout.h"
#include "platform/machine/keyboard_queue.h"
#include "platform/machine/platform_options.h"
#include "platform/machine/refresh_estimate.h"
#include "platform/machine/window.h"
#include "platform/machine/window_layout.h"
#include "platform/web/web_audio.h"
#include "platform/web/web_viewer.h"
#include "platform/web/web_window.h"

namespace {
struct PageWindow {
    bool open = false;
    bool hidden = false;
    // The times between the show's presentations over a second of frames: their median (which a
    // pause or a hidden tab does not move) tells once when the page misses the show's rate.
    double presentedAt = 0.0;
    float intervalsMs[60] = {};
    double timingSince = 0.0;
    int32_t framesTimed = 0;
    bool slowTold = false;
    RefreshEstimate refresh;
};

PageWindow win;
uint32_t* picture = nullptr;  // from shownPictureStore
uint8_t* rgba = nullptr;      // the same size in RGBA bytes, obtained with it
int32_t rgbaCapacity = 0;

// clang-format off
EM_JS(int, pageWidth, (), { return window.innerWidth | 0; });
EM_JS(int, pageHeight, (), { return window.innerHeight | 0; });
EM_JS(int, pageNextKey, (), {
    const keys = Module.pageKeys;
    return keys && keys.length ? keys.shift() : -1;
});
// A width of 0 shows black (text mode, or no picture).
EM_JS(void, pagePresent, (const uint8_t* bytes, int width, int height, int x, int y, int w, int h), {
    const canvas = Module.canvas;
    if (width === 0) {
        canvas.getContext('2d').clearRect(0, 0, canvas.width, canvas.height);
        return;
    }
    if (canvas.width !== width || canvas.height !== height) {
        canvas.width = width;
        canvas.height = height;
    }
    // Written only when they change: a write makes the browser work out the page's style again.
    const style = canvas.style;
    const box = [x + 'px', y + 'px', w + 'px', h + 'px'];
    if (style.left !== box[0] || style.top !== box[1] || style.width !== box[2] || style.height !== box[3]) {
      [style.left, style.top, style.width, style.height] = box;
    }
    const pixels = new Uint8ClampedArray(HEAPU8.buffer, bytes, width * height * 4);
    canvas.getContext('2d').putImageData(new ImageData(pixels, width, height), 0, 0);
    if (Module.onPicture) Module.onPicture();
});
EM_JS(void, pageShowSlowNote, (const char* text), {
    const line = UTF8ToString(text);
    console.log(line);
    if (Module.showNote) Module.showNote(line, 6000);
});
// clang-format on

void toRgba(int32_t pixels)
{
    if (pixels > rgbaCapacity) {
        std::free(rgba);
        rgba = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(pixels) * 4));
        rgbaCapacity = rgba != nullptr ? pixels : 0;
        if (rgba == nullptr) return;
    }
    for (int32_t i = 0; i < pixels; ++i) {
        const uint32_t p = picture[i];
        rgba[i * 4 + 0] = static_cast<uint8_t>(p >> 16);
        rgba[i * 4 + 1] = static_cast<uint8_t>(p >> 8);
        rgba[i * 4 + 2] = static_cast<uint8_t>(p);
        rgba[i * 4 + 3] = 255;
    }
}
}  // namespace

// The canvas is the page's from the start: there is nothing to start ahead or wait for.
void windowStartVideoAhead() {}

void windowAwaitVideo() {}

void windowOpen()
{
    win.open = true;
    win.hidden = false;
}

void windowShowDisplay()
{
    if (!win.open) windowOpen();
    int32_t width = 0, height = 0;
    // A wider picture keeps its aspect's shape, and by whole multiples its own size.
    const bool widened = platformOptions.aspectAcross * 3 != platformOptions.aspectDown * 4;
    const int32_t scale = platformOptions.resolutionScale;
    const PictureRect rect =
        !widened ? letterboxRect(pageWidth(), pageHeight(), platformOptions.integerScale)
        : platformOptions.integerScale
            ? letterboxRect(pageWidth(), pageHeight(), true,
                            aspectWidth(platformOptions.aspectAcross, platformOptions.aspectDown, scale), 240 * scale)
            : letterboxRect(pageWidth(), pageHeight(), false, platformOptions.aspectAcross, platformOptions.aspectDown);
    picture = shownPictureStore();
    if (win.hidden || picture == nullptr || !scanOutDisplay(picture, &width, &height) ||
        (toRgba(width * height), rgba == nullptr)) {
        width = height = 0;
    }
    if (width != 0 && !win.slowTold && win.presentedAt > 0.0) {
        const double now = emscripten_get_now();
        if (win.framesTimed == 0) win.timingSince = win.presentedAt;
        win.intervalsMs[win.framesTimed] = static_cast<float>(now - win.presentedAt);
        // Judged on a second of frames, or on nine once two seconds have passed (a page that
        // draws a frame a second should not wait a minute to say so).
        ++win.framesTimed;
        if (win.framesTimed == 60 || (win.framesTimed >= 9 && now - win.timingSince >= 2000.0)) {
            const int32_t count = win.framesTimed;
            std::nth_element(win.intervalsMs, win.intervalsMs + count / 2, win.intervalsMs + count);
            char text[256];
            // A page too slow for its display slows its own animation frames: a rate measured under
            // 50 Hz tells of the page more than of the display.
            const int32_t rate = win.refresh.rate >= 50 ? win.refresh.rate : 0;
            if (pageSpeedNote(width, height, win.intervalsMs[count / 2], rate, text, sizeof text)) {
                pageShowSlowNote(text);
                win.slowTold = true;
            }
            win.framesTimed = 0;
        }
    }
    webViewerNoteFrame();
    pagePresent(rgba, width, height, rect.x, rect.y, rect.width, rect.height);
    win.presentedAt = emscripten_get_now();
}

void windowPumpEvents()
{
    webAudioPump();
    for (int key = pageNextKey(); key >= 0; key = pageNextKey()) keyboardPush(key);
}

void windowHide() { win.hidden = true; }

void windowClose() { win.open = false; }

bool windowIsOpen() { return win.open; }

// The page shows its own pause state.
void windowShowPaused(bool /*paused*/) {}

// The browser paces presentations by its animation frames, which follow the display's refresh.
bool windowWaitsForVsync() { return true; }

// The animation frames' rate, once enough have come (0 until then: taken as 60).
int32_t windowRefreshRate() { return win.refresh.rate; }

void webWindowNoteAnimationFrame() { noteAnimationFrame(&win.refresh, emscripten_get_now()); }

// clang-format off
EM_JS(void, pageShowTitleNote, (const char* text), { if (Module.showNote) Module.showNote(UTF8ToString(text), 1000); });
EM_JS(void, pageShowLine, (const char* text), { if (Module.showNote) Module.showNote(UTF8ToString(text), 2000); });
// clang-format on

void windowShowTitleNote(const char* text) { pageShowTitleNote(text); }

void windowSetPartName(const char* /*name*/) {}  // the page's title stays the show's line

void windowShowLine(const char* text) { pageShowLine(text); }

// The page's own size in device pixels.
EM_JS(int, pageDeviceWidth, (), { return Math.floor(window.innerWidth * (window.devicePixelRatio || 1)); });
EM_JS(int, pageDeviceHeight, (), { return Math.floor(window.innerHeight * (window.devicePixelRatio || 1)); });

bool windowMeasureDisplay(bool, int32_t* width, int32_t* height)
{
    *width = pageDeviceWidth();
    *height = pageDeviceHeight();
    return *width > 0 && *height > 0;
}
