// The in-memory form of the embedded scenes. Records are carved back to back from the arena
// with no alignment, as on the 32-bit machine the format was made for, so every record here is
// packed to 4 bytes: all their sizes are multiples of 4 and every field stays 4-aligned.
#pragma once
#include <cstdint>

#pragma pack(push, 4)

struct ScalarKey {
    float inTangent;
    int32_t frame;
    float value;
    float outTangent;
};

struct Vec3Key {
    float inTangent[3];
    int32_t frame;
    float value[3];
    float outTangent[3];
};

struct RotationKey {
    float inControl[4];  // w, x, y, z
    int32_t frame;
    float value[4];
    float outControl[4];
};

struct ToggleKey {
    int32_t frame;
};

static_assert(sizeof(ScalarKey) == 16 && sizeof(Vec3Key) == 40 && sizeof(RotationKey) == 52 && sizeof(ToggleKey) == 4,
              "key records mirror the blob layout");

template <class Key>
struct Track {
    int32_t keyCount;
    int32_t cursor;
    int32_t hidden;  // toggle tracks only
    Key* keys;       // keyCount records copied unchanged from the blob; null when 0
};

// 3 x 4, row-major, translation in the fourth column.
struct PlacementMatrix {
    float m[12];
};

struct SceneCamera {
    float position[3];
    float spare;
    float fov;
    float target[3];
    Track<Vec3Key> positionTrack;
    Track<ScalarKey> spareTrack;
    Track<ScalarKey> fovTrack;
    Track<Vec3Key> targetTrack;
    Track<ToggleKey> toggleTrack;
};

struct FaceCorner {
    int32_t vertexIndex;
    float u;
    float v;
    float spareCoordinates[2];
    float spareAttribute;
    float spareTriple[3];
    float spareQuadruple[4];
};
static_assert(sizeof(FaceCorner) == 13 * 4, "thirteen 32-bit fields");

struct SceneFace {
    FaceCorner corners[3];
};

struct SceneObject {
    int32_t vertexCount;
    int32_t faceCount;
    int32_t textureSlot;
    PlacementMatrix placement;
    float* vertices;  // vertexCount x (x, y, z)
    SceneFace* faces;
    Track<Vec3Key> positionTrack;
    Track<RotationKey> rotationTrack;
    Track<ToggleKey> hiddenTrack;
};

struct SceneLight {
    float glowSize;
    PlacementMatrix placement;
    Track<Vec3Key> positionTrack;
    Track<ToggleKey> hiddenTrack;
};

struct SceneTargeted {
    float parameters[3];
    Track<Vec3Key> positionTrack;
    Track<ScalarKey> firstScalarTrack;
    Track<ScalarKey> secondScalarTrack;
    Track<Vec3Key> targetTrack;
    Track<ToggleKey> toggleTrack;
};

struct Scene {
    SceneCamera* camera;
    SceneObject* objects;
    int32_t objectCount;
    SceneLight* lights;
    int32_t lightCount;
    SceneTargeted* targeted;
    int32_t targetedCount;
};

#pragma pack(pop)
