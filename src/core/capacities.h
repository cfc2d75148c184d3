// The fixed capacities of the work arena: the arena carves them, the mesh pipeline stays within
// them and the scene blob check refuses a scene that would not fit.
#pragma once
#include <cstdint>

// Vertices of one object: the world and camera position arrays hold this many (x, y, z).
constexpr uint32_t meshVertexCapacity = 65536;
// Screen vertex records and triangles of one object after near-plane clipping.
constexpr uint32_t screenVertexCapacity = 16384;
constexpr uint32_t triangleCapacity = 16384;
// A face clipped at the near plane leaves up to four screen vertices.
constexpr uint32_t faceCapacity = screenVertexCapacity / 4;
// The size of one ScreenVertex record (21 fields of 32 bits), so that the arena can carve the
// records without knowing the renderer.
constexpr uint32_t screenVertexBytes = 84;

constexpr uint32_t textureSlotCount = 12;
constexpr uint32_t textureSlotTexels = 65536;  // 256 x 256
constexpr uint32_t textureSlotBytes = textureSlotTexels * 4;
