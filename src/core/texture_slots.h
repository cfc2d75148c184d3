// The texture slots by what they hold: start-up fills them, and the effects, the glows, the lens
// flares and the edge lines draw with them. Scene faces name their slot by number in the blobs.
#pragma once
#include <cstdint>

constexpr uint32_t pictureASlot = 0;  // picture A
constexpr uint32_t interferenceSlot = pictureASlot;
constexpr uint32_t edgeLineSlot = pictureASlot;
constexpr uint32_t pictureAShiftedSlot = 1;  // picture A with its blue taken from green
constexpr uint32_t pictureBSlot = 2;         // picture B (the finale swaps slots 1 and 2)
constexpr uint32_t vertexGlowSlot = 4;       // the dim glow drawn at vertices
constexpr uint32_t lightGlowSlot = 5;        // the glow of lights, and the base of the lens flares
constexpr uint32_t redRingSlot = 6;          // the three rings, each tinted towards one channel
constexpr uint32_t greenRingSlot = 7;
constexpr uint32_t blueRingSlot = 8;
constexpr uint32_t spotSlot = 9;
constexpr uint32_t rainbowRingSlot = 10;
// A lens flare element draws with flareBaseSlot + its offset (1 to 5: the rings, spot, rainbow).
constexpr uint32_t flareBaseSlot = lightGlowSlot;
