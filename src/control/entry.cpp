// The program entry: start-up, the show's parts in the driver's order (again for --loop and
// after a jump back), shutdown.
#include "control/show_driver.h"
#include "control/startup.h"
#include "platform/platform.h"

int main(int argc, char** argv)
{
    int exitCode = 0;
    if (!platformConfigure(argc, argv, &exitCode)) return exitCode;
    startUp();
    platformRunShow(showSteps);
    shutDown();
}
