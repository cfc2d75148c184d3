// The arena: one zero-filled block, carved in a fixed order, never freed.
#include "core/arena.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/display_description.h"

uint8_t* arenaBlock = nullptr;
uint64_t arenaBlockBytes = 0;
uint8_t* arenaNext = nullptr;

uint32_t* backBuffer = nullptr;
uint32_t* depthBuffer = nullptr;
uint32_t* trailBuffer = nullptr;
uint32_t* backgroundBuffer = nullptr;
float* cameraPositions = nullptr;
float* worldPositions = nullptr;
uint32_t* triangleList = nullptr;
ScreenVertex* screenVertices = nullptr;
uint32_t* textureBank[textureSlotCount] = {};
uint16_t* tunnelTable = nullptr;
uint16_t* rippleTable = nullptr;
uint16_t* tunnelFractions = nullptr;
uint8_t* rippleFractions = nullptr;
uint8_t* blendTable = nullptr;
uint8_t* scaleTable = nullptr;
uint8_t* frameView = nullptr;
uint8_t* depthView = nullptr;

uint8_t* arenaTake(uint64_t bytes)
{
    uint8_t* piece = arenaNext;
    arenaNext += bytes;
    return piece;
}

void carveArena(uint8_t* block)
{
    arenaNext = block;

    const uint64_t frame = static_cast<uint64_t>(frameBytes);
    backBuffer = reinterpret_cast<uint32_t*>(arenaTake(frame));
    depthBuffer = reinterpret_cast<uint32_t*>(arenaTake(frame));
    trailBuffer = reinterpret_cast<uint32_t*>(arenaTake(frame));
    backgroundBuffer = reinterpret_cast<uint32_t*>(arenaTake(frame));
    cameraPositions = reinterpret_cast<float*>(arenaTake(meshVertexCapacity * 12));
    worldPositions = reinterpret_cast<float*>(arenaTake(meshVertexCapacity * 12));
    triangleList = reinterpret_cast<uint32_t*>(arenaTake(triangleCapacity * 12));
    screenVertices = reinterpret_cast<ScreenVertex*>(arenaTake(screenVertexCapacity * screenVertexBytes));

    // The filler forms texel addresses by dropping v and u into the low bits of the slot address,
    // so every slot must start on a multiple of 256 KiB. A whole step is skipped even when the
    // previous item already ends on one.
    const uintptr_t unaligned = reinterpret_cast<uintptr_t>(arenaNext);
    arenaNext = reinterpret_cast<uint8_t*>((unaligned + 0x7FFFF) & ~static_cast<uintptr_t>(0x3FFFF));
    for (uint32_t slot = 0; slot < textureSlotCount; ++slot)
        textureBank[slot] = reinterpret_cast<uint32_t*>(arenaTake(textureSlotBytes));

    tunnelTable = reinterpret_cast<uint16_t*>(arenaTake(static_cast<uint64_t>(pixelCount) * 2));
    rippleTable = reinterpret_cast<uint16_t*>(arenaTake(static_cast<uint64_t>(pixelCount) * 2));
    blendTable = arenaTake(64 * 64 * 64);
    scaleTable = arenaTake(64 * 256);
    tunnelFractions = nullptr;
    rippleFractions = nullptr;
    if (showScale > 1) {
        tunnelFractions = reinterpret_cast<uint16_t*>(arenaTake(static_cast<uint64_t>(pixelCount) * 2));
        rippleFractions = arenaTake(static_cast<uint64_t>(pixelCount));
    }

    frameView = reinterpret_cast<uint8_t*>(backBuffer);
    depthView = reinterpret_cast<uint8_t*>(depthBuffer);
}

void buildArena()
{
    // Obtained once and held until the process ends; calloc hands it over zero-filled.
    const uint64_t bytes = pixelCount > 320 * 240 ? arenaBytesFor(pixelCount, showScale) : arenaBytes(showScale);
    if (arenaBlock == nullptr || arenaBlockBytes != bytes) {
        std::free(arenaBlock);
        arenaBlock = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(bytes), 1));
        if (arenaBlock == nullptr) {
            std::fprintf(stderr, "glimmora: cannot obtain the %llu MiB work arena\n",
                         static_cast<unsigned long long>(bytes >> 20));
            std::exit(1);
        }
        arenaBlockBytes = bytes;
    } else {
        std::memset(arenaBlock, 0, static_cast<size_t>(bytes));
    }
    carveArena(arenaBlock);
}
