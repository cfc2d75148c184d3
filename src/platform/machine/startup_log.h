// GLIMMORA_STARTUP_LOG=FILE: one line per step of start-up, "monotonic-ns step", on the same clock
// as the present log, so that a script can tell where the time to the first picture goes.
#pragma once

// Notes that the named step is done (nothing without the variable).
void startupLogStep(const char* step);
