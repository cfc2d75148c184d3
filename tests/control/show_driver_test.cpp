// The show driver stepped in this process, as the program's run steps it: the parts follow each
// sync row of the cue sheet from exactly the frame its clock read reaches, and the first step
// after a jump back shows one frame only. Each test starts the show once, so it needs a process
// of its own (as ctest runs every test).
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "control/cue_sheet.h"
#include "control/random.h"
#include "control/show_driver.h"
#include "control/show_state.h"
#include "control/startup.h"
#include "platform/music/audio_stream.h"
#include "platform/music/show_end.h"
#include "platform/run/program.h"
#include "platform/run/show_position.h"
#include "platform/run/show_steps.h"
#include "support/music_test_support.h"

namespace {
// The program's start-up for a stepped run without files, playing `module`.
void startShow(const std::string& module)
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    platformSetShowEnd(showEndPosition);
    std::string arguments[] = {"glimmora", "--capture", "--threads", "2", "--module", module};
    char* argv[6];
    for (int i = 0; i < 6; ++i) argv[i] = arguments[i].data();
    int exitCode = 0;
    ASSERT_TRUE(platformConfigure(6, argv, &exitCode)) << exitCode;
    startUp();
}

// What one step of the run left: the state after it and the generator's draws during it.
struct Step {
    ShowState after;
    int32_t draws;
};

// The generator's draws from state `from` to its state now.
int32_t drawsSince(const uint32_t (&from)[8])
{
    uint32_t kept[8];
    std::memcpy(kept, showState.random, sizeof kept);
    std::memcpy(showState.random, from, sizeof kept);
    int32_t draws = 0;
    for (; draws < 4096 && std::memcmp(showState.random, kept, sizeof kept) != 0; ++draws) nextRandom();
    std::memcpy(showState.random, kept, sizeof kept);
    return draws < 4096 ? draws : -1;
}
}  // namespace

// For every sync row: the frame whose decision rests on the first clock read at or past the row
// shows it, the frame before does not (and nor does the one before that: the probe is steady up
// to the row). The opening, the flight and the finale draw a frame from the read before it, so the
// cue shows one step after that read; the interference, the fade and the ends of the parts act
// on the step's own read.
TEST(ShowDriver, EverySyncRowTakesEffectAtTheFrameItsReadReaches)
{
    // Position 26 jumps to 28, so that the show ends at 28 before its fade is over.
    const ShowDirectory show({.orders = 29, .rows = 64, .jumpAtOrder = 26, .jumpTo = 28});
    ASSERT_NO_FATAL_FAILURE(startShow(show.path() + "/sonora.xm"));
    std::vector<Step> steps;
    for (;;) {
        uint32_t before[8];
        std::memcpy(before, showState.random, sizeof before);
        if (!platformRunStep(showSteps)) break;
        steps.push_back({showState, drawsSince(before)});
        ASSERT_LT(steps.size(), 30u * 384u) << "the show does not end";
    }

    using Probe = std::function<double(const Step&)>;
    const Probe draws = [](const Step& s) { return s.draws; };
    const Probe part = [](const Step& s) { return s.after.driver.part; };
    const Probe mode = [](const Step& s) { return static_cast<double>(s.after.render.renderMode); };
    const Probe flash = [](const Step& s) { return s.after.interference.flashLevel > 32.0f; };
    struct Case {
        SyncRow row;
        bool ownRead;  // the step's own read decides (else the read of the step before)
        Probe probe;
    };
    const Case cases[] = {
        {creditsShown, false, draws},
        {creditsGone, false, draws},
        {flightStarts, true, part},
        {windowPulse, false, mode},
        {letterboxCloses, false, [](const Step& s) { return s.after.flight.closeAmount > 0.0f; }},
        {interferenceStarts, true, part},
        {wordsGone, true, draws},
        {secondFlash, true, flash},
        {thirdFlash, true, flash},
        {fourthFlash, true, flash},
        {finaleStarts, true, part},
        {trailGone, false, mode},
        {edgesGone, false, mode},
        {textsShown, false, draws},
        {fadeStarts, true, [](const Step& s) { return s.after.finale.fadeLevel; }},
        {showEnds, true, part},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.row.what << " at " << c.row.position << ":" << c.row.row);
        size_t reaching = 0;
        while (reaching < steps.size() &&
               !reached(c.row, steps[reaching].after.clock.songPosition, steps[reaching].after.clock.patternRow))
            ++reaching;
        const size_t at = reaching + (c.ownRead ? 0 : 1);
        ASSERT_GE(at, 2u);
        ASSERT_LT(at, steps.size());
        EXPECT_EQ(c.probe(steps[at - 2]), c.probe(steps[at - 1])) << "two frames before and one before";
        EXPECT_NE(c.probe(steps[at - 1]), c.probe(steps[at])) << "one frame before and at the row";
    }
}

// A jump back into each part, from late in the show: the run's first step after it shows
// exactly one frame. A part that presents after its read shows the restored frame again, and its
// frame count and clock stay where the jump put them; the others draw the next frame from there.
TEST(ShowDriver, TheFirstStepAfterAJumpBackShowsOneFrame)
{
    const ShowDirectory show({.orders = 29, .rows = 16});
    ASSERT_NO_FATAL_FAILURE(startShow(show.path() + "/sonora.xm"));
    while (showState.clock.songPosition < 24) ASSERT_TRUE(platformRunStep(showSteps));

    struct Case {
        int32_t position;
        int32_t part;
    };
    for (const Case c : {Case{3, openingCue}, Case{10, flightCue}, Case{16, interferenceCue}, Case{22, finaleCue},
                         Case{7, flightCue}, Case{17, interferenceCue}}) {
        SCOPED_TRACE(testing::Message() << "back to " << c.position << " (" << showCues[c.part].name << ")");
        seekBackTo(c.position, showSteps);
        const ShowState landed = showState;
        ASSERT_EQ(landed.clock.songPosition, c.position);
        ASSERT_EQ(landed.driver.part, c.part);
        const uint32_t ticks = audioStreamTicks();
        ASSERT_TRUE(platformRunStep(showSteps));
        EXPECT_EQ(audioStreamTicks() - ticks, 1u) << "frames presented by the step";
        if (showCues[c.part].presentsAfterRead) {
            EXPECT_EQ(showState.driver.framesPresented, landed.driver.framesPresented);
            EXPECT_EQ(showState.clock.songPosition, landed.clock.songPosition);
            EXPECT_EQ(showState.clock.patternRow, landed.clock.patternRow);
            EXPECT_EQ(showState.clock.previousElapsed, landed.clock.previousElapsed);
        } else {
            EXPECT_EQ(showState.driver.framesPresented, landed.driver.framesPresented + 1);
        }
        EXPECT_EQ(showState.driver.part, c.part);
    }
}
