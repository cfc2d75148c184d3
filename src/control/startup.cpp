// Start-up, from nothing to the moment the music starts, and shutdown.
#include "control/startup.h"

#include <cstdio>

#include "control/cue_sheet.h"
#include "control/music_clock.h"
#include "control/show_snapshots.h"
#include "control/show_state.h"
#include "control/timeline.h"
#include "control/timeline_steps.h"
#include "core/arena.h"
#include "core/band_pool.h"
#include "data/embedded_data.h"
#include "fx/fine_pictures.h"
#include "fx/font.h"
#include "fx/lookup_tables.h"
#include "fx/palette_image.h"
#include "fx/textures.h"
#include "platform/machine/startup_log.h"
#include "platform/music/show_end.h"
#include "platform/run/program.h"
#include "render/glow.h"
#include "render/screen_vertex.h"
#include "scene/scene_loader.h"
#include "scene/scene_update.h"
#include "video/display.h"

Scene openingScene{};
Scene flightScene{};
Scene finaleScene{};
uint8_t* sceneRecordsBegin = nullptr;
uint8_t* sceneRecordsEnd = nullptr;

namespace {
struct EmbeddedBlob {
    const uint8_t* bytes;
    uint32_t size;
    const char* name;
};

// Refuses to start on a malformed blob, before the loader could read outside it.
void checkEmbeddedScenes()
{
    const EmbeddedBlob blobs[] = {{sceneBlob1, sceneBlob1Size, "scene blob 1 (flight scene)"},
                                  {sceneBlob2, sceneBlob2Size, "scene blob 2 (opening scene)"},
                                  {sceneBlob3, sceneBlob3Size, "scene blob 3 (finale scene)"}};
    for (const EmbeddedBlob& blob : blobs) {
        char message[256];
        if (!checkSceneBlob(blob.bytes, blob.size, message, sizeof message)) {
            std::fprintf(stderr, "glimmora: embedded %s is malformed: %s\n", blob.name, message);
            platformExit(1);
        }
    }
}
}  // namespace

void prepareShowData()
{
    // Nothing queued may still draw into the arena that is built again here.
    finishBands();
    buildArena();
    startupLogStep("arena built");
    buildLookupTables();
    startupLogStep("tables built");
    setDefaultClipWindow();
    prepareTextures();
    startupLogStep("textures prepared");
    checkEmbeddedScenes();
    sceneRecordsBegin = arenaNext;
    loadScene(sceneBlob2, &openingScene);
    loadScene(sceneBlob1, &flightScene);
    loadScene(sceneBlob3, &finaleScene);
    sceneRecordsEnd = arenaNext;
    startupLogStep("scenes loaded");
    // Ten rounds bring every track's cursor to the key interval that holds its part's start. What
    // they would draw is cleared before any part shows a frame, so they draw through an empty
    // window (nothing passes it), which spares the pixels on the finer grids.
    renderSettings.clipLeft = 1.0f;
    renderSettings.clipRight = 0.0f;
    renderSettings.clipTop = 1.0f;
    renderSettings.clipBottom = 0.0f;
    for (int round = 0; round < 10; ++round) {
        drawScene(&openingScene, 200.0f);
        drawScene(&flightScene, 500.0f);
        drawScene(&finaleScene, 1300.0f);
    }
    setDefaultClipWindow();
    startupLogStep("scenes wound on");
    if (showScale == 1) {
        buildFont(paletteImagePixels(fontImage), paletteImagePalette(fontImage), paletteImageWidth(fontImage),
                  paletteImageHeight(fontImage), &textFont, embeddedFontFirstCode);
    } else if (!buildFineFont(fontImage, &textFont, embeddedFontFirstCode)) {
        std::fputs("glimmora: the embedded font master is damaged\n", stderr);
        platformExit(1);
    }
    finishBands();
    startupLogStep("font built");
}

// The finale's fade in clock reads one tick apart, from the cue sheet's fadeStarts on: what the
// platform needs to tell where the show really ends.
void tellShowFade()
{
    const int32_t firstPosition = fadeStarts.position;
    float level = 64.0f;
    int32_t reads = 0;
    int32_t previous = elapsedFromRefreshes(0);
    while (level > 0.0f && reads < 1000000) {
        ++reads;
        const int32_t elapsed = elapsedFromRefreshes(reads);
        level = fallenFadeLevel(level, timeStep(elapsed, previous, 50.0), firstPosition);
        previous = elapsed;
    }
    platformSetShowFade(firstPosition, reads);
}

void startUp()
{
    startupLogStep("main");
    tellShowFade();
    selectDisplay();
    startupLogStep("display selected");
    platformStartDrawing();
    startupLogStep("band pool started");
    prepareShowData();
    startupLogStep("show data prepared");
    resetShowState();
    prepareShowSnapshots(sceneRecordsBegin, sceneRecordsEnd);
    startupLogStep("snapshots prepared");
    musicStart("sonora.xm");
    startupLogStep("music started");
}

void restartShow()
{
    renderSettings = RenderSettings{};
    prepareShowData();
    resetShowState();
    noteShowRestart();
    musicRestart();
}

void shutDown()
{
    finishBands();
    stopBandPool();
    restoreTextMode();
    musicStop();
    platformExit(0);
}
