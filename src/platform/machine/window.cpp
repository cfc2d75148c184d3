// The window: the display memory shown scaled with nearest-neighbour filtering into the largest
// area of the picture's shape in the window (4:3, or the wider picture's), letterboxed, with the viewer's overlay drawn
// over it (never into the show's frame): the pause mark, the position line, notes, the progress of a long jump and the
// control bar. Alt+Enter, F11, f and double-clicks toggle fullscreen here; Space, P, F12, the
// position and viewer keys and the bar's buttons go to the run's queue, so the show never sees
// them; q and closing the window are Escape.
#include "platform/machine/window.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#ifdef __linux__
#include <dlfcn.h>
#include <unistd.h>
#endif

#include "core/display_description.h"
#include "platform/machine/audio_device.h"
#include "platform/machine/control_bar.h"
#include "platform/machine/display_scanout.h"
#include "platform/machine/display_state.h"
#include "platform/machine/keyboard_queue.h"
#include "platform/machine/platform_options.h"
#include "platform/machine/startup_log.h"
#include "platform/machine/vga_emulation.h"
#include "platform/machine/window_layout.h"
#include "platform/machine/window_overlay.h"

namespace {
struct Window {
    bool videoTried = false;  // startVideo has run (once only: its failure is told once)
    bool videoReady = false;
    char videoNote[320] = {};  // what startVideo has to tell, told once the window is needed
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    // Native fullscreen: the picture enlarged by a whole factor, then scaled smoothly to the screen.
    SDL_Texture* prescaled = nullptr;
    int32_t prescaledFactor = 0;
    uint32_t textureFormat = 0;
    int32_t textureWidth = 0;
    int32_t textureHeight = 0;
    bool fullscreen = false;
    bool hidden = false;
    bool openFailed = false;  // told once on stderr, not tried again
    // Whether presenting waits for the vertical blank: the renderer's word, checked against the
    // time the first presents take (some drivers take the request and ignore it).
    bool vsyncClaimed = false;
    int32_t presentsTimed = 0;
    uint64_t firstTimedPresent = 0;
    char line[192] = {};  // drawn over the picture until lineUntil (SDL ticks)
    uint32_t lineUntil = 0;
    char note[32] = {};  // the volume, at the top, until noteUntil
    uint32_t noteUntil = 0;
    uint32_t barUntil = 0;  // the control bar shows until then (0: hidden)
    bool textureShown = false;
    // A jump whose frames are hidden: when it began, and when its progress was last shown.
    bool jumping = false;
    uint32_t jumpSince = 0;
    uint32_t jumpShownAt = 0;
    // GLIMMORA_OVERLAY_LOG=FILE: a line whenever what the overlay shows changes (for the tests
    // that drive the window with xdotool), "SDL-ticks | paused ... | line ... | note ... | bar".
    FILE* overlayLog = nullptr;
    char overlayLogged[512] = {};
    bool overlayLogChecked = false;
    WindowOverlayStatus status{"0:00", "", 0, 28, 0, 0, {}, {}};
    bool paused = false;
    char titleNote[4096] = {};  // shown in the title until titleUntil
    char partName[32] = {};     // the part being played, for the title
    uint32_t titleUntil = 0;
};

// Presents timed to check the vertical blank, after a few to settle.
constexpr int32_t presentsBeforeTiming = 10;
constexpr int32_t presentsTimedForVsync = 30;
constexpr uint32_t titleNoteMs = 1000;
constexpr uint32_t lineMs = 2000;
constexpr uint32_t barMs = 2000;
constexpr uint32_t jumpNoteAfterMs = 100;  // a jump that takes longer shows its progress

Window win;
uint32_t planarPicture[vgaScanWidth * vgaScanLines];

// A display server that goes away (X killed, the connection dropped) is fatal to Xlib, whose
// own handler prints its text and exits with 1 from inside whatever call noticed. This one says
// it in one line of the program's own first, and ends with the same code, that of an output that
// could not be written (nothing of SDL may be called from here: every call would land here again).
#ifdef __linux__
int displayLost(void* /*display*/)
{
    std::fputs("glimmora: the display went away (the connection to its X server ended); the show ends\n", stderr);
    std::fflush(stderr);
    _exit(1);
}
#endif

// Xlib is in the process when SDL's x11 driver runs; found at run time, so the program does not
// link it itself.
void watchForLostDisplay()
{
#ifdef __linux__
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr || std::strcmp(driver, "x11") != 0) return;
    using IoErrorHandler = int (*)(void*);
    using SetIoErrorHandler = IoErrorHandler (*)(IoErrorHandler);
    void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    void* symbol = dlsym(xlib != nullptr ? xlib : RTLD_DEFAULT, "XSetIOErrorHandler");
    if (symbol != nullptr) reinterpret_cast<SetIoErrorHandler>(symbol)(displayLost);
    if (xlib != nullptr) dlclose(xlib);
#endif
}

