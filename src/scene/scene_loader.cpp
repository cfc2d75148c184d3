// Reads an embedded scene blob front to back into a Scene whose records, arrays and key tables
// are carved from the arena in reading order. The blob is trusted here; checkSceneBlob
// (scene_check.cpp) is what vets it.
#include "scene/scene_loader.h"

#include <bit>
#include <cstring>

#include "core/arena.h"

static_assert(std::endian::native == std::endian::little, "blob fields are copied straight into little-endian records");

uint32_t readBlob(BlobReader* reader, void* destination, uint32_t size, uint32_t count)
{
    const uint32_t bytes = size * count;
    std::memcpy(destination, reader->start + reader->position, bytes);
    reader->position += bytes;
    return count;
}

namespace {

uint8_t readByte(BlobReader* reader)
{
    uint8_t value = 0;
    readBlob(reader, &value, 1, 1);
    return value;
}

uint32_t readWord(BlobReader* reader)
{
    uint32_t value = 0;
    readBlob(reader, &value, 4, 1);
    return value;
}

float readFloat(BlobReader* reader)
{
    float value = 0.0f;
    readBlob(reader, &value, 4, 1);
    return value;
}

// Records start all zero (sampled values, placements, the spare corner fields). The arena is
// zero-filled already; clearing again keeps that true for a block that is carved twice.
template <class Record>
Record* takeRecords(uint32_t count)
{
    const uint32_t bytes = count * static_cast<uint32_t>(sizeof(Record));
    uint8_t* piece = arenaTake(bytes);
    std::memset(piece, 0, bytes);
    return reinterpret_cast<Record*>(piece);
}

// Key count byte, then the key table copied unchanged into a fresh piece of the arena.
template <class Key>
void readTrack(BlobReader* reader, Track<Key>* track)
{
    track->keyCount = readByte(reader);
    track->cursor = 0;
    track->hidden = 0;
    track->keys = nullptr;
    if (track->keyCount == 0) return;
    const uint32_t bytes = static_cast<uint32_t>(track->keyCount) * sizeof(Key);
    track->keys = reinterpret_cast<Key*>(arenaTake(bytes));
    readBlob(reader, track->keys, sizeof(Key), static_cast<uint32_t>(track->keyCount));
}

// The index width follows V alone: one byte below 256, two below 65536, else four.
uint32_t indexWidth(uint32_t vertexCount)
{
    if (vertexCount < 256) return 1;
    if (vertexCount < 65536) return 2;
    return 4;
}

void readObject(BlobReader* reader, SceneObject* object)
{
    readWord(reader);  // reserved
    const uint32_t vertexCount = readWord(reader);
    object->vertexCount = static_cast<int32_t>(vertexCount);
    object->vertices = reinterpret_cast<float*>(arenaTake(vertexCount * 12));

    float offset[3], scale[3];
    for (float& o : offset) o = readFloat(reader);
    for (float& s : scale) s = readFloat(reader);
    // The quantisation step is widened by 0.04 (a double constant), rounded once to float.
    float effectiveScale[3];
    for (int c = 0; c < 3; ++c) effectiveScale[c] = static_cast<float>((double)scale[c] + 0.04);

    for (uint32_t v = 0; v < vertexCount; ++v) {
        for (int c = 0; c < 3; ++c) {
            const int8_t quantised = static_cast<int8_t>(readByte(reader));
            object->vertices[v * 3 + c] = static_cast<float>((double)quantised * effectiveScale[c] + offset[c]);
        }
    }

    const uint32_t faceCount = readWord(reader);
    object->faceCount = static_cast<int32_t>(faceCount);
    object->faces = takeRecords<SceneFace>(faceCount);
    object->textureSlot = readByte(reader);

    const uint32_t width = indexWidth(vertexCount);
    for (uint32_t f = 0; f < faceCount; ++f) {
        for (FaceCorner& corner : object->faces[f].corners) {
            uint32_t index = 0;  // narrower indices are zero-extended
            readBlob(reader, &index, width, 1);
            corner.vertexIndex = static_cast<int32_t>(index);
            corner.u = readByte(reader);
            corner.v = readByte(reader);
        }
    }

    readTrack(reader, &object->positionTrack);
    readTrack(reader, &object->rotationTrack);
    readTrack(reader, &object->hiddenTrack);
}

void readLight(BlobReader* reader, SceneLight* light)
{
    light->glowSize = readByte(reader);
    readByte(reader);  // two parameters the show does not use
    readByte(reader);
    readTrack(reader, &light->positionTrack);
    readTrack(reader, &light->hiddenTrack);
}

void readTargeted(BlobReader* reader, SceneTargeted* targeted)
{
    for (float& parameter : targeted->parameters) parameter = readByte(reader);
    readTrack(reader, &targeted->positionTrack);
    readTrack(reader, &targeted->firstScalarTrack);
    readTrack(reader, &targeted->secondScalarTrack);
    readTrack(reader, &targeted->targetTrack);
    readTrack(reader, &targeted->toggleTrack);
}

}  // namespace

void readScene(BlobReader* reader, Scene* scene)
{
    SceneCamera* camera = takeRecords<SceneCamera>(1);
    scene->camera = camera;
    readTrack(reader, &camera->positionTrack);
    readTrack(reader, &camera->spareTrack);
    readTrack(reader, &camera->fovTrack);
    readTrack(reader, &camera->targetTrack);
    readTrack(reader, &camera->toggleTrack);

    scene->objectCount = readByte(reader);
    scene->objects = takeRecords<SceneObject>(static_cast<uint32_t>(scene->objectCount));
    for (int32_t i = 0; i < scene->objectCount; ++i) readObject(reader, &scene->objects[i]);

    scene->lightCount = readByte(reader);
    scene->lights = takeRecords<SceneLight>(static_cast<uint32_t>(scene->lightCount));
    for (int32_t i = 0; i < scene->lightCount; ++i) readLight(reader, &scene->lights[i]);

    scene->targetedCount = readByte(reader);
    scene->targeted = takeRecords<SceneTargeted>(static_cast<uint32_t>(scene->targetedCount));
    for (int32_t i = 0; i < scene->targetedCount; ++i) readTargeted(reader, &scene->targeted[i]);
}

void loadScene(const uint8_t* blob, Scene* scene)
{
    BlobReader reader = {blob, 0};
    readScene(&reader, scene);
}
