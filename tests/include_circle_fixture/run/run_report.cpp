/*
 * Answers a report with key 0, which ends the circle.
 */
#include "run/run_report.h"
#include "machine/keyboard.h"
void reportLine(const char*) { keyboardPush(0); }
