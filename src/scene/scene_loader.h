// Turns an embedded scene blob into a Scene carved from the arena.
#pragma once
#include "core/scene_format.h"
#include <cstdint>

struct BlobReader {
    const uint8_t* start;
    uint32_t position;
};

uint32_t readBlob(BlobReader* reader, void* destination, uint32_t size, uint32_t count);
void loadScene(const uint8_t* blob, Scene* scene);
// What loadScene does, from a reader the caller holds: its position afterwards is the number of
// bytes the scene took.
void readScene(BlobReader* reader, Scene* scene);

// Walks a blob without loading it and tells whether it is well formed: no read past its end,
// every vertex index below V, every sampled track with a key, key frames strictly increasing.
// On failure writes a one-line reason into message.
bool checkSceneBlob(const uint8_t* blob, uint32_t size, char* message, uint32_t messageSize);
