/*
 * Takes a screenshot on code 128 and ignores other codes.
 */
#include "machine/keyboard.h"
#include "run/screenshot.h"
void keyboardPush(int code) { if (code == 128) takeScreenshot(); }
