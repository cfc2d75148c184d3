// The scene loader: byte consumption, index widths, vertex decoding and carving from the arena.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "blob_builder.h"
#include "scene/scene_loader.h"
#include "support/scene_arena.h"

namespace {

// Loads a blob and returns how many bytes the scene took.
uint32_t load(const BlobBuilder& blob, Scene* scene)
{
    // Starts the arena over, so pieces of a scene loaded earlier must not be used after this call.
    prepareArena();
    BlobReader reader = {blob.bytes.data(), 0};
    readScene(&reader, scene);
    // readScene moves the position forward as it reads. Callers compare it with the blob size to
    // show that every byte was consumed and none read twice.
    return reader.position;
}

template <class Key>
void expectKeysCopied(const Track<Key>& track, const std::vector<Key>& keys)
{
    // ASSERT leaves this helper when the counts differ, so the memcmp below does not run past the
    // shorter table. The calling test carries on.
    ASSERT_EQ(track.keyCount, static_cast<int32_t>(keys.size()));
    EXPECT_EQ(track.cursor, 0);
    EXPECT_EQ(track.hidden, 0);
    // Compares raw bytes, which also covers the key fields around frame and value. Empty tracks
    // are tested by keyCount instead, since their key pointer is null.
    EXPECT_EQ(std::memcmp(track.keys, keys.data(), keys.size() * sizeof(Key)), 0);
}

}  // namespace

TEST(ReadBlob, CopiesSizeTimesCountAndAdvances)
{
    const uint8_t bytes[] = {1, 2, 3, 4, 5, 6, 7};
    // Starting at 1 shows that the copy begins at the reader's position and not at the front of
    // the data.
    BlobReader reader = {bytes, 1};
    uint8_t out[6] = {};
    // The result is the item count 3, as with fread, while the position moves by 2 x 3 = 6 bytes
    // to 7.
    EXPECT_EQ(readBlob(&reader, out, 2, 3), 3u);
    EXPECT_EQ(reader.position, 7u);
    EXPECT_EQ(std::memcmp(out, bytes + 1, 6), 0);
}

