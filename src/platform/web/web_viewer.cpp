// The page's overlay (viewer.js) in place of the window's: the position line goes to the page's
// note line (bottom left), the volume to its corner (top right), as in the window, and every frame
// tells the page where the show is; the show's parts are told once, for the position bar. The page
// draws the pause mark and the control bar itself, over the canvas.
#include "platform/web/web_viewer.h"

#include <emscripten.h>

#include <cstdio>

#include "platform/machine/window.h"

namespace {
// clang-format off
EM_JS(void, pageViewerStatus, (const char* time, int position, int last), {
    Module.viewerStatus = { time: UTF8ToString(time), position: position, last: last };
});
EM_JS(void, pageViewerLine, (const char* text), { if (Module.showNote) Module.showNote(UTF8ToString(text), 2000); });
EM_JS(void, pageViewerVolume, (const char* text), { if (Module.showVolume) Module.showVolume(UTF8ToString(text), 2000); });
EM_JS(void, pageViewerPart, (int index, const char* name, int firstPosition), {
    Module.viewerParts = Module.viewerParts || [];
    Module.viewerParts[index] = { name: UTF8ToString(name), first: firstPosition };
});
// clang-format on

struct JumpNote {
    double sinceMs = 0;
    double lastFrameMs = -1e9;
    double shownMs = -1e9;
};

JumpNote jump;
WindowOverlayStatus status{"0:00", "", 0, 28, 0, 0, {}, {}};
bool partsTold = false;
}  // namespace

void windowSetOverlayStatus(const WindowOverlayStatus& given) { status = given; }

void webViewerNoteFrame()
{
    if (!partsTold && status.partCount > 0) {
        partsTold = true;
        for (int32_t i = 0; i < status.partCount; ++i) pageViewerPart(i, status.partNames[i], status.partStarts[i]);
    }
    pageViewerStatus(status.time, status.position, status.lastPosition);
}

void windowShowPositionLine() { pageViewerLine(status.positionLine); }

void windowShowNote(const char* text) { pageViewerVolume(text); }

// A jump's frames are computed a few milliseconds an animation frame, the last picture staying
// up: after 100 ms the note line says where the jump goes, until the position line replaces it.
void windowShowJumpProgress()
{
    const double now = emscripten_get_now();
    if (now - jump.lastFrameMs > 250) jump.sinceMs = now;  // the first hidden frame of a jump
    jump.lastFrameMs = now;
    if (now - jump.sinceMs < 100 || now - jump.shownMs < 1000) return;
    jump.shownMs = now;
    char note[64];
    std::snprintf(note, sizeof note, "jumping to position %d ...", status.jumpTarget);
    pageViewerLine(note);
}
