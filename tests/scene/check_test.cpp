// The blob check run before loading: it accepts well-formed blobs and names what is wrong in
// the others, without reading past the end.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "blob_builder.h"
#include "scene/scene_loader.h"

namespace {

// The parts of a small scene that the cases below spoil one at a time.
struct SceneParts {
    // Two keys are the least that lets a case break the frame order.
    std::vector<Vec3Key> cameraPosition = {vec3Key(0, 0, 0, 0), vec3Key(100, 1, 0, 0)};
    std::vector<ScalarKey> cameraSpare = {scalarKey(0, 0)};
    std::vector<ScalarKey> cameraFov = {scalarKey(0, 0.5f)};
    std::vector<Vec3Key> cameraTarget = {vec3Key(0, 0, 10, 0)};
    uint32_t vertexCount = 4;
    // The highest slot the check accepts; 12 is the first one refused.
    uint32_t textureSlot = 11;
    // Two faces that use each of the four vertices, so 3 is the largest index and 4 the first bad
    // one.
    std::vector<uint32_t> cornerIndices = {0, 1, 2, 3, 2, 1};
    std::vector<Vec3Key> objectPosition = {vec3Key(0, 0, 0, 0)};
    std::vector<RotationKey> objectRotation = {rotationKey(0), rotationKey(10), rotationKey(20)};
    std::vector<ToggleKey> objectHidden = {{0}, {1344}, {2076}};
    std::vector<Vec3Key> lightPosition = {vec3Key(0, 1, 1, 1)};
    // Left empty on purpose: the tracks of a targeted record are not sampled, so the check must
    // not ask for keys there.
    std::vector<ScalarKey> targetedScalar = {};
    std::vector<ToggleKey> targetedToggle = {{5}, {6}};
};

// Writes the parts in the order the blob format fixes and does not check them, so a spoilt value
// reaches the bytes unchanged. The result is well formed only as long as the parts agree with each
// other.
BlobBuilder build(const SceneParts& parts)
{
    BlobBuilder blob;
    blob.track(parts.cameraPosition).track(parts.cameraSpare).track(parts.cameraFov).track(parts.cameraTarget);
    blob.emptyTrack();
    blob.u8(1);
    blob.u32(0).u32(parts.vertexCount);
    for (int c = 0; c < 6; ++c) blob.f32(1.0f);
    blob.bytes.insert(blob.bytes.end(), static_cast<size_t>(parts.vertexCount) * 3, 0x11);
    blob.u32(static_cast<uint32_t>(parts.cornerIndices.size() / 3)).u8(parts.textureSlot);
    // Each corner is an index and two coordinate bytes. The index is written as one byte whatever
    // vertexCount says, which matches the format only below 256 vertices; the case with 65537 is
    // refused on the count itself.
    for (uint32_t index : parts.cornerIndices) blob.u8(index).u8(7).u8(9);
    blob.track(parts.objectPosition).track(parts.objectRotation).track(parts.objectHidden);
    blob.u8(1);
    blob.u8(128).u8(0).u8(0).track(parts.lightPosition).emptyTrack();
    blob.u8(1);
    // After the three parameter bytes come the position, first scalar, second scalar and target
    // tracks, and the toggle track closes the record.
    blob.u8(1).u8(2).u8(3).emptyTrack().track(parts.targetedScalar).emptyTrack().emptyTrack();
    blob.track(parts.targetedToggle);
    return blob;
}

// Checks a copy of exactly `size` bytes on the heap, so a read past the end is caught by the
// address sanitizer.
bool check(const std::vector<uint8_t>& bytes, uint32_t size, std::string* message)
{
    // size must not exceed bytes.size(). For size 0 the vector is empty and data() may be null, so
    // the check must not touch the pointer then.
    std::vector<uint8_t> exact(bytes.begin(), bytes.begin() + size);
    char text[200];
    const bool good = checkSceneBlob(exact.data(), size, text, sizeof text);
    *message = text;
    return good;
}

}  // namespace

TEST(CheckSceneBlob, AcceptsAWellFormedBlob)
{
    const BlobBuilder blob = build(SceneParts{});
    std::string message;
    EXPECT_TRUE(check(blob.bytes, blob.size(), &message)) << message;
    EXPECT_EQ(message, "");
}

TEST(CheckSceneBlob, RefusesEveryTruncationAndTrailingBytes)
{
    const BlobBuilder blob = build(SceneParts{});
    // Starts at 0, so the empty blob is covered, and stops one byte short of the whole. The cuts
    // land inside counts, keys and faces alike.
    for (uint32_t size = 0; size < blob.size(); ++size) {
        std::string message;
        EXPECT_FALSE(check(blob.bytes, size, &message)) << "cut at " << size;
        // Asking for the cut position in the message proves that the refusal comes from the
        // truncation and not from a field misread on the way.
        EXPECT_NE(message.find("the blob ends at byte " + std::to_string(size)), std::string::npos)
            << "cut at " << size << ": " << message;
    }
    std::vector<uint8_t> longer = blob.bytes;
    longer.push_back(0);
    std::string message;
    EXPECT_FALSE(check(longer, static_cast<uint32_t>(longer.size()), &message));
    // The message must name where the scene data ends, which is the original size and not the size
    // of the longer buffer.
    EXPECT_NE(message.find("ends at byte " + std::to_string(blob.size())), std::string::npos) << message;
}

