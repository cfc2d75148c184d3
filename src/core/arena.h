// The work arena: one zero-filled block that the show's long-lived buffers and tables are carved
// from, in a fixed order (the mesh pipeline's own vertex-glow bookkeeping is the one exception).
#pragma once
#include <cstdint>

#include "core/capacities.h"

struct ScreenVertex;

constexpr uint32_t arenaSize = 0x1200000;

extern uint8_t* arenaBlock;
extern uint8_t* arenaNext;

extern uint32_t* backBuffer;
extern uint32_t* depthBuffer;
extern uint32_t* trailBuffer;
extern uint32_t* backgroundBuffer;
extern float* cameraPositions;                   // meshVertexCapacity x (x, y, z)
extern float* worldPositions;                    // meshVertexCapacity x (x, y, z)
extern uint32_t* triangleList;                   // triangleCapacity x 3 indices into screenVertices
extern ScreenVertex* screenVertices;             // screenVertexCapacity records
extern uint32_t* textureBank[textureSlotCount];  // slot addresses, each a multiple of 262,144
extern uint16_t* tunnelTable;
extern uint16_t* rippleTable;
extern uint8_t* blendTable;  // 64 x 64 x 64
extern uint8_t* scaleTable;  // 64 x 256

// The two buffer views: one byte offset addresses a pixel and its depth.
extern uint8_t* frameView;
extern uint8_t* depthView;

uint8_t* arenaTake(uint32_t bytes);
// Obtains and clears the block, then carves everything in the fixed order.
void buildArena();
// The carving of buildArena on a block the caller provides (tests choose its start to exercise
// the texture alignment).
void carveArena(uint8_t* block);
