// The viewer's side of the page: what its overlay (viewer.js) is told by the program.
#pragma once

// Once a presented frame: where the show is (the time, the song position, the last position),
// for the pause mark and the position bar.
void webViewerNoteFrame();