bool isHeadlessDriver(const char* driver)
{
    return driver != nullptr && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

// A real display if there is one; otherwise SDL's offscreen driver, then its dummy driver. With no
// display server named in the environment the probing is skipped (it only prints noise), unless
// SDL_VIDEODRIVER asks for a driver. What there is to tell goes into win.videoNote, told on stderr
// when the window is first needed.
bool startVideo()
{
    const bool serverNamed = std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr;
    if (!serverNamed && std::getenv("SDL_VIDEODRIVER") == nullptr) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    char reason[256] = "no display server";
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::snprintf(reason, sizeof reason, "%s", SDL_GetError());
        for (const char* driver : {"offscreen", "dummy"}) {
            SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
            if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) break;
        }
        if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
            std::snprintf(win.videoNote, sizeof win.videoNote,
                          "glimmora: no display and no offscreen driver (%s); nothing is shown\n", reason);
            return false;
        }
    }
    if (isHeadlessDriver(SDL_GetCurrentVideoDriver()))
        std::snprintf(win.videoNote, sizeof win.videoNote,
                      "glimmora: no display (%s); the picture is drawn offscreen\n", reason);
    watchForLostDisplay();
    startupLogStep("video started");
    return true;
}

// The video subsystem started ahead on a thread of its own (windowStartVideoAhead); whoever needs
// SDL next waits for it here, so that SDL is never entered from two threads at once. An SDL
// thread, so that SDL frees what it keeps for the thread when it ends.
SDL_Thread* videoStarter = nullptr;

int startVideoAhead(void* /*unused*/)
{
    win.videoReady = startVideo();
    return 0;
}

void awaitVideoStarter()
{
    if (videoStarter == nullptr) return;
    SDL_WaitThread(videoStarter, nullptr);
    videoStarter = nullptr;
}

// The video subsystem, started if it was not; what it has to tell waits for ensureVideo.
bool ensureVideoQuietly()
{
    awaitVideoStarter();
    if (!win.videoTried) {
        win.videoTried = true;
        win.videoReady = startVideo();
    }
    return win.videoReady;
}

bool ensureVideo()
{
    ensureVideoQuietly();
    if (win.videoNote[0] != '\0') {
        std::fputs(win.videoNote, stderr);
        win.videoNote[0] = '\0';
    }
    return win.videoReady;
}

// OpenGL drawn by the processor (Mesa's rasterizers without a graphics card, as under Xvfb): it
// uploads and scales each picture several times slower than SDL's own software renderer, which
// then draws instead, unless the user chose a renderer (SDL_RENDER_DRIVER).
bool drawsOpenGlInSoftware(SDL_Renderer* renderer)
{
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || info.name == nullptr || std::strncmp(info.name, "opengl", 6) != 0)
        return false;
    using GetString = const unsigned char* (*)(unsigned int);
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned int glRenderer = 0x1F01;
    const unsigned char* name = getString != nullptr ? getString(glRenderer) : nullptr;
    if (name == nullptr) return false;
    const char* text = reinterpret_cast<const char*>(name);
    for (const char* software : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"})
        if (std::strstr(text, software) != nullptr) return true;
    return false;
}

// Whether OpenGL can only be drawn by the processor, known without trying it: on Linux, with no
// graphics device to open (no /dev/dri, no NVIDIA device), as in a container or under Xvfb on a
// machine without a graphics card, or with Mesa told to draw in software. Trying it there loads
// and sets up the whole rasterizer (about 90 ms of start-up) only to put it away again.
bool openGlKnownInSoftware()
{
#ifdef __linux__
    const char* alwaysSoftware = std::getenv("LIBGL_ALWAYS_SOFTWARE");
    if (alwaysSoftware != nullptr && alwaysSoftware[0] != '\0' && std::strcmp(alwaysSoftware, "0") != 0) return true;
    return access("/dev/dri", F_OK) != 0 && access("/dev/nvidiactl", F_OK) != 0;
#else
    return false;
#endif
}

