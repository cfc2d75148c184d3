// The program entry: start-up, the four parts of the show, shutdown.
#include "control/arena.h"
#include "control/music_clock.h"
#include "control/startup.h"
#include "platform/platform.h"
#include "video/display.h"
#include "video/present.h"

namespace {
// Until the timeline parts are in place: moving colour ramps for a few seconds, so every display
// form shows its differences (16-bit banding, the planar scan lines).
void standInLoop()
{
    int32_t elapsed = 0;
    readClock(&elapsed);
    for (uint32_t frame = 0;; ++frame) {
        for (int32_t y = 0; y < screenHeight; ++y) {
            for (int32_t x = 0; x < screenWidth; ++x) {
                const uint32_t band = static_cast<uint32_t>(y * 4 / screenHeight);
                const uint32_t level = static_cast<uint32_t>(x * 256 / screenWidth + frame) & 255;
                const uint32_t shift = band == 3 ? 99 : 16 - band * 8;
                uint32_t colour = shift == 99 ? level * 0x010101 : level << shift;
                if (((x + frame) / 16 + y / 16) % 2 == 0 && band == 3) colour ^= 0x202020;
                backBuffer[y * screenWidth + x] = colour;
            }
        }
        presentFrame(backBuffer);
        readClock(&elapsed);
        if (elapsed >= 6 * 65536) break;
    }
}
}  // namespace

int main(int argc, char** argv)
{
    int exitCode = 0;
    if (!platformConfigure(argc, argv, &exitCode)) return exitCode;
    selectDisplay();
    buildArena();
    musicStart("sonora.xm");
    platformBeginPart("stand-in");
    standInLoop();
    shutDown();
}