TEST(LoadScene, EveryRecordAndKeyTableIsCarvedInReadingOrder)
{
    // Most tables hold values of their own, so a track filled from its neighbour's keys fails the
    // comparison.
    const std::vector<Vec3Key> cameraPositions = {vec3Key(0, 1, 2, 3), vec3Key(50, 4, 5, 6)};
    const std::vector<ScalarKey> spare = {scalarKey(0, 0)};
    const std::vector<ScalarKey> fov = {scalarKey(0, 0.7f)};
    const std::vector<Vec3Key> cameraTargets = {vec3Key(0, 0, 9, 0)};
    const std::vector<Vec3Key> objectPositions = {vec3Key(0, -1, -2, -3)};
    const std::vector<RotationKey> rotations = {rotationKey(0)};
    const std::vector<ToggleKey> objectHidden = {{10}, {20}};
    const std::vector<Vec3Key> lightPositions = {vec3Key(5, 7, 7, 7)};
    const std::vector<ScalarKey> targetedScalar = {scalarKey(3, 1)};
    const std::vector<ToggleKey> targetedToggle = {{8}};

    BlobBuilder blob;
    blob.track(cameraPositions).track(spare).track(fov).track(cameraTargets).emptyTrack();
    blob.u8(1);
    // The object header is 32 bytes: one word, the vertex count, three offsets and three scales.
    blob.u32(0).u32(3);
    for (int c = 0; c < 6; ++c) blob.f32(0.96f);
    blob.u8(1).u8(2).u8(3).u8(4).u8(5).u8(6).u8(7).u8(8).u8(9);
    blob.u32(1).u8(2);
    // One face, each corner an index byte followed by u and v.
    blob.u8(0).u8(10).u8(11).u8(1).u8(12).u8(13).u8(2).u8(14).u8(15);
    blob.track(objectPositions).track(rotations).track(objectHidden);
    blob.u8(1);
    blob.u8(200).u8(1).u8(2).track(lightPositions).emptyTrack();
    blob.u8(1);
    // The first scalar track is empty and the second has a key, so swapping the two would be
    // noticed.
    blob.u8(4)
        .u8(5)
        .u8(6)
        .track(lightPositions)
        .emptyTrack()
        .track(targetedScalar)
        .track(lightPositions)
        .track(targetedToggle);

    prepareArena();
    // load calls prepareArena again, so the layout check relies on that call returning arenaNext
    // to this same address.
    uint8_t* start = arenaNext;
    Scene scene = {};
    ASSERT_EQ(load(blob, &scene), blob.size());

    // Expected layout: each piece right after the one before.
    uint8_t* at = start;
    // Compares a piece with the running address, then steps over its size. The step starts from
    // the expected address and not the found one, so one misplaced piece does not shift the
    // expectations for those after it.
    auto expectNext = [&](const void* piece, size_t bytes, const char* what) {
        EXPECT_EQ(static_cast<const uint8_t*>(piece), at) << what;
        at += bytes;
    };
    const SceneCamera* camera = scene.camera;
    expectNext(camera, sizeof(SceneCamera), "camera");
    expectNext(camera->positionTrack.keys, 2 * sizeof(Vec3Key), "camera position keys");
    expectNext(camera->spareTrack.keys, sizeof(ScalarKey), "camera spare keys");
    expectNext(camera->fovTrack.keys, sizeof(ScalarKey), "camera fov keys");
    expectNext(camera->targetTrack.keys, sizeof(Vec3Key), "camera target keys");
    // A track without keys carves nothing, which is why the running address goes straight on to
    // the objects.
    EXPECT_TRUE(camera->toggleTrack.keys == nullptr);
    const SceneObject* object = scene.objects;
    expectNext(object, sizeof(SceneObject), "object array");
    // Three vertices of three floats each: the 3 bytes per vertex in the blob become 12 in memory.
    expectNext(object->vertices, 3 * 12, "vertices");
    expectNext(object->faces, sizeof(SceneFace), "faces");
    expectNext(object->positionTrack.keys, sizeof(Vec3Key), "object position keys");
    expectNext(object->rotationTrack.keys, sizeof(RotationKey), "rotation keys");
    expectNext(object->hiddenTrack.keys, 2 * sizeof(ToggleKey), "hidden keys");
    const SceneLight* light = scene.lights;
    // A record is carved before the key tables its tracks point to, so the light array precedes
    // the light's keys.
    expectNext(light, sizeof(SceneLight), "light array");
    expectNext(light->positionTrack.keys, sizeof(Vec3Key), "light position keys");
    const SceneTargeted* targeted = scene.targeted;
    expectNext(targeted, sizeof(SceneTargeted), "targeted array");
    expectNext(targeted->positionTrack.keys, sizeof(Vec3Key), "targeted position keys");
    expectNext(targeted->secondScalarTrack.keys, sizeof(ScalarKey), "targeted scalar keys");
    expectNext(targeted->targetTrack.keys, sizeof(Vec3Key), "targeted target keys");
    expectNext(targeted->toggleTrack.keys, sizeof(ToggleKey), "targeted toggle keys");
    // Nothing may be carved after the last table, and no padding may sit between pieces.
    EXPECT_EQ(arenaNext, at);

    expectKeysCopied(camera->positionTrack, cameraPositions);
    expectKeysCopied(camera->fovTrack, fov);
    expectKeysCopied(camera->targetTrack, cameraTargets);
    EXPECT_EQ(camera->toggleTrack.keyCount, 0);
    EXPECT_EQ(camera->fov, 0.0f);  // sampled values wait for the first update

    ASSERT_EQ(scene.objectCount, 1);
    EXPECT_EQ(object->vertexCount, 3);
    EXPECT_EQ(object->faceCount, 1);
    EXPECT_EQ(object->textureSlot, 2);
    // The loader leaves the matrix zero; it does not build a placement from the first keys.
    for (float value : object->placement.m) EXPECT_EQ(value, 0.0f);
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(object->faces[0].corners[c].vertexIndex, c);
        // Corner c was written with bytes 10 + 2c and 11 + 2c, which must arrive as floats without
        // scaling.
        EXPECT_EQ(object->faces[0].corners[c].u, 10.0f + 2 * c);
        EXPECT_EQ(object->faces[0].corners[c].v, 11.0f + 2 * c);
    }
    expectKeysCopied(object->positionTrack, objectPositions);
    expectKeysCopied(object->rotationTrack, rotations);
    expectKeysCopied(object->hiddenTrack, objectHidden);

    ASSERT_EQ(scene.lightCount, 1);
    // 200 is above 127, so the byte must be read as unsigned.
    EXPECT_EQ(light->glowSize, 200.0f);
    expectKeysCopied(light->positionTrack, lightPositions);
    EXPECT_EQ(light->hiddenTrack.keyCount, 0);
    for (float value : light->placement.m) EXPECT_EQ(value, 0.0f);

    ASSERT_EQ(scene.targetedCount, 1);
    EXPECT_EQ(targeted->parameters[0], 4.0f);
    EXPECT_EQ(targeted->parameters[2], 6.0f);
    EXPECT_EQ(targeted->firstScalarTrack.keyCount, 0);
    expectKeysCopied(targeted->secondScalarTrack, targetedScalar);
    expectKeysCopied(targeted->toggleTrack, targetedToggle);
}

