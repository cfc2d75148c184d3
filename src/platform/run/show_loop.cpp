// The native program's run of the show: its loop is the program's own, the window paces it, a
// stepped run goes as fast as it can (the page's run returns to the browser between frames
// instead: web/web_program.cpp).
#include "platform/run/show_steps.h"

void platformRunShow(const ShowSteps& steps)
{
    while (platformRunStep(steps)) {}
}
