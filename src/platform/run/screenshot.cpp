// F12 screenshots: the display memory read back the way the window shows it, as a PNG file.
#include "platform/run/screenshot.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "platform/machine/display_scanout.h"
#include "platform/machine/platform_options.h"
#include "platform/music/printable_name.h"
#include "platform/run/png_writer.h"
#include "platform/run/run_backend.h"

namespace {
// Saves the picture on display as a PNG when asked and remembers whether that ever failed.
// takeScreenshot reads the display into a picture store, finds an unused name, hands both to
// writePng and tells the result through the run's backend. The flag here is set on a failure and
// not cleared again, so one lost screenshot still counts at the end, when platformExit asks
// screenshotFailed and turns exit code 0 into 1.
bool failed = false;

// Whatever has the name counts, a folder too. The test matters because writePng renames over an
// existing file, which would replace an earlier screenshot.
bool taken(const char* path)
{
    struct stat status;
    return stat(path, &status) == 0;
}

// DIR/glimmora-YYYYMMDD-HHMMSS.png, or with -2, -3, ... for a second shot within the second.
bool freeShotPath(char* path, size_t size)
{
    const char* dir = platformOptions.shotsDir != nullptr ? platformOptions.shotsDir : ".";
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    for (int copy = 1; copy < 100; ++copy) {
        if (copy == 1)
            std::snprintf(path, size, "%s/glimmora-%s.png", dir, stamp);
        else
            std::snprintf(path, size, "%s/glimmora-%s-%d.png", dir, stamp, copy);
        if (!taken(path)) return true;
    }
    return false;
}
}  // namespace

bool screenshotFolderUsable()
{
    const char* dir = platformOptions.shotsDir;
    // Without --shots the current directory is used, and it is not checked at start-up.
    if (dir == nullptr) return true;
    struct stat status;
    const char* problem = nullptr;
    if (stat(dir, &status) != 0)
        problem = std::strerror(errno);
    else if (!S_ISDIR(status.st_mode))
        problem = "it is not a folder";
    else if (access(dir, W_OK | X_OK) != 0)
        problem = std::strerror(errno);
    if (problem == nullptr) return true;
    std::fprintf(stderr, "glimmora: --shots %s cannot take the screenshots: %s\n", printableName(dir), problem);
    return false;
}

void takeScreenshot()
{
    char path[4200];
    char message[4300];
    int32_t width = 0, height = 0;
    uint32_t* shotPicture = shownPictureStore();
    if (shotPicture == nullptr || !scanOutDisplay(shotPicture, &width, &height)) {
        // Having nothing to save is told but not counted as a failure, so the exit code stays as
        // it was.
        runBackend().tell("no picture to save");
        return;
    }
    if (!freeShotPath(path, sizeof path)) {
        failed = true;
        runBackend().tell("screenshot not saved: every name for this second is taken");
        return;
    }
    // Cleared so that an error left by some earlier call is not given as the reason.
    errno = 0;
    if (writePng(path, shotPicture, width, height))
        std::snprintf(message, sizeof message, "saved %s (%d x %d, the show's own picture)", printableName(path),
                      width, height);
    else {
        failed = true;
        std::snprintf(message, sizeof message, "cannot write %s: %s", printableName(path), std::strerror(errno));
    }
    runBackend().tell(message);
}

bool screenshotFailed() { return failed; }
