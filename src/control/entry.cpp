// The program entry: start-up, the show's parts in the driver's order (again for --loop and
// after a jump back), shutdown.
#include "control/cue_sheet.h"
#include "control/show_driver.h"
#include "control/startup.h"
#include "platform/music/show_end.h"
#include "platform/run/program.h"
#include "platform/run/show_steps.h"

int main(int argc, char** argv)
{
    int exitCode = 0;
    // The cue sheet's end bounds --from, so the platform has it before reading the options.
    platformSetShowEnd(showEndPosition);
    const char* partNames[showPartCount];
    int32_t partStarts[showPartCount];
    for (int32_t i = 0; i < showPartCount; ++i) {
        partNames[i] = showCues[i].name;
        partStarts[i] = i == 0 ? 0 : showCues[i - 1].endPosition;
    }
    platformSetShowParts(partNames, partStarts, showPartCount);
    if (!platformConfigure(argc, argv, &exitCode)) return exitCode;
    startUp();
    platformRunShow(showSteps);
    shutDown();
}
