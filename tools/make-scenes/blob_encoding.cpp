/*
 * Serialises a scene design into one byte blob: camera tracks, then objects with their meshes and
 * tracks, then lights. Mesh vertices are squeezed to one signed byte per axis, with an offset and
 * scale per mesh, and decodedVertices gives the positions that survive this. Tracks begin with a
 * one-byte key count, followed by fixed-size keys. encodedSize works out the length from the same
 * layout without writing, so a layout change must be made in both places.
 */
#include "blob_encoding.h"

#include <algorithm>
#include <cstring>

#include "common/byte_writer.h"

namespace {

// The tools' byte writer with the blob's float records: every value rounded to float.
struct BlobWriter : ByteWriter {
    void f32(double v)
    {
        float f = static_cast<float>(v);
        uint32_t bits;
        // Copies the bit pattern, so the float goes out as a 32-bit integer without numeric
        // conversion.
        std::memcpy(&bits, &f, 4);
        u32(bits);
    }
    void vec3(Vec3 v)
    {
        f32(v.x);
        f32(v.y);
        f32(v.z);
    }
    void quat(Quat q)
    {
        f32(q.w);
        f32(q.x);
        f32(q.y);
        f32(q.z);
    }
};

// A key takes 40 bytes: three 12-byte vectors and a 4-byte frame. The one-byte count limits a
// track to 255 keys.
void writeTrack(BlobWriter& out, const std::vector<Vec3KeyDesign>& keys)
{
    out.u8(static_cast<uint32_t>(keys.size()));
    for (const Vec3KeyDesign& k : keys) {
        out.vec3(k.inTangent);
        out.i32(k.frame);
        out.vec3(k.value);
        out.vec3(k.outTangent);
    }
}

void writeTrack(BlobWriter& out, const std::vector<ScalarKeyDesign>& keys)
{
    out.u8(static_cast<uint32_t>(keys.size()));
    for (const ScalarKeyDesign& k : keys) {
        out.f32(k.inTangent);
        out.i32(k.frame);
        out.f32(k.value);
        out.f32(k.outTangent);
    }
}

// A key takes 52 bytes: three quaternions of 16 bytes and the frame.
void writeTrack(BlobWriter& out, const std::vector<RotationKeyDesign>& keys)
{
    out.u8(static_cast<uint32_t>(keys.size()));
    for (const RotationKeyDesign& k : keys) {
        out.quat(k.inControl);
        out.i32(k.frame);
        out.quat(k.value);
        out.quat(k.outControl);
    }
}

void writeTrack(BlobWriter& out, const std::vector<int32_t>& toggles)
{
    out.u8(static_cast<uint32_t>(toggles.size()));
    for (int32_t frame : toggles) out.i32(frame);
}

double axisOf(Vec3 v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

// The stored scale is 0.04 below the real step; quantiseMesh subtracts that amount and this puts
// it back, so the two constants must stay equal.
float effectiveScale(float stored) { return static_cast<float>((double)stored + 0.04); }

}  // namespace

QuantisedMesh quantiseMesh(const Mesh& mesh)
{
    QuantisedMesh q;
    q.bytes.resize(mesh.vertices.size() * 3);
    for (int axis = 0; axis < 3; ++axis) {
        double lo = 1e300, hi = -1e300;
        for (Vec3 p : mesh.vertices) {
            lo = std::min(lo, axisOf(p, axis));
            hi = std::max(hi, axisOf(p, axis));
        }
        q.offset[axis] = static_cast<float>((lo + hi) / 2);
        q.scale[axis] = static_cast<float>((hi - lo) / 254 - 0.04);
        // Taken from the rounded stored scale, not the exact extent, so the bytes suit the step
        // used in decoding.
        double step = effectiveScale(q.scale[axis]);
        for (size_t i = 0; i < mesh.vertices.size(); ++i) {
            // On a flat axis float rounding leaves a step near 1e-9 instead of zero; the threshold
            // catches it, and the byte 0 decodes to the offset.
            double b = step > 1e-6 ? (axisOf(mesh.vertices[i], axis) - q.offset[axis]) / step : 0;
            q.bytes[i * 3 + axis] = static_cast<int8_t>(std::clamp(std::lround(b), -128L, 127L));
        }
    }
    return q;
}

// Inverts quantiseMesh with the same step and rounds to float, so the result shows the
// quantisation error.
std::vector<Vec3> decodedVertices(const QuantisedMesh& q)
{
    std::vector<Vec3> out;
    for (size_t i = 0; i < q.bytes.size() / 3; ++i) {
        double c[3];
        for (int axis = 0; axis < 3; ++axis)
            c[axis] =
                static_cast<float>(q.bytes[i * 3 + axis] * (double)effectiveScale(q.scale[axis]) + q.offset[axis]);
        out.push_back({c[0], c[1], c[2]});
    }
    return out;
}

// The order of writes is the format. Tracks without keys still need their zero count, or what
// follows would shift.
std::vector<uint8_t> encodeScene(const SceneDesign& scene)
{
    BlobWriter out;
    writeTrack(out, scene.camera.position);
    writeTrack(out, scene.camera.spare);
    writeTrack(out, scene.camera.fov);
    writeTrack(out, scene.camera.target);
    out.u8(0);  // the camera's toggle track: no keys
    out.u8(static_cast<uint32_t>(scene.objects.size()));
    for (const ObjectDesign& object : scene.objects) {
        const Mesh& mesh = object.mesh;
        QuantisedMesh q = quantiseMesh(mesh);
        uint32_t v = static_cast<uint32_t>(mesh.vertices.size());
        out.u32(0);
        out.u32(v);
        for (float f : q.offset) out.f32(f);
        for (float f : q.scale) out.f32(f);
        for (int8_t b : q.bytes) out.u8(static_cast<uint8_t>(b));
        out.u32(static_cast<uint32_t>(mesh.faces.size()));
        out.u8(static_cast<uint32_t>(object.textureSlot));
        for (const MeshFace& face : mesh.faces)
            for (const MeshCorner& corner : face.corners) {
                uint32_t index = static_cast<uint32_t>(corner.vertex);
                // The vertex count, not the index itself, sets the width, so it is the same
                // throughout a mesh: 255 vertices give one-byte indices, 256 give two-byte ones.
                if (v < 256)
                    out.u8(index);
                else if (v < 65536)
                    out.u16(index);
                else
                    out.u32(index);
                out.u8(corner.u);
                out.u8(corner.v);
            }
        writeTrack(out, object.position);
        writeTrack(out, object.rotation);
        writeTrack(out, object.hiddenToggles);
    }
    out.u8(static_cast<uint32_t>(scene.lights.size()));
    for (const LightDesign& light : scene.lights) {
        out.u8(static_cast<uint32_t>(light.glowSize));
        out.u8(0);
        out.u8(0);
        writeTrack(out, light.position);
        out.u8(0);  // the light's hidden track: no keys
    }
    out.u8(0);  // no targeted records
    return out.bytes;
}

size_t encodedSize(const SceneDesign& scene)
{
    const CameraDesign& c = scene.camera;
    // The 5 is one count byte for each camera track, including the empty toggle track.
    size_t size = 5 + 40 * (c.position.size() + c.target.size()) + 16 * (c.spare.size() + c.fov.size());
    size += 1;
    for (const ObjectDesign& o : scene.objects) {
        size_t v = o.mesh.vertices.size();
        // Index width plus two bytes of texture coordinates; the limits must match those in
        // encodeScene.
        size_t corner = v < 256 ? 3 : v < 65536 ? 4 : 6;
        // 37 is two 4-byte fields, 24 bytes of offset and scale, the 4-byte face count and the
        // texture slot. With 8 vertices and 12 faces this adds 37 + 24 + 108 = 169.
        size += 37 + 3 * v + 3 * corner * o.mesh.faces.size();
        size += 3 + 40 * o.position.size() + 52 * o.rotation.size() + 4 * o.hiddenToggles.size();
    }
    size += 1;
    // Three leading bytes and two track counts, then the position keys.
    for (const LightDesign& l : scene.lights) size += 3 + 2 + 40 * l.position.size();
    return size + 1;
}
