// F12: the picture being shown, as the display shows it, into a PNG file.
#pragma once

// Writes glimmora-YYYYMMDD-HHMMSS.png (local time; -2, -3, ... when that name is taken) into
// --shots DIR or the current directory, and says so in the window's title, or on stderr in a
// stepped run. A failure is told the same way and ends nothing, but the run's exit code is then
// that of an output that could not be written.
void takeScreenshot();
// Whether a screenshot could not be written (or every name for its second was taken).
bool screenshotFailed();
// --shots DIR at start-up: it exists, is a folder and can be written. False after a line on stderr.
bool screenshotFolderUsable();