TEST(CheckSceneBlob, NamesWhatIsWrongAndWhere)
{
    struct Case {
        const char* name;
        // Receives fresh default parts and changes one thing, so that a single fault is left to
        // report.
        std::function<void(SceneParts&)> spoil;
        const char* expected;  // part of the message
    };
    // Byte offsets in the fixture: the camera tracks take 81 + 17 + 17 + 41 + 1 bytes, the
    // object count 1; the object header 32, its vertices 12, face count 4, slot 1, faces 18.
    const Case cases[] = {
        {"vertex index equal to V", [](SceneParts& p) { p.cornerIndices[4] = 4; },
         "object 0: face 1 corner 1 names vertex 4, not below V = 4 (byte 219)"},
        {"empty camera position", [](SceneParts& p) { p.cameraPosition.clear(); },
         "camera position track: has no keys but is sampled (byte 0)"},
        {"empty camera spare", [](SceneParts& p) { p.cameraSpare.clear(); }, "camera spare track: has no keys"},
        {"empty camera fov", [](SceneParts& p) { p.cameraFov.clear(); },
         "camera field-of-view track: has no keys but is sampled (byte 98)"},
        {"empty camera target", [](SceneParts& p) { p.cameraTarget.clear(); }, "camera target track: has no keys"},
        {"empty object position", [](SceneParts& p) { p.objectPosition.clear(); },
         "object 0 position track: has no keys but is sampled (byte 225)"},
        {"empty object rotation", [](SceneParts& p) { p.objectRotation.clear(); },
         "object 0 rotation track: has no keys"},
        {"empty light position", [](SceneParts& p) { p.lightPosition.clear(); }, "light 0 position track: has no keys"},
        {"repeated frame", [](SceneParts& p) { p.cameraPosition[1].frame = 0; },
         "camera position track: key 1 at frame 0 does not follow frame 0 (byte 41)"},
        {"falling rotation frame", [](SceneParts& p) { p.objectRotation[2].frame = 5; },
         "object 0 rotation track: key 2 at frame 5 does not follow frame 10"},
        {"falling toggle frame", [](SceneParts& p) { p.objectHidden[2].frame = -1; },
         "object 0 hidden track: key 2 at frame -1 does not follow frame 1344"},
        {"unused track out of order", [](SceneParts& p) { p.targetedToggle[1].frame = 5; },
         "targeted record 0 toggle track: key 1 at frame 5"},
        {"texture slot 12", [](SceneParts& p) { p.textureSlot = 12; },
         "object 0: texture slot 12 is not below 12 (byte 206)"},
        {"too many vertices", [](SceneParts& p) { p.vertexCount = 65537; },
         "object 0: 65537 vertices, more than the 65536"},
        {"too many faces", [](SceneParts& p) { p.cornerIndices.assign(3 * 4097, 0); },
         "object 0: 4097 faces, more than the 4096 the renderer holds (byte 202)"},
    };
    // The expected offsets add up from the field sizes. The object starts at 157 + 1 = 158, its
    // faces at 158 + 32 + 12 + 4 + 1 = 207, and face 1 corner 1 at 207 + 9 + 3 = 219. A bad key is
    // reported at its own start: key 1 of the first track is at 1 + 40 = 41.
    for (const Case& c : cases) {
        SceneParts parts;
        c.spoil(parts);
        const BlobBuilder blob = build(parts);
        std::string message;
        EXPECT_FALSE(check(blob.bytes, blob.size(), &message)) << c.name;
        // Only a part of the message is compared, so cases may leave out the byte offset.
        EXPECT_NE(message.find(c.expected), std::string::npos) << c.name << ": " << message;
    }
}

TEST(CheckSceneBlob, EmptyToggleAndUnsampledTracksAreFine)
{
    // Tracks that are sampled need at least one key. The hidden and targeted tracks are exempt,
    // although the frames they do hold must still rise.
    SceneParts parts;
    parts.objectHidden.clear();
    parts.targetedToggle.clear();
    const BlobBuilder blob = build(parts);
    std::string message;
    EXPECT_TRUE(check(blob.bytes, blob.size(), &message)) << message;
}

TEST(CheckSceneBlob, MessageIsCutToTheBufferGiven)
{
    SceneParts parts;
    parts.cameraPosition.clear();
    const BlobBuilder blob = build(parts);
    // Room for seven characters and the terminator, so "camera position track: ..." is cut after
    // the space.
    char text[8];
    EXPECT_FALSE(checkSceneBlob(blob.bytes.data(), blob.size(), text, sizeof text));
    EXPECT_STREQ(text, "camera ");
    // With no buffer at all the verdict must still come back, and nothing may be written through
    // the null pointer.
    EXPECT_FALSE(checkSceneBlob(blob.bytes.data(), blob.size(), nullptr, 0));
}
