// The page's canvas in place of the window: the display memory scanned out into RGBA bytes and put
// into the canvas (whose CSS size is the largest 4:3 area of the page, pixels kept crisp). It
// returns at once: the browser shows the canvas when the animation frame that drew it returns.
// Keys come from the page's queue, the pause key (Space, P) among them; F (fullscreen) the page
// handles itself.
#include <emscripten.h>

#include <cstdint>

#include "platform/display_scanout.h"
#include "platform/keyboard_queue.h"
#include "platform/options.h"
#include "platform/web/web_audio.h"
#include "platform/web/web_viewer.h"
#include "platform/window.h"
#include "platform/window_layout.h"

namespace {
struct PageWindow {
    bool open = false;
    bool hidden = false;
};

PageWindow win;
uint32_t picture[displayPictureCapacity];
uint8_t rgba[displayPictureCapacity * 4];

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
    const style = canvas.style;
    style.left = x + 'px';
    style.top = y + 'px';
    style.width = w + 'px';
    style.height = h + 'px';
    const pixels = new Uint8ClampedArray(HEAPU8.buffer, bytes, width * height * 4);
    canvas.getContext('2d').putImageData(new ImageData(pixels, width, height), 0, 0);
    if (Module.onPicture) Module.onPicture();
});
// clang-format on

void toRgba(int32_t pixels)
{
    for (int32_t i = 0; i < pixels; ++i) {
        const uint32_t p = picture[i];
        rgba[i * 4 + 0] = static_cast<uint8_t>(p >> 16);
        rgba[i * 4 + 1] = static_cast<uint8_t>(p >> 8);
        rgba[i * 4 + 2] = static_cast<uint8_t>(p);
        rgba[i * 4 + 3] = 255;
    }
}
}  // namespace

void windowOpen()
{
    win.open = true;
    win.hidden = false;
}

void windowShowDisplay()
{
    if (!win.open) windowOpen();
    int32_t width = 0, height = 0;
    const PictureRect rect = letterboxRect(pageWidth(), pageHeight(), platformOptions.integerScale);
    if (win.hidden || !scanOutDisplay(picture, &width, &height)) {
        width = height = 0;
    } else {
        toRgba(width * height);
    }
    webViewerNoteFrame();
    pagePresent(rgba, width, height, rect.x, rect.y, rect.width, rect.height);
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

int32_t windowRefreshRate() { return 0; }

// clang-format off
EM_JS(void, pageShowTitleNote, (const char* text), { if (Module.showNote) Module.showNote(UTF8ToString(text), 1000); });
EM_JS(void, pageShowLine, (const char* text), { if (Module.showNote) Module.showNote(UTF8ToString(text), 2000); });
// clang-format on

void windowShowTitleNote(const char* text) { pageShowTitleNote(text); }

void windowShowLine(const char* text) { pageShowLine(text); }
