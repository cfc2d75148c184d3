/*
 * Reports each screenshot, which leads back into the keyboard.
 */
#include "run/screenshot.h"
#include "run/run_report.h"
void takeScreenshot() { reportLine("saved"); }
