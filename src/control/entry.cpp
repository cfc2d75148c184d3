// The program entry: start-up, the four parts of the show (again after a restart), shutdown.
#include "control/startup.h"
#include "control/timeline.h"
#include "platform/platform.h"

int main(int argc, char** argv)
{
    int exitCode = 0;
    if (!platformConfigure(argc, argv, &exitCode)) return exitCode;
    startUp();
    // Once, or again from a clean start for --loop and for a jump back to an earlier position.
    for (;;) {
        platformBeginPart("opening");
        openingPart();
        platformBeginPart("flight");
        flightPart();
        platformBeginPart("interference");
        interferencePart();
        platformBeginPart("finale");
        finalePart();
        if (!platformShowAgain()) break;
        restartShow();
    }
    shutDown();
}
