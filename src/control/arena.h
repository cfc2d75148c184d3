// The work arena: one zero-filled block that every long-lived buffer and table is carved from.
#pragma once
#include <cstdint>

struct ScreenVertex;

constexpr uint32_t arenaSize = 0x1200000;
constexpr uint32_t textureSlotCount = 12;
constexpr uint32_t textureSlotBytes = 262144;

extern uint8_t* arenaBlock;
extern uint8_t* arenaNext;

extern uint32_t* backBuffer;
extern uint32_t* depthBuffer;
extern uint32_t* trailBuffer;
extern uint32_t* backgroundBuffer;
extern float* cameraPositions;   // 65,536 x (x, y, z)
extern float* worldPositions;    // 65,536 x (x, y, z)
extern uint32_t* triangleList;   // 16,384 x 3 indices into screenVertices
extern ScreenVertex* screenVertices;  // 16,384 records
extern uint32_t* textureBank[textureSlotCount];  // slot addresses, each a multiple of 262,144
extern uint16_t* tunnelTable;
extern uint16_t* rippleTable;
extern uint8_t* blendTable;      // 64 x 64 x 64
extern uint8_t* scaleTable;      // 64 x 256

// The two buffer views: one byte offset addresses a pixel and its depth.
extern uint8_t* frameView;
extern uint8_t* depthView;

uint8_t* arenaTake(uint32_t bytes);
// Obtains and clears the block, then carves and fills everything in the fixed order.
void buildArena();
// The carving and table building of buildArena on a block the caller provides (tests choose
// its start to exercise the texture alignment).
void carveArena(uint8_t* block);
