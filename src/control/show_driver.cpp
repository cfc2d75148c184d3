// The show driver: begins each part in turn and steps the current one by one frame.
#include "control/show_driver.h"

#include "control/cue_sheet.h"
#include "control/music_clock.h"
#include "control/show_snapshots.h"
#include "control/show_state.h"
#include "control/startup.h"
#include "control/timeline.h"
#include "platform/run/program.h"
#include "platform/run/show_steps.h"

// The driver keeps its place in showState.driver, whose part indexes this table, so a restored
// snapshot also moves the driver to the right part.
const ShowPart showParts[4] = {
    {showCues[openingCue].name, openingBegin, openingFrame},
    {showCues[flightCue].name, flightBegin, flightFrame},
    {showCues[interferenceCue].name, interferenceBegin, interferenceFrame},
    {showCues[finaleCue].name, finaleBegin, finaleFrame},
};

bool showDriverFrame()
{
    DriverPlace& place = showState.driver;
    // The restored framesPresented already counts this picture, so the call ends without counting
    // or stepping.
    if (presentRestoredFrame()) return true;
    for (;;) {
        if (escapeRead()) shutDown();
        if (place.part >= showPartCount) return false;
        if (place.partRunning) break;
        platformBeginPart(showParts[place.part].name);
        place.partRunning = showParts[place.part].begin();
        // A part already over draws nothing: if part 1 refuses, the same call goes on to begin
        // part 2.
        if (!place.partRunning) ++place.part;
    }
    if (escapeRead()) shutDown();
    const bool goesOn = showParts[place.part].frame();
    ++place.framesPresented;
    if (!goesOn) {
        place.partRunning = false;
        ++place.part;
    }
    // Noted after the place has moved on, so a snapshot of a part's last frame resumes at the next
    // part's begin.
    noteShowFrame();
    return true;
}

const ShowSteps showSteps = {
    .frame = showDriverFrame,
    .restart = restartShow,
    .rewind = rewindShow,
    .end = shutDown,
};
