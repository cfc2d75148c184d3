// The tick-aligned music stream: same samples whatever the pieces, one tick per 735 samples, and
// the play state of the tick just completed.
#include <gtest/gtest.h>
#include <xmp.h>

#include <vector>

#include "support/music_test_support.h"
#include "platform/music/audio_stream.h"
#include "platform/music/music_kit.h"
#include "platform/run/backend_choice.h"
#include "platform/run/options.h"

namespace {
// Renders generated modules through the audio stream and checks samples, tick callbacks, play
// state, loop detection and the end of playback. Most tests go through the stepped kit, which
// calls countTick as ticks complete; one makes the kit calls itself, and one hands the stream a
// libxmp player directly. The stream and this counter are global, so a test that reads the counter
// has to zero it first and stop the kit when done.
int32_t ticksSeen = 0;
void countTick() { ++ticksSeen; }

// Renders totalFrames stereo frames in calls of at most piece frames, the last one shorter if
// needed. If the kit does not start, the result is all zeros and ticksSeen stays 0, which the
// caller's checks then report.
std::vector<int16_t> renderInPieces(const std::string& file, int32_t totalFrames, int32_t piece)
{
    std::vector<int16_t> samples(static_cast<size_t>(totalFrames) * 2);
    ticksSeen = 0;
    if (!startSteppedKit(file, countTick)) return samples;
    for (int32_t done = 0; done < totalFrames; done += piece) {
        const int32_t frames = totalFrames - done < piece ? totalFrames - done : piece;
        audioStreamRender(samples.data() + done * 2, frames);
    }
    stopSteppedKit();
    return samples;
}

// directory must stay declared before file: members are initialised in declaration order, and file
// takes its path from directory.
struct ModuleFile {
    explicit ModuleFile(const TestModuleShape& shape) : file(directory.path + "/sonora.xm")
    {
        writeBytes(file, buildTestModule(shape));
    }
    TemporaryDirectory directory;
    std::string file;
};
}  // namespace

TEST(AudioStream, SamplesAndTicksDoNotDependOnThePieceSize)
{
    const ModuleFile module({});
    // The extra 100 frames begin a 41st tick without finishing it, so the count must stay at 40.
    const int32_t totalFrames = 40 * samplesPerTick + 100;
    const std::vector<int16_t> whole = renderInPieces(module.file, totalFrames, totalFrames);
    EXPECT_EQ(ticksSeen, 40);
    // Equal buffers would prove little if they were silent, so more than half of the samples must
    // be non-zero.
    size_t audible = 0;
    for (int16_t sample : whole) audible += sample != 0;
    EXPECT_GT(audible, whole.size() / 2);

    // The sizes run from a single frame through exactly one tick (735) to more than nine ticks in
    // one call (7071).
    for (int32_t piece : {1, 11, 117, 313, 701, 735, 1111, 3999, 7071}) {
        EXPECT_EQ(renderInPieces(module.file, totalFrames, piece), whole) << piece;
        EXPECT_EQ(ticksSeen, 40) << piece;
    }
}

TEST(AudioStream, PlayStateIsTheRowOfTheTickJustCompleted)
{
    const ModuleFile module({});  // 64 rows at speed 6: 384 ticks per order position
    ASSERT_TRUE(startSteppedKit(module.file, countTick));
    // Pieces that end inside a tick: the state must not run ahead to the tick begun.
    constexpr int32_t piece = 500;
    int16_t samples[piece * 2];
    for (int32_t done = piece; done <= 1000 * samplesPerTick; done += piece) {
        audioStreamRender(samples, piece);
        const int32_t ticks = done / samplesPerTick;
        ASSERT_EQ(audioStreamTicks(), static_cast<uint32_t>(ticks));
        // The first piece of 500 frames completes no tick, so there is no state to compare yet.
        if (ticks == 0) continue;
        const AudioPlayState state = audioStreamPlayState();
        // The state belongs to the tick before the count: at 384 ticks the position is still 0, at
        // 385 it is 1 and the row is back at 0.
        const int32_t position = (ticks - 1) / 384;
        ASSERT_EQ(state.songPosition, position) << ticks;
        ASSERT_EQ(state.pattern, position % 2) << ticks;
        ASSERT_EQ(state.row, (ticks - 1) / 6 % 64) << ticks;
    }
    stopSteppedKit();
}

