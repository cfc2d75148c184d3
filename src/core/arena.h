// The work arena: one zero-filled block that the show's long-lived buffers and tables are carved
// from, in a fixed order (the mesh pipeline's own vertex-glow bookkeeping is the one exception).
#pragma once
#include <cstdint>

#include "core/capacities.h"

struct ScreenVertex;

// The arena of the 320 x 240 show; a finer grid of scale S needs arenaBytes(S), and a wider
// picture of that grid arenaBytesFor(its pixels, S).
constexpr uint32_t arenaSize = 0x1200000;
// What grows with the picture: four frames and two screen tables (20 bytes a pixel), and on a
// finer or wider grid the fractions of its screen tables (3 bytes a pixel); what grows with the
// grid: the font's pixels (a 598 x 50 sheet at S = 1), S x S times as large.
constexpr uint64_t arenaBytesPerPixel = 20u;
constexpr uint64_t screenFractionBytesPerPixel = 3;
constexpr uint64_t fontSheetBytes = 598u * 50u * 4u;
constexpr uint64_t arenaGrowthPerScaleSquare = 320u * 240u * arenaBytesPerPixel + fontSheetBytes;
constexpr uint64_t arenaBytesFor(int64_t pixels, int32_t scale)
{
    return arenaSize + static_cast<uint64_t>(pixels - 320 * 240) * arenaBytesPerPixel +
           (static_cast<uint64_t>(scale) * static_cast<uint64_t>(scale) - 1) * fontSheetBytes +
           (scale > 1 ? static_cast<uint64_t>(pixels) * screenFractionBytesPerPixel : 0);
}
constexpr uint64_t arenaBytes(int32_t scale)
{
    return arenaBytesFor(static_cast<int64_t>(320 * 240) * scale * scale, scale);
}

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
// On a finer grid only (null at S = 1): the 8-bit fractions the tunnel's angle and depth (angle in
// the high byte) and the ripple were rounded down from.
extern uint16_t* tunnelFractions;
extern uint8_t* rippleFractions;
extern uint8_t* blendTable;  // 64 x 64 x 64
extern uint8_t* scaleTable;  // 64 x 256

// The two buffer views: one byte offset addresses a pixel and its depth.
extern uint8_t* frameView;
extern uint8_t* depthView;

uint8_t* arenaTake(uint64_t bytes);
// Obtains and clears the block, then carves everything in the fixed order.
void buildArena();
// The carving of buildArena on a block the caller provides (tests choose its start to exercise
// the texture alignment).
void carveArena(uint8_t* block);
