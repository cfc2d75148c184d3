// A scene as designed, before it is written in the blob format: meshes in full precision,
// keys with their frames, values and tangents.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "vector_math.h"

struct MeshCorner {
    int vertex = 0;
    uint8_t u = 0, v = 0;
};

struct MeshFace {
    MeshCorner corners[3];
};

struct Mesh {
    std::vector<Vec3> vertices;
    std::vector<MeshFace> faces;
};

struct ScalarKeyDesign {
    int32_t frame = 0;
    double value = 0, inTangent = 0, outTangent = 0;
};

struct Vec3KeyDesign {
    int32_t frame = 0;
    Vec3 value, inTangent, outTangent;
};

struct RotationKeyDesign {
    int32_t frame = 0;
    Quat value, inControl, outControl;
};

struct CameraDesign {
    std::vector<Vec3KeyDesign> position;
    std::vector<ScalarKeyDesign> spare;
    std::vector<ScalarKeyDesign> fov;
    std::vector<Vec3KeyDesign> target;
};

struct ObjectDesign {
    std::string name;
    Mesh mesh;
    int textureSlot = 0;
    std::vector<Vec3KeyDesign> position;
    std::vector<RotationKeyDesign> rotation;
    std::vector<int32_t> hiddenToggles;
};

struct LightDesign {
    int glowSize = 128;
    std::vector<Vec3KeyDesign> position;
};

struct SceneDesign {
    std::string name;
    int32_t startTime = 0;  // SceneTime at which its timeline part begins
    double unitsPerSecond = 0;
    CameraDesign camera;
    std::vector<ObjectDesign> objects;
    std::vector<LightDesign> lights;
};
