// The program entry: start-up, the four parts of the show, shutdown.
#include "control/startup.h"
#include "control/timeline.h"
#include "platform/platform.h"

int main(int argc, char** argv)
{
    int exitCode = 0;
    if (!platformConfigure(argc, argv, &exitCode)) return exitCode;
    startUp();
    platformBeginPart("opening");
    openingPart();
    platformBeginPart("flight");
    flightPart();
    platformBeginPart("interference");
    interferencePart();
    platformBeginPart("finale");
    finalePart();
    shutDown();
}
