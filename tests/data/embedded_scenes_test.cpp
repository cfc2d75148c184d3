// The facts of the three embedded scenes, and the pre-roll that brings their cursors to the
// start times of their parts.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "data/embedded_data.h"
#include "scene/scene_loader.h"
#include "scene/scene_update.h"
#include "support/scene_arena.h"

namespace {

struct ObjectFacts {
    int32_t vertices, faces, slot;
};

// What one blob must contain once loaded. startTime is on the same scale as the key frames, and
// lastFrame is the highest key frame over all the tracks that forEachTrack visits.
struct SceneFacts {
    const char* name;
    const uint8_t* blob;
    uint32_t size;
    float startTime;
    int32_t cameraKeys[5];  // position, spare, fov, target, toggle
    float fov;
    std::vector<ObjectFacts> objects;
    std::vector<int32_t> rotationKeys;  // per object
    // Inclusive bounds that each object's count of hidden keys must meet; the lights are checked
    // separately and have none.
    int32_t hiddenKeysLeast, hiddenKeysMost;
    std::map<int32_t, int32_t> glowSizes;  // size -> number of lights
    int32_t lastFrame;
};

const std::vector<SceneFacts>& embeddedScenes()
{
    // The order matters: the pre-roll test draws the scenes in the order of this list and pairs
    // each loaded scene with its facts by index.
    static const std::vector<SceneFacts> scenes = {
        {"opening",
         sceneBlob2,
         sceneBlob2Size,
         200.0f,
         {17, 1, 1, 13, 0},
         0.41887906f,
         {{88, 160, 0}, {238, 467, 0}, {164, 324, 0}},
         {1, 1, 1},
         0,
         0,
         {},
         1500},
        {"flight",
         sceneBlob1,
         sceneBlob1Size,
         500.0f,
         {52, 1, 1, 45, 0},
         0.83775812f,
         {{12, 18, 0},
          {28, 48, 0},
          {32, 48, 1},
          {32, 48, 1},
          {32, 48, 1},
          {16, 24, 0},
          {32, 32, 2},
          {20, 32, 2},
          {24, 40, 0},
          {48, 48, 2},
          {24, 48, 2},
          {24, 48, 2},
          {36, 64, 0},
          {12, 18, 0},
          {8, 8, 2},
          {8, 8, 2}},
         std::vector<int32_t>(16, 1),
         1,
         5,
         {{128, 9}, {64, 2}, {255, 1}},
         5000},
        {"finale",
         sceneBlob3,
         sceneBlob3Size,
         1300.0f,
         {23, 1, 1, 18, 0},
         0.66977018f,
         {{18, 30, 0}, {20, 32, 0}, {88, 192, 0}, {16, 16, 1}, {20, 34, 0}, {240, 468, 1}, {240, 468, 1}},
         {1, 1, 8, 1, 1, 14, 14},
         2,
         5,
         {{64, 4}, {48, 3}},
         4300},
    };
    return scenes;
}

// Reads a blob from its first byte into a zeroed Scene. The reader's final position goes out
// through consumed, so a caller can compare it with the blob's size.
Scene loadEmbedded(const SceneFacts& facts, uint32_t* consumed)
{
    prepareArena();
    Scene scene = {};
    BlobReader reader = {facts.blob, 0};
    readScene(&reader, &scene);
    *consumed = reader.position;
    return scene;
}

// How a track is driven by drawScene: every call steps a toggle and samples the camera's and
// the lights' tracks (no light of these scenes has hidden keys); an object's tracks are sampled
// only while it is shown.
enum class Driven { toggle, always, whileShown };

// Calls visit(name, cursor, key frames, how it is driven) for every track of the scene.
template <class Visit>
void forEachTrack(const Scene& scene, Visit visit)
{
    // Copying the frame numbers out lets one visitor serve tracks whose keys hold different value
    // types. A track without keys gives an empty vector, which visitors have to allow for.
    auto frames = [](const auto& track) {
        std::vector<int32_t> out;
        for (int32_t k = 0; k < track.keyCount; ++k) out.push_back(track.keys[k].frame);
        return out;
    };
    // The camera's toggle track is not visited; MatchTheirFacts holds its key count at 0 in all
    // three scenes.
    const SceneCamera& camera = *scene.camera;
    visit("camera position", camera.positionTrack.cursor, frames(camera.positionTrack), Driven::always);
    visit("camera spare", camera.spareTrack.cursor, frames(camera.spareTrack), Driven::always);
    visit("camera fov", camera.fovTrack.cursor, frames(camera.fovTrack), Driven::always);
    visit("camera target", camera.targetTrack.cursor, frames(camera.targetTrack), Driven::always);
    for (int32_t i = 0; i < scene.objectCount; ++i) {
        const SceneObject& object = scene.objects[i];
        const std::string name = "object " + std::to_string(i);
        visit(name + " position", object.positionTrack.cursor, frames(object.positionTrack), Driven::whileShown);
        visit(name + " rotation", object.rotationTrack.cursor, frames(object.rotationTrack), Driven::whileShown);
        visit(name + " hidden", object.hiddenTrack.cursor, frames(object.hiddenTrack), Driven::toggle);
    }
    for (int32_t i = 0; i < scene.lightCount; ++i) {
        const SceneLight& light = scene.lights[i];
        const std::string name = "light " + std::to_string(i);
        visit(name + " position", light.positionTrack.cursor, frames(light.positionTrack), Driven::always);
        visit(name + " hidden", light.hiddenTrack.cursor, frames(light.hiddenTrack), Driven::toggle);
    }
}

}  // namespace