SDL_Renderer* createRenderer(SDL_Window* window)
{
    const uint32_t vsync = platformOptions.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
    const bool rendererChosen = SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr;
    const bool skipOpenGl = !rendererChosen && openGlKnownInSoftware();
    SDL_Renderer* renderer = skipOpenGl ? nullptr : SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | vsync);
    const bool openGlInSoftware = skipOpenGl ||
                                  (renderer != nullptr && !rendererChosen && drawsOpenGlInSoftware(renderer));
    if (openGlInSoftware) {
        if (renderer != nullptr) SDL_DestroyRenderer(renderer);
        renderer = nullptr;
        // The software renderer draws into the window's surface, which SDL would otherwise keep
        // as a texture of the same OpenGL.
        if (SDL_GetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION) == nullptr)
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    if (renderer == nullptr) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    SDL_RendererInfo info{};
    win.vsyncClaimed = renderer != nullptr && SDL_GetRendererInfo(renderer, &info) == 0 &&
                       (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    win.presentsTimed = 0;
    return renderer;
}

// Presents that wait for the vertical blank keep to the display's rate; some drivers take the
// request and pace at a rate of their own (Mesa under Xvfb, about 63 Hz), which the limiter
// replaces.
void timePresentForVsync()
{
    if (!win.vsyncClaimed || win.presentsTimed > presentsBeforeTiming + presentsTimedForVsync) return;
    const uint64_t now = SDL_GetPerformanceCounter();
    if (win.presentsTimed++ == presentsBeforeTiming) win.firstTimedPresent = now;
    if (win.presentsTimed <= presentsBeforeTiming + presentsTimedForVsync) return;
    const double seconds = static_cast<double>(now - win.firstTimedPresent) / SDL_GetPerformanceFrequency();
    const int32_t rate = windowRefreshRate() > 0 ? windowRefreshRate() : 60;
    if (seconds < presentsTimedForVsync / (rate * 1.02)) win.vsyncClaimed = false;
}

// "glimmora", the part being played, "(paused)" while paused, then a passing note.
void updateTitle()
{
    if (win.window == nullptr) return;
    char title[sizeof win.titleNote + sizeof win.partName + 32];
    std::snprintf(title, sizeof title, "glimmora%s%s%s%s%s", win.partName[0] != '\0' ? " - " : "", win.partName,
                  win.paused ? " (paused)" : "", win.titleNote[0] != '\0' ? " - " : "", win.titleNote);
    SDL_SetWindowTitle(win.window, title);
}

void presentPicture(bool picture);