TEST(LoadScene, EmptyTracksTakeOneByteAndNoMemory)
{
    BlobBuilder blob;
    // Five camera tracks and three record counts at one zero byte each make the 8 bytes expected
    // below.
    blob.emptyTrack().emptyTrack().emptyTrack().emptyTrack().emptyTrack();
    blob.u8(0).u8(0).u8(0);
    prepareArena();
    uint8_t* start = arenaNext;
    Scene scene = {};
    EXPECT_EQ(load(blob, &scene), 8u);
    // The camera record is carved even when its tracks are empty, while zero objects, lights and
    // targeted records take no arena space.
    EXPECT_EQ(arenaNext, start + sizeof(SceneCamera));
    EXPECT_EQ(scene.camera->positionTrack.keyCount, 0);
    EXPECT_TRUE(scene.camera->positionTrack.keys == nullptr);
    EXPECT_EQ(scene.objectCount, 0);
    EXPECT_EQ(scene.lightCount, 0);
    EXPECT_EQ(scene.targetedCount, 0);
}

TEST(LoadScene, IndexWidthFollowsTheVertexCount)
{
    struct Case {
        uint32_t vertexCount;
        uint32_t indexBytes;
    };
    // Both sides of each width limit. The width depends on V and not on the largest index: with V
    // = 65536 the largest index, 65535, would fit in two bytes but is still stored in four.
    const Case cases[] = {{255, 1}, {256, 2}, {65535, 2}, {65536, 4}};
    for (const Case& c : cases) {
        BlobBuilder blob;
        appendCamera(blob);
        blob.u8(1);
        const uint32_t faceCount = 2;
        appendObject(blob, c.vertexCount, faceCount);
        blob.u8(0).u8(0);
        // Each track is a count byte plus its keys, at 40 bytes for a vector key, 16 for a scalar
        // and 52 for a rotation.
        const uint32_t cameraBytes = 1 + 40 + 1 + 16 + 1 + 16 + 1 + 40 + 1;
        const uint32_t tracksBytes = (1 + 40) + (1 + 52) + 1;
        const uint32_t objectBytes = 32 + 3 * c.vertexCount + 4 + 1 + faceCount * 3 * (c.indexBytes + 2) + tracksBytes;
        // Checks the fixture first, so that a mistake in the builder is not taken for one in the
        // loader. For V = 255 the object is 32 + 765 + 4 + 1 + 18 + 95 = 915 bytes and the blob
        // 117 + 1 + 915 + 2 = 1035.
        ASSERT_EQ(blob.size(), cameraBytes + 1 + objectBytes + 2) << "fixture for V = " << c.vertexCount;

        Scene scene = {};
        EXPECT_EQ(load(blob, &scene), blob.size()) << "V = " << c.vertexCount;
        const SceneObject& object = scene.objects[0];
        for (uint32_t f = 0; f < faceCount; ++f) {
            EXPECT_EQ(object.faces[f].corners[0].vertexIndex, 0) << "V = " << c.vertexCount;
            // For V = 65535 this is 65534, which would turn negative if the two bytes were read as
            // signed.
            EXPECT_EQ(object.faces[f].corners[1].vertexIndex, static_cast<int32_t>(c.vertexCount - 1))
                << "V = " << c.vertexCount;
            EXPECT_EQ(object.faces[f].corners[2].vertexIndex, static_cast<int32_t>(c.vertexCount / 2))
                << "V = " << c.vertexCount;
            // The coordinates come after the index, so a wrong index width would shift them and
            // this value would be lost.
            EXPECT_EQ(object.faces[f].corners[2].u, 2.0f);
        }
        EXPECT_EQ(object.rotationTrack.keyCount, 1) << "V = " << c.vertexCount;
    }
}