TEST(EmbeddedScenes, PassTheCheckAndAreConsumedExactly)
{
    for (const SceneFacts& facts : embeddedScenes()) {
        // Starts as an empty string so that it can be streamed into the failure text even if
        // nothing was written to it.
        char message[200] = "";
        EXPECT_TRUE(checkSceneBlob(facts.blob, facts.size, message, sizeof message)) << facts.name << ": " << message;
        uint32_t consumed = 0;
        loadEmbedded(facts, &consumed);
        EXPECT_EQ(consumed, facts.size) << facts.name;
    }
    // The loop compares against the same size constants that came with the blobs, so the literal
    // numbers here are what pins the data itself.
    EXPECT_EQ(sceneBlob2Size, 11665u);
    EXPECT_EQ(sceneBlob1Size, 13500u);
    EXPECT_EQ(sceneBlob3Size, 17801u);
}

TEST(EmbeddedScenes, MatchTheirFacts)
{
    for (const SceneFacts& facts : embeddedScenes()) {
        SCOPED_TRACE(facts.name);
        uint32_t consumed = 0;
        const Scene scene = loadEmbedded(facts, &consumed);
        const SceneCamera& camera = *scene.camera;
        // The order must be that of SceneFacts::cameraKeys, as the two arrays are compared index
        // by index.
        const int32_t cameraKeys[5] = {camera.positionTrack.keyCount, camera.spareTrack.keyCount,
                                       camera.fovTrack.keyCount, camera.targetTrack.keyCount,
                                       camera.toggleTrack.keyCount};
        for (int t = 0; t < 5; ++t) EXPECT_EQ(cameraKeys[t], facts.cameraKeys[t]) << "camera track " << t;
        EXPECT_EQ(camera.fovTrack.keys[0].value, facts.fov);
        EXPECT_EQ(camera.spareTrack.keys[0].value, 0.0f);

        // This has to stop the test on a mismatch, because the loop indexes facts.objects and
        // facts.rotationKeys by the scene's own object count. Both vectors therefore need one
        // entry per object.
        ASSERT_EQ(scene.objectCount, static_cast<int32_t>(facts.objects.size()));
        for (int32_t i = 0; i < scene.objectCount; ++i) {
            const SceneObject& object = scene.objects[i];
            EXPECT_EQ(object.vertexCount, facts.objects[i].vertices) << "object " << i;
            EXPECT_EQ(object.faceCount, facts.objects[i].faces) << "object " << i;
            EXPECT_EQ(object.textureSlot, facts.objects[i].slot) << "object " << i;
            EXPECT_EQ(object.positionTrack.keyCount, 1) << "object " << i;
            EXPECT_EQ(object.rotationTrack.keyCount, facts.rotationKeys[i]) << "object " << i;
            EXPECT_GE(object.hiddenTrack.keyCount, facts.hiddenKeysLeast) << "object " << i;
            EXPECT_LE(object.hiddenTrack.keyCount, facts.hiddenKeysMost) << "object " << i;
        }

        // Counting by size and comparing whole maps also catches unexpected sizes and fixes the
        // number of lights: 9 + 2 + 1 = 12 in the flight and none in the opening, whose map is
        // empty. Sizes lose any fraction in the cast.
        std::map<int32_t, int32_t> glowSizes;
        for (int32_t i = 0; i < scene.lightCount; ++i) {
            const SceneLight& light = scene.lights[i];
            ++glowSizes[static_cast<int32_t>(light.glowSize)];
            EXPECT_EQ(light.hiddenTrack.keyCount, 0) << "light " << i;
            // Only the first light of the flight moves.
            const bool moves = facts.startTime == 500.0f && i == 0;
            EXPECT_EQ(light.positionTrack.keyCount, moves ? 11 : 1) << "light " << i;
        }
        EXPECT_EQ(glowSizes, facts.glowSizes);
        EXPECT_EQ(scene.targetedCount, 0);

        // Both start far outside the frame range so that the first key seen replaces them. If no
        // track had keys they would keep these values and the two checks below would fail.
        int32_t first = 1 << 30, last = -(1 << 30);
        forEachTrack(scene, [&](const std::string&, int32_t, const std::vector<int32_t>& frames, Driven) {
            // front() and back() are undefined on an empty vector, and tracks without keys do
            // occur, such as the hidden tracks of the lights. Reading only the two ends relies on
            // keys being in ascending frame order.
            if (frames.empty()) return;
            first = std::min(first, frames.front());
            last = std::max(last, frames.back());
        });
        EXPECT_EQ(first, 0);
        EXPECT_EQ(last, facts.lastFrame);
    }
}