void toggleFullscreen()
{
    win.fullscreen = !win.fullscreen;
    SDL_SetWindowFullscreen(win.window, win.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

// The character the keyboard BIOS would give for a key, or -1 for keys without one.
int characterOfKey(const SDL_Keysym& key)
{
    const SDL_Keycode code = key.sym;
    if (code < 0 || code > 127) return -1;
    if (code >= 'a' && code <= 'z' && (key.mod & (KMOD_SHIFT | KMOD_CAPS))) return static_cast<int>(code - 'a' + 'A');
    if (code == SDLK_DELETE) return -1;
    return static_cast<int>(code);
}

// The keys the run handles itself (screenshot, pause, jumps, the position line, the volume), as
// their --key codes; 0 for any other key.
int platformKeyCode(SDL_Keycode key)
{
    switch (key) {
        case SDLK_SPACE:
        case SDLK_p: return pauseKeyCode;
        case SDLK_F12: return screenshotKeyCode;
        case SDLK_RIGHT:
        case SDLK_PAGEDOWN: return nextPositionKeyCode;
        case SDLK_LEFT:
        case SDLK_PAGEUP: return previousPositionKeyCode;
        case SDLK_HOME: return startKeyCode;
        case SDLK_END: return endKeyCode;
        case SDLK_i:
        case SDLK_o: return positionLineKeyCode;
        case SDLK_m: return muteKeyCode;
        case SDLK_UP: return louderKeyCode;
        case SDLK_DOWN: return softerKeyCode;
        default: return 0;
    }
}

bool isFullscreenKey(const SDL_Keysym& key)
{
    return key.sym == SDLK_F11 || key.sym == SDLK_f || (key.sym == SDLK_RETURN && (key.mod & KMOD_ALT));
}

bool passed(uint32_t until) { return until == 0 || SDL_TICKS_PASSED(SDL_GetTicks(), until); }

// The picture's size in its own pixels: the texture's once one is uploaded, before that the
// display's once a mode is set (the note of a jump at start-up comes before the first picture),
// else false: nothing can be placed yet (a whole multiple of no size is no size).
bool pictureSize(int32_t* width, int32_t* height)
{
    const bool planar = activeDisplay.form == DisplayForm::planar;
    *width = win.textureWidth > 0 ? win.textureWidth : planar ? vgaScanWidth : activeDisplay.width;
    *height = win.textureWidth > 0 ? win.textureHeight : planar ? vgaScanLines : activeDisplay.height;
    // The planar form's 600 scan lines show a 4:3 picture of 240 rows.
    if (planar) *height = 240;
    return *width > 0 && *height > 0;
}

bool pictureRect(PictureRect* rect)
{
    int32_t width = 0, height = 0;
    if (!pictureSize(&width, &height)) return false;
    int outputWidth = 0, outputHeight = 0;
    SDL_GetRendererOutputSize(win.renderer, &outputWidth, &outputHeight);
    // The native resolution in a window maps the picture 1:1 (or by a whole factor) to the screen's
    // pixels; fullscreen it fills the screen's height as every other picture does, through the
    // sharp scaling of presentPicture.
    const bool wholeMultiples =
        platformOptions.integerScale || (platformOptions.resolutionNative && !win.fullscreen);
    // Scaled freely, a wider picture takes its aspect's own shape: its width is rounded down to a
    // multiple of 8 (1704 x 960 at 16:9), and so would leave bars of a pixel or two on a screen of
    // that aspect.
    const bool widened = platformOptions.aspectAcross * 3 != platformOptions.aspectDown * 4;
    if (!wholeMultiples && widened && activeDisplay.form != DisplayForm::planar) {
        *rect =
            letterboxRect(outputWidth, outputHeight, false, platformOptions.aspectAcross, platformOptions.aspectDown);
        return true;
    }
    *rect = letterboxRect(outputWidth, outputHeight, wholeMultiples, width, height);
    return true;
}

void fillRect(const PictureRect& r, uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha)
{
    SDL_SetRenderDrawBlendMode(win.renderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(win.renderer, red, green, blue, alpha);
    const SDL_Rect rect{r.x, r.y, r.width, r.height};
    SDL_RenderFillRect(win.renderer, &rect);
    SDL_SetRenderDrawBlendMode(win.renderer, SDL_BLENDMODE_NONE);
}

void drawCentredLine(const char* text, int32_t centreX, int32_t y, int32_t pixel)
{
    drawOverlayLine(win.renderer, text, centreX - overlayLineWidth(text, pixel) / 2, y, pixel);
}

void drawControlBar(const PictureRect& rect)
{
    const ControlBarLayout layout = controlBarLayout(rect);
    const int32_t pixel = layout.pixel;
    fillRect(layout.band, 0, 0, 0, 150);
    const char* labels[] = {"prev", win.paused ? "play" : "pause", "next", "full", "exit"};
    for (int i = 0; i < static_cast<int>(BarButton::count); ++i) {
        const PictureRect& button = layout.buttons[i];
        fillRect(button, 70, 70, 90, 200);
        drawCentredLine(labels[i], button.x + button.width / 2,
                        button.y + (button.height - overlayLineHeight(pixel)) / 2, pixel);
    }
    // The time heard and the show's length, right of the track.
    const PictureRect& time = layout.time;
    drawOverlayText(win.renderer, win.status.time, time.x, time.y + (time.height - overlayLineHeight(pixel)) / 2,
                    pixel, SDL_Color{255, 255, 255, 255});
    // The track: one stretch per song position, those played so far lit, each part's start marked
    // from top to bottom and named above the track in a smaller size.
    const int32_t last = win.status.lastPosition;
    const PictureRect& track = layout.track;
    const int32_t lineHeight = 3 * pixel;
    const int32_t y = track.y + track.height - lineHeight - pixel;
    auto xOf = [&](int32_t p) { return track.x + static_cast<int32_t>(static_cast<int64_t>(track.width) * p / (last + 1)); };
    fillRect({track.x, y, track.width, lineHeight}, 90, 90, 90, 220);
    const int32_t position = win.status.position;
    fillRect({track.x, y, xOf(position + 1) - track.x, lineHeight}, 230, 190, 90, 255);
    for (int32_t p = 1; p <= last; ++p) fillRect({xOf(p), y, pixel, lineHeight}, 0, 0, 0, 255);
    const int32_t labelPixel = pixel > 1 ? pixel - 1 : 1;
    for (int32_t i = 0; i < win.status.partCount; ++i) {
        const int32_t start = win.status.partStarts[i];
        if (start > last) break;
        const int32_t x = xOf(start);
        const int32_t end = i + 1 < win.status.partCount && win.status.partStarts[i + 1] <= last ? xOf(win.status.partStarts[i + 1])
                                                                                          : track.x + track.width;
        if (i > 0) fillRect({x - pixel / 2, track.y, pixel > 1 ? pixel : 1, track.height}, 230, 230, 230, 255);
        const char* name = win.status.partNames[i];
        // The name where it fits in its stretch; its first letters where it does not.
        char shown[16];
        std::snprintf(shown, sizeof shown, "%s", name);
        for (size_t length = std::strlen(shown); length > 0; shown[--length] = '\0')
            if (overlayLineWidth(shown, labelPixel) <= end - x) break;
        const bool current = position >= start && (i + 1 >= win.status.partCount || position < win.status.partStarts[i + 1]);
        const SDL_Color colour = current ? SDL_Color{255, 220, 130, 255} : SDL_Color{200, 200, 200, 255};
        drawOverlayText(win.renderer, shown, x + pixel, y - overlayLineHeight(labelPixel), labelPixel, colour);
    }
}

void logOverlay(const char* paused, const char* jump, bool bar)
{
    if (!win.overlayLogChecked) {
        win.overlayLogChecked = true;
        const char* file = std::getenv("GLIMMORA_OVERLAY_LOG");
        if (file != nullptr) win.overlayLog = std::fopen(file, "w");
        if (win.overlayLog != nullptr) std::setvbuf(win.overlayLog, nullptr, _IOLBF, 0);
    }
    if (win.overlayLog == nullptr) return;
    char shown[sizeof win.overlayLogged];
    std::snprintf(shown, sizeof shown, "paused %s | jump %s | line %s | note %s | bar %s", paused, jump, win.line,
                  win.note, bar ? "shown" : "-");
    if (std::strcmp(shown, win.overlayLogged) == 0) return;
    std::snprintf(win.overlayLogged, sizeof win.overlayLogged, "%s", shown);
    std::fprintf(win.overlayLog, "%u %s %s\n", SDL_GetTicks(), win.fullscreen ? "fullscreen" : "window", shown);
}

// Everything over the picture, each part while it lasts.
void drawOverlay(const PictureRect& rect)
{
    char pausedText[128] = "";
    char jumpText[64] = "";
    const int32_t pixel = overlayPixel(rect.height);
    const int32_t centreX = rect.x + rect.width / 2;
    if (win.paused) {
        const char* time = win.status.time;
        std::snprintf(pausedText, sizeof pausedText, "paused  %s", time);
        drawCentredLine(pausedText, centreX, rect.y + rect.height / 2 - overlayLineHeight(2 * pixel) / 2, 2 * pixel);
    }
    if (win.jumping) {
        std::snprintf(jumpText, sizeof jumpText, "jumping to position %d ...", win.status.jumpTarget);
        drawCentredLine(jumpText, centreX, rect.y + rect.height / 2 + 2 * overlayLineHeight(pixel), pixel);
    }
    if (win.note[0] != '\0' && passed(win.noteUntil)) win.note[0] = '\0';
    if (win.note[0] != '\0')
        drawOverlayLine(win.renderer, win.note, rect.x + rect.width - overlayLineWidth(win.note, pixel) - 4 * pixel,
                        rect.y + 4 * pixel, pixel);
    const bool bar = !passed(win.barUntil);
    const int32_t barHeight = bar ? controlBarLayout(rect).band.height : 0;
    if (win.line[0] != '\0' && passed(win.lineUntil)) win.line[0] = '\0';
    if (win.line[0] != '\0') std::snprintf(win.line, sizeof win.line, "%s", win.status.positionLine);
    if (win.line[0] != '\0')
        drawOverlayLine(win.renderer, win.line, rect.x + 4 * pixel,
                        rect.y + rect.height - barHeight - overlayLineHeight(pixel) - 4 * pixel, pixel);
    if (bar) drawControlBar(rect);
    logOverlay(pausedText, jumpText, bar);
}

// The picture last uploaded, with the overlay, cleared around.
// The picture enlarged by whole pixels (nearest) to at least the area's height, for a smooth
// scaling down to it: a 1280 x 960 picture fills a 1080-row screen with square-edged pixels. The
// plain texture where no enlargement is needed or a target texture cannot be had.
SDL_Texture* sharplyEnlarged(const PictureRect& area)
{
    const int32_t factor = sharpPrescale(win.textureHeight, area.height);
    if (factor <= 1) return win.texture;
    if (win.prescaled == nullptr || win.prescaledFactor != factor) {
        if (win.prescaled != nullptr) SDL_DestroyTexture(win.prescaled);
        win.prescaled = SDL_CreateTexture(win.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                          win.textureWidth * factor, win.textureHeight * factor);
        win.prescaledFactor = factor;
        if (win.prescaled == nullptr) return win.texture;
        SDL_SetTextureScaleMode(win.prescaled, SDL_ScaleModeLinear);
    }
    if (SDL_SetRenderTarget(win.renderer, win.prescaled) != 0) return win.texture;
    SDL_RenderCopy(win.renderer, win.texture, nullptr, nullptr);
    SDL_SetRenderTarget(win.renderer, nullptr);
    return win.prescaled;
}

void presentPicture(bool picture)
{
    SDL_SetRenderDrawColor(win.renderer, 0, 0, 0, 255);
    SDL_RenderClear(win.renderer);
    PictureRect rect{};
    if (pictureRect(&rect)) {
        if (picture) {
            const SDL_Rect target{rect.x, rect.y, rect.width, rect.height};
            SDL_Texture* shown = win.texture;
            if (platformOptions.resolutionNative && !platformOptions.integerScale) shown = sharplyEnlarged(rect);
            SDL_RenderCopy(win.renderer, shown, nullptr, &target);
        }
        drawOverlay(rect);
    }
    SDL_RenderPresent(win.renderer);
}

void showBar() { win.barUntil = SDL_GetTicks() + barMs; }

// A click: on the bar it acts, anywhere it shows the bar (or keeps it up).
void click(int32_t windowX, int32_t windowY)
{
    const bool barShown = !passed(win.barUntil);
    showBar();
    if (!barShown || win.renderer == nullptr) return;
    int windowWidth = 0, windowHeight = 0, outputWidth = 0, outputHeight = 0;
    SDL_GetWindowSize(win.window, &windowWidth, &windowHeight);
    SDL_GetRendererOutputSize(win.renderer, &outputWidth, &outputHeight);
    if (windowWidth <= 0 || windowHeight <= 0) return;
    const int32_t x = windowX * outputWidth / windowWidth;
    const int32_t y = windowY * outputHeight / windowHeight;
    PictureRect rect{};
    if (!pictureRect(&rect)) return;
    const BarHit hit = controlBarHit(controlBarLayout(rect), x, y, win.status.lastPosition);
    if (hit.onTrack) keyboardPush(jumpToPositionKeyCode + hit.position);
    if (!hit.onButton) return;
    switch (hit.button) {
        case BarButton::previous: keyboardPush(previousPositionKeyCode); break;
        case BarButton::pause: keyboardPush(pauseKeyCode); break;
        case BarButton::next: keyboardPush(nextPositionKeyCode); break;
        case BarButton::fullscreen: toggleFullscreen(); break;
        case BarButton::exit: keyboardPush(27); break;
        case BarButton::count: break;
    }
}

// The texture follows the form the display is in: the frame buffer itself for the linear depths,
// the scanned-out 320 x 600 picture for the planar form.
bool prepareTexture(uint32_t format, int32_t width, int32_t height)
{
    if (win.texture != nullptr && win.textureFormat == format && win.textureWidth == width &&
        win.textureHeight == height)
        return true;
    if (win.texture != nullptr) SDL_DestroyTexture(win.texture);
    if (win.prescaled != nullptr) SDL_DestroyTexture(win.prescaled);
    win.prescaled = nullptr;
    win.texture = SDL_CreateTexture(win.renderer, format, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (win.texture == nullptr) return false;
    SDL_SetTextureScaleMode(win.texture, SDL_ScaleModeNearest);
    win.textureFormat = format;
    win.textureWidth = width;
    win.textureHeight = height;
    return true;
}

bool uploadDisplay()
{
    const ActiveDisplay& display = activeDisplay;
    if (display.form == DisplayForm::planar) {
        vgaScanOut(planarPicture);
        if (!prepareTexture(SDL_PIXELFORMAT_RGB888, vgaScanWidth, vgaScanLines)) return false;
        return SDL_UpdateTexture(win.texture, nullptr, planarPicture, vgaScanWidth * 4) == 0;
    }
    if (display.form != DisplayForm::linear || display.memory == nullptr) return false;
    uint32_t format = 0;
    switch (display.depth) {
        case 32: format = SDL_PIXELFORMAT_RGB888; break;
        case 16: format = SDL_PIXELFORMAT_RGB565; break;
        case 15: format = SDL_PIXELFORMAT_RGB555; break;
        default: return false;
    }
    if (!prepareTexture(format, display.width, display.height)) return false;
    return SDL_UpdateTexture(win.texture, nullptr, display.memory, display.pitch) == 0;
}
}  // namespace

void windowOpen()
{
    if (win.window != nullptr) {
        if (win.hidden) SDL_ShowWindow(win.window);
        win.hidden = false;
        return;
    }
    if (win.openFailed) return;
    win.openFailed = true;  // until the window exists
    if (!ensureVideo()) return;
    win.fullscreen = platformOptions.fullscreen;
    uint32_t flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (win.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // With --resolution (and no --scale) the window opens at the picture's own size, or at the
    // largest whole multiple of 240 lines below it that fits the desktop.
    // A wider picture's window is as much wider: N times the picture of the grid of 1.
    const bool ownSize = platformOptions.resolutionText != nullptr && !platformOptions.scaleGiven;
    const int32_t scale = platformOptions.resolutionScale;
    const int64_t pictureWidth = aspectWidth(platformOptions.aspectAcross, platformOptions.aspectDown, scale);
    auto widthAt = [&](int32_t times) { return static_cast<int32_t>(pictureWidth * times / scale); };
    int32_t factor = ownSize ? scale : platformOptions.scale;
    SDL_Rect usable{};
    if (ownSize && SDL_GetDisplayUsableBounds(0, &usable) == 0)
        while (factor > 1 && (widthAt(factor) > usable.w || 240 * factor > usable.h)) --factor;
    win.window = SDL_CreateWindow("glimmora", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, widthAt(factor),
                                  240 * factor, flags);
    if (win.window == nullptr) {
        std::fprintf(stderr, "glimmora: cannot open a window (%s); nothing is shown\n", SDL_GetError());
        return;
    }
    win.openFailed = false;
    updateTitle();  // the part may have begun before the window opened
    startupLogStep("window created");
    // Without a renderer the window still takes keys and closing, it only shows nothing.
    // Nobody sees an offscreen picture: it is not drawn at all, which saves most of a core.
    if (isHeadlessDriver(SDL_GetCurrentVideoDriver())) return;
    win.renderer = createRenderer(win.window);
    startupLogStep("renderer created");
    if (win.renderer == nullptr)
        std::fprintf(stderr, "glimmora: cannot draw into the window (%s); nothing is shown\n", SDL_GetError());
}

void windowShowDisplay()
{
    if (win.window == nullptr) windowOpen();
    if (win.renderer == nullptr || win.hidden) return;
    win.jumping = false;
    win.textureShown = uploadDisplay();
    presentPicture(win.textureShown);
    timePresentForVsync();
    if (win.titleNote[0] != '\0' && SDL_TICKS_PASSED(SDL_GetTicks(), win.titleUntil)) {
        win.titleNote[0] = '\0';
        updateTitle();
    }
}

void windowPumpEvents()
{
    if (win.window == nullptr) return;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) {
            keyboardPush(27);
        } else if (event.type == SDL_AUDIODEVICEREMOVED) {
            if (!event.adevice.iscapture) audioDeviceNoteRemoved(event.adevice.which);
        } else if (event.type == SDL_KEYDOWN) {
            const SDL_Keysym& key = event.key.keysym;
            if (isFullscreenKey(key)) {
                if (!event.key.repeat) toggleFullscreen();
                continue;
            }
            if (key.sym == SDLK_q && (key.mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)) == 0) {
                keyboardPush(27);  // q quits as Escape does
                continue;
            }
            const int platformKey = platformKeyCode(key.sym);
            if (platformKey != 0) {
                // The volume may be held down; a jump or a picture is one per press.
                const bool repeats = platformKey == louderKeyCode || platformKey == softerKeyCode;
                if (!event.key.repeat || repeats) keyboardPush(platformKey);
                continue;
            }
            const int character = characterOfKey(key);
            if (character >= 0) keyboardPush(character);
        } else if (event.type == SDL_MOUSEBUTTONDOWN && event.button.button == SDL_BUTTON_LEFT) {
            if (event.button.clicks == 2)
                toggleFullscreen();
            else
                click(event.button.x, event.button.y);
        } else if (event.type == SDL_MOUSEMOTION && !passed(win.barUntil)) {
            showBar();  // the bar stays while the pointer moves over the picture
        }
    }
}

void windowShowJumpProgress()
{
    const uint32_t now = SDL_GetTicks();
    if (!win.jumping) {
        win.jumping = true;
        win.jumpSince = now;
        win.jumpShownAt = now;
        return;
    }
    if (now - win.jumpSince < jumpNoteAfterMs || now - win.jumpShownAt < jumpNoteAfterMs) return;
    win.jumpShownAt = now;
    if (win.window == nullptr) windowOpen();
    if (win.renderer == nullptr || win.hidden) return;
    presentPicture(win.textureShown);
    windowPumpEvents();
}

void windowSetOverlayStatus(const WindowOverlayStatus& status) { win.status = status; }

void windowShowPositionLine()
{
    std::snprintf(win.line, sizeof win.line, "%s", win.status.positionLine);
    win.lineUntil = SDL_GetTicks() + lineMs;
}

void windowShowNote(const char* text)
{
    std::snprintf(win.note, sizeof win.note, "%s", text);
    win.noteUntil = SDL_GetTicks() + lineMs;
}

void windowHide()
{
    if (win.window == nullptr) return;
    SDL_HideWindow(win.window);
    win.hidden = true;
}

void windowStartVideoAhead()
{
    if (win.videoTried || videoStarter != nullptr) return;
    videoStarter = SDL_CreateThread(startVideoAhead, "video-start", nullptr);
    // Without the thread the window starts the video itself when it opens.
    win.videoTried = videoStarter != nullptr;
}

void windowAwaitVideo() { awaitVideoStarter(); }

void windowClose()
{
    awaitVideoStarter();
    if (win.prescaled != nullptr) SDL_DestroyTexture(win.prescaled);
    win.prescaled = nullptr;
    if (win.texture != nullptr) SDL_DestroyTexture(win.texture);
    if (win.renderer != nullptr) {
        overlayRendererGone(win.renderer);
        SDL_DestroyRenderer(win.renderer);
    }
    if (win.window != nullptr) SDL_DestroyWindow(win.window);
    win.texture = nullptr;
    win.renderer = nullptr;
    win.window = nullptr;
    win.hidden = false;
}

bool windowWaitsForVsync() { return win.renderer != nullptr && !win.hidden && win.vsyncClaimed; }

int32_t windowRefreshRate()
{
    SDL_DisplayMode mode{};
    if (win.window == nullptr) return 0;
    const int display = SDL_GetWindowDisplayIndex(win.window);
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return 0;
    return mode.refresh_rate;
}

void windowSetPartName(const char* name)
{
    if (std::strcmp(win.partName, name) == 0) return;
    std::snprintf(win.partName, sizeof win.partName, "%s", name);
    updateTitle();
}

void windowShowTitleNote(const char* text)
{
    std::snprintf(win.titleNote, sizeof win.titleNote, "%s", text);
    win.titleUntil = SDL_GetTicks() + titleNoteMs;
    updateTitle();
}

bool windowIsOpen() { return win.window != nullptr; }

bool windowMeasureDisplay(bool fullscreen, int32_t* width, int32_t* height)
{
    // Without a display the caller's line says so: the note of the offscreen picture is not told.
    if (!ensureVideoQuietly()) return false;
    if (isHeadlessDriver(SDL_GetCurrentVideoDriver())) return false;
    SDL_Rect bounds{};
    if (fullscreen) {
        if (SDL_GetDisplayBounds(0, &bounds) != 0) return false;
        *width = bounds.w;
        *height = bounds.h;
        return true;
    }
    if (SDL_GetDisplayUsableBounds(0, &bounds) != 0) return false;
    // Room for the window's frame and title bar, which the window manager adds around it.
    constexpr int32_t frameAllowance = 48;
    *width = bounds.w;
    *height = bounds.h - frameAllowance;
    return true;
}

void windowShowPaused(bool paused)
{
    win.paused = paused;
    updateTitle();
}
