// Writing a designed scene in the embedded scene format, and the per-axis quantisation of
// mesh vertices into signed bytes.
#pragma once
#include <cstdint>
#include <vector>

#include "scene_description.h"

struct QuantisedMesh {
    float offset[3] = {0, 0, 0};
    float scale[3] = {0, 0, 0};  // stored value; the loader adds 0.04 before use
    std::vector<int8_t> bytes;   // x, y, z per vertex
};

QuantisedMesh quantiseMesh(const Mesh& mesh);
// The vertices the loader will decode: byte x (scale + 0.04) + offset, each rounded to float.
std::vector<Vec3> decodedVertices(const QuantisedMesh& q);

std::vector<uint8_t> encodeScene(const SceneDesign& scene);
// The blob size the counts of a scene imply.
size_t encodedSize(const SceneDesign& scene);