// First checks that the data suits ten rounds, then runs them in start-up order and compares every
// visited cursor with the position computed directly from the key frames.
TEST(EmbeddedScenes, TenPreRollRoundsBringEveryCursorToItsStartTime)
{
    std::vector<Scene> scenes;
    for (const SceneFacts& facts : embeddedScenes()) {
        uint32_t consumed = 0;
        scenes.push_back(loadEmbedded(facts, &consumed));
        forEachTrack(scenes.back(), [&](const std::string& name, int32_t, const std::vector<int32_t>& frames, Driven) {
            // A key exactly at the start time counts as passed: with keys at 0, 100, 200 and 300
            // and a start of 200, three are passed.
            const auto passed =
                std::count_if(frames.begin(), frames.end(), [&](int32_t frame) { return frame <= facts.startTime; });
            // With at most 7 keys to pass, even a cursor that moves on by one key per call arrives
            // within the ten rounds. A scene edited to have more keys before its start would need
            // this limit and the number of rounds looked at together.
            EXPECT_LE(passed, 7) << facts.name << " " << name;
        });
    }

    // The start-up order: opening, flight, finale, ten times over.
    for (int round = 0; round < 10; ++round)
        for (size_t s = 0; s < scenes.size(); ++s) drawScene(&scenes[s], embeddedScenes()[s].startTime);

    // Every round used the same time for a given scene, so the cursors are judged against that one
    // start time.
    for (size_t s = 0; s < scenes.size(); ++s) {
        const float t = embeddedScenes()[s].startTime;
        forEachTrack(scenes[s],
                     [&](const std::string& name, int32_t cursor, const std::vector<int32_t>& frames, Driven driven) {
                         // With keys at 0, 100 and 300 and t = 200, two are passed: a toggle's
                         // cursor is 2, the next key to consume, while a spline's is 1, the
                         // segment from 100 to 300. The max keeps a spline with no passed key at 0
                         // instead of -1.
                         const int32_t passed = static_cast<int32_t>(
                             std::count_if(frames.begin(), frames.end(), [&](int32_t frame) { return frame <= t; }));
                         // A toggle has consumed every key passed; a spline sits on the segment holding t, or
                         // lags behind if its object was hidden during the rounds.
                         const int32_t expected = driven == Driven::toggle ? passed : std::max(passed - 1, 0);
                         // How far a hidden object's cursor lags depends on when it was shown, so
                         // only the upper bound is fixed: it must not have run ahead of t. Tracks
                         // driven on every call have no such excuse and must match exactly.
                         if (driven == Driven::whileShown)
                             EXPECT_LE(cursor, expected) << embeddedScenes()[s].name << " " << name;
                         else
                             EXPECT_EQ(cursor, expected) << embeddedScenes()[s].name << " " << name;
                     });
    }
}