TEST(AudioStream, TicksRunInSilenceUntilPlaybackStarts)
{
    const ModuleFile module({});
    platformOptions.stepped = true;
    chooseRunBackend();
    int32_t period = 0;
    void* handle = nullptr;
    ASSERT_EQ(kitConfigDefaults(), 0);
    ASSERT_EQ(kitDetectDevice(), 0);
    ASSERT_EQ(kitMeasureRefresh(&period), 0);
    ASSERT_EQ(kitInit(), 0);
    ASSERT_EQ(kitLoadModule(module.file.c_str(), 1, nullptr, &handle), 0);
    ticksSeen = 0;
    // The timer is started but kitPlayModule is not called, so ticks must arrive with no music
    // behind them.
    ASSERT_EQ(kitSyncTimer(period, countTick, nullptr, nullptr), 0);
    // Filled with ones, so the zeros expected below must have been written by the stream.
    std::vector<int16_t> samples(samplesPerTick * 2 * 2, 1);
    audioStreamRender(samples.data(), samplesPerTick * 2);
    EXPECT_EQ(ticksSeen, 2);
    EXPECT_EQ(samples, std::vector<int16_t>(samples.size(), 0));
    EXPECT_EQ(kitFreeModule(handle), 0);
    EXPECT_EQ(kitClose(), 0);
}

TEST(AudioStream, GoingBackToAnEarlierPositionIsALoop)
{
    struct Case {
        const char* what;
        TestModuleShape shape;
    };
    // Both play 2 x 8 rows (96 ticks) before going back to position 0.
    const Case cases[] = {
        {"end of a two-position module", {.orders = 2, .rows = 8}},
        {"jump back at position 1", {.orders = 29, .rows = 8, .jumpAtOrder = 1}},
    };
    for (const Case& c : cases) {
        const ModuleFile module(c.shape);
        ASSERT_TRUE(startSteppedKit(module.file, countTick)) << c.what;
        int16_t tick[samplesPerTick * 2];
        int32_t from = -1;
        int32_t to = -1;
        for (int32_t t = 0; t < 96; ++t) audioStreamRender(tick, samplesPerTick);
        // The 96th tick is the last of position 1. Only the next tick plays position 0 again, so a
        // loop reported here would be one tick early.
        EXPECT_FALSE(audioStreamLooped(&from, &to)) << c.what;
        audioStreamRender(tick, samplesPerTick);
        EXPECT_TRUE(audioStreamLooped(&from, &to)) << c.what;
        EXPECT_EQ(from, 1) << c.what;
        EXPECT_EQ(to, 0) << c.what;
        stopSteppedKit();
    }
}

TEST(AudioStream, APlayerThatStopsIsNoticedAndTheStreamGoesOnSilent)
{
    const ModuleFile module({});
    xmp_context player = xmp_create_context();
    ASSERT_EQ(xmp_load_module(player, module.file.c_str()), 0);
    ASSERT_EQ(xmp_start_player(player, audioRate, 0), 0);
    audioStreamReset();
    audioStreamSetPlayer(player);
    int16_t tick[samplesPerTick * 2];
    for (int32_t t = 0; t < 10; ++t) audioStreamRender(tick, samplesPerTick);
    EXPECT_FALSE(audioStreamEnded());
    // xmp_stop_module only asks the player to stop; the context stays valid, and the stream learns
    // of it when it next asks for a frame.
    xmp_stop_module(player);
    audioStreamRender(tick, samplesPerTick);
    EXPECT_TRUE(audioStreamEnded());
    EXPECT_EQ(std::vector<int16_t>(tick, tick + samplesPerTick * 2), std::vector<int16_t>(samplesPerTick * 2, 0));
    // The reset must clear the ended state, and it runs while the player still exists, ahead of
    // libxmp's own teardown.
    audioStreamReset();
    EXPECT_FALSE(audioStreamEnded());
    xmp_end_player(player);
    xmp_release_module(player);
    xmp_free_context(player);
}
