// Builds small scene blobs field by field for the loader and checker tests.
#pragma once
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/scene_format.h"

struct BlobBuilder {
    std::vector<uint8_t> bytes;

    BlobBuilder& u8(uint32_t value)
    {
        bytes.push_back(static_cast<uint8_t>(value));
        return *this;
    }
    BlobBuilder& u16(uint32_t value) { return u8(value).u8(value >> 8); }
    BlobBuilder& u32(uint32_t value) { return u16(value).u16(value >> 16); }
    BlobBuilder& f32(float value)
    {
        uint32_t word;
        std::memcpy(&word, &value, 4);
        return u32(word);
    }
    template <class Key>
    BlobBuilder& track(const std::vector<Key>& keys)
    {
        u8(static_cast<uint32_t>(keys.size()));
        const uint8_t* raw = reinterpret_cast<const uint8_t*>(keys.data());
        bytes.insert(bytes.end(), raw, raw + keys.size() * sizeof(Key));
        return *this;
    }
    BlobBuilder& emptyTrack() { return u8(0); }
    uint32_t size() const { return static_cast<uint32_t>(bytes.size()); }
};

inline Vec3Key vec3Key(int32_t frame, float x, float y, float z)
{
    return Vec3Key{{0, 0, 0}, frame, {x, y, z}, {0, 0, 0}};
}

inline ScalarKey scalarKey(int32_t frame, float value) { return ScalarKey{0, frame, value, 0}; }

inline RotationKey rotationKey(int32_t frame) { return RotationKey{{1, 0, 0, 0}, frame, {1, 0, 0, 0}, {1, 0, 0, 0}}; }

// A camera block every sampler accepts: one key in each sampled track, no toggle keys.
inline void appendCamera(BlobBuilder& blob)
{
    blob.track(std::vector<Vec3Key>{vec3Key(0, 0, 0, 0)});
    blob.track(std::vector<ScalarKey>{scalarKey(0, 0)});
    blob.track(std::vector<ScalarKey>{scalarKey(0, 0.5f)});
    blob.track(std::vector<Vec3Key>{vec3Key(0, 0, 10, 0)});
    blob.emptyTrack();
}

// An object of vertexCount vertices (all bytes zero) and faceCount faces whose corners name
// vertices 0, V - 1 and V / 2, written with the index width the vertex count calls for.
inline void appendObject(BlobBuilder& blob, uint32_t vertexCount, uint32_t faceCount, uint32_t slot = 0)
{
    blob.u32(0).u32(vertexCount);
    for (int c = 0; c < 6; ++c) blob.f32(1.0f);
    blob.bytes.insert(blob.bytes.end(), static_cast<size_t>(vertexCount) * 3, 0);
    blob.u32(faceCount).u8(slot);
    const uint32_t width = vertexCount < 256 ? 1 : (vertexCount < 65536 ? 2 : 4);
    for (uint32_t f = 0; f < faceCount; ++f) {
        for (uint32_t corner = 0; corner < 3; ++corner) {
            const uint32_t index = corner == 0 ? 0 : (corner == 1 ? vertexCount - 1 : vertexCount / 2);
            if (width == 1) blob.u8(index);
            if (width == 2) blob.u16(index);
            if (width == 4) blob.u32(index);
            blob.u8(corner).u8(corner);
        }
    }
    blob.track(std::vector<Vec3Key>{vec3Key(0, 0, 0, 0)});
    blob.track(std::vector<RotationKey>{rotationKey(0)});
    blob.emptyTrack();
}