TEST(LoadScene, VerticesDecodeSignedBytesWithTheWidenedScale)
{
    // x: a scale where scale + 0.04 must be summed in double (summed in float it rounds one step
    // lower) and where byte x scale + offset must be rounded once (0xAA shows the double rounding).
    // y: 0.96 + 0.04 rounds to exactly 1, so the bytes appear as they are. z: the same, offset 3.
    BlobBuilder blob;
    appendCamera(blob);
    blob.u8(1);
    blob.u32(0).u32(4);
    blob.f32(-10.0f).f32(0.0f).f32(3.0f);
    blob.f32(0x1.0e7258p-3f).f32(0.96f).f32(0.96f);
    // As signed bytes these are -128, 127, -86 for 0xAA, 1, 0 and -1. For z, 0x80 decodes to -128
    // x 1 + 3 = -125. For x, 0xAA decodes to about -86 x 0.17205 - 10 = -24.797.
    const uint8_t bytes[4][3] = {{0x80, 0x80, 0x80}, {0x7F, 0x7F, 0x7F}, {0xAA, 0x01, 0x01}, {0x00, 0xFF, 0xFF}};
    for (const auto& vertex : bytes)
        for (uint8_t b : vertex) blob.u8(b);
    blob.u32(1).u8(0);
    blob.u8(0).u8(0xFF).u8(0xFF).u8(1).u8(0x80).u8(0x00).u8(3).u8(0x01).u8(0xFE);
    blob.track(std::vector<Vec3Key>{vec3Key(0, 0, 0, 0)}).track(std::vector<RotationKey>{rotationKey(0)}).emptyTrack();
    blob.u8(0).u8(0);

    Scene scene = {};
    ASSERT_EQ(load(blob, &scene), blob.size());
    const SceneObject& object = scene.objects[0];
    const float expected[4][3] = {
        {-0x1.002ef0p+5f, -128.0f, -125.0f},
        {0x1.7b3a44p+3f, 127.0f, 130.0f},
        {-0x1.8cbf12p+4f, 1.0f, 4.0f},
        {-10.0f, -1.0f, 2.0f},
    };
    for (int v = 0; v < 4; ++v)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(object.vertices[v * 3 + c], expected[v][c]) << "vertex " << v << " axis " << c;

    const FaceCorner* corners = object.faces[0].corners;
    // Texture coordinates are unsigned, unlike vertex bytes: 0xFF is 255 here but -1 in a vertex,
    // and 0x80 is 128 instead of -128.
    EXPECT_EQ(corners[0].u, 255.0f);
    EXPECT_EQ(corners[0].v, 255.0f);
    EXPECT_EQ(corners[1].u, 128.0f);
    EXPECT_EQ(corners[1].v, 0.0f);
    EXPECT_EQ(corners[2].vertexIndex, 3);
    EXPECT_EQ(corners[2].v, 254.0f);
    for (int c = 0; c < 3; ++c) {
        const FaceCorner& corner = corners[c];
        const float* spare = &corner.spareCoordinates[0];
        // The blob holds only an index, u and v for a corner, so these ten floats have no source
        // and must be left at zero.
        for (int i = 0; i < 10; ++i) EXPECT_EQ(spare[i], 0.0f) << "corner " << c << " spare " << i;
    }
}
