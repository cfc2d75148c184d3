// The page's overlay (viewer.js) in place of the window's: the position line and the notes go to
// the page's note line, and every frame tells the page where the show is. The page draws the
// pause mark and the control bar itself, over the canvas.
#include "platform/web/web_viewer.h"

#include <emscripten.h>

#include "platform/viewer.h"
#include "platform/window.h"

namespace {
// clang-format off
EM_JS(void, pageViewerStatus, (const char* time, int position, int last), {
    Module.viewerStatus = { time: UTF8ToString(time), position: position, last: last };
});
EM_JS(void, pageViewerLine, (const char* text), { if (Module.showNote) Module.showNote(UTF8ToString(text), 2000); });
// clang-format on
}  // namespace

void webViewerNoteFrame()
{
    char time[112];
    viewerTimeText(time, sizeof time);
    pageViewerStatus(time, viewerPosition(), viewerLastPosition());
}

void windowShowPositionLine()
{
    char line[192];
    viewerPositionText(line, sizeof line);
    pageViewerLine(line);
}

void windowShowNote(const char* text) { pageViewerLine(text); }

// The page shows no picture while a jump's frames are computed: nothing to note on.
void windowShowJumpProgress() {}
