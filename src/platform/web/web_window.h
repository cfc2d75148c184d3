// The page's side of the window that only the page's run calls.
#pragma once

// Once an animation frame of the browser, which comes at the display's refresh rate: the window
// learns that rate from their times.
void webWindowNoteAnimationFrame();
