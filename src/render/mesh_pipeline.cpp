// The mesh pipeline: object space to world and camera space, near-plane clipping into triangles
// of screen vertices, projection, rejection, window clipping and drawing by render mode.
#include "render/mesh_pipeline.h"

#include "core/arena.h"
#include "core/arithmetic.h"
#include "core/display_description.h"
#include "core/texture_slots.h"
#include "render/camera_basis.h"
#include "render/glow.h"
#include "render/triangle_filler.h"
#include "render/window_clipper.h"

namespace {

// Room for the triangle, the records the window clipper creates and some slack.
constexpr int32_t clipArraySize = 15;

constexpr int32_t maxScreenVertices = static_cast<int32_t>(screenVertexCapacity);
constexpr int32_t maxMeshVertices = static_cast<int32_t>(meshVertexCapacity);
constexpr int32_t notAMeshVertex = -1;

// These three work arrays (448 KiB) stay outside the arena on purpose: the arena's items, their
// order and their offsets are the show's fixed memory layout, and these are only this file's
// bookkeeping for the vertex glows, so they live here as zero-filled statics.
// For every record of the last clipFacesToNearPlane: the mesh vertex it was copied from, or
// notAMeshVertex for a point made on the near plane.
int32_t recordSource[maxScreenVertices];
// Per mesh vertex, how many records were copied from it (vertex glows of the current object).
uint16_t recordsPerVertex[maxMeshVertices];
int32_t firstRecordOfVertex[maxMeshVertices];

// A vertex shared by k faces gets k glows on the same spot. Glows add in 6-bit precision with
// saturation, which commutes, so the k identical sprites are drawn as one stacked sprite, and the
// glows of one object in any order: the result is the same to the bit, for a k-th of the work.
void drawVertexGlows(const SceneObject* object, const ScreenVertex* vertices, int32_t count)
{
    const double glowScale = static_cast<double>(6u * static_cast<uint32_t>(fourThreeWidth()));
    const uint32_t* texture = textureBank[vertexGlowSlot];
    auto draw = [&](const ScreenVertex& vertex, int32_t times) {
        drawStackedGlowSprites(truncToInt(vertex.x), truncToInt(vertex.y), truncToInt(vertex.z),
                               truncToInt(glowScale / vertex.z), 63, texture, times);
    };
    const int32_t meshVertices = object->vertexCount < maxMeshVertices ? object->vertexCount : maxMeshVertices;
    for (int32_t v = 0; v < meshVertices; ++v) recordsPerVertex[v] = 0;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t source = recordSource[i];
        if (source == notAMeshVertex) {
            draw(vertices[i], 1);
        } else if (recordsPerVertex[source]++ == 0) {
            firstRecordOfVertex[source] = i;
        }
    }
    for (int32_t v = 0; v < meshVertices; ++v)
        if (recordsPerVertex[v] != 0) draw(vertices[firstRecordOfVertex[v]], recordsPerVertex[v]);
}

ScreenVertex vertexFromCorner(const float* position, const FaceCorner& corner)
{
    ScreenVertex vertex{};
    vertex.x = position[0];
    vertex.y = position[1];
    vertex.z = position[2];
    vertex.u = corner.u;
    vertex.v = corner.v;
    vertex.spareCoordinates[0] = corner.spareCoordinates[0];
    vertex.spareCoordinates[1] = corner.spareCoordinates[1];
    vertex.spareAttribute = corner.spareAttribute;
    for (int k = 0; k < 3; ++k) vertex.spareTriple[k] = corner.spareTriple[k];
    for (int k = 0; k < 4; ++k) vertex.spareQuadruple[k] = corner.spareQuadruple[k];
    return vertex;
}

// The early test for a face wholly in front of the near plane: projected without clamping and
// compared unrounded, so it may keep faces the per-triangle test drops later.
bool faceIsVisible(const float* p0, const float* p1, const float* p2, float hw, float hh)
{
    const float* corners[3] = {p0, p1, p2};
    const double margin = sideMargin;
    double sx[3];
    double sy[3];
    for (int k = 0; k < 3; ++k) {
        const double reciprocal = 1.0 / static_cast<double>(corners[k][2]);
        sx[k] = (static_cast<double>(hw) + static_cast<double>(corners[k][0]) * hw * reciprocal) + margin;
        sy[k] = static_cast<double>(hh) + static_cast<double>(corners[k][1]) * hh * reciprocal;
    }
    double minX = sx[0], maxX = sx[0], minY = sy[0], maxY = sy[0];
    for (int k = 1; k < 3; ++k) {
        if (sx[k] < minX) minX = sx[k];
        if (sx[k] > maxX) maxX = sx[k];
        if (sy[k] < minY) minY = sy[k];
        if (sy[k] > maxY) maxY = sy[k];
    }
    if (maxX < renderSettings.clipLeft || minX > renderSettings.clipRight || minY > renderSettings.clipBottom ||
        maxY < renderSettings.clipTop)
        return false;
    const double cross = (sx[0] - sx[2]) * (sy[1] - sy[2]) - (sx[1] - sx[2]) * (sy[0] - sy[2]);
    return cross < 0.0;  // 0 or more: facing away or edge-on
}

}  // namespace

float projectionHalfWidth()
{
    return static_cast<float>(
        (static_cast<double>(renderSettings.clipRight) - renderSettings.clipLeft - 2.0 * sideMargin) * 0.5);
}

void transformToWorld(const float* positions, float* out, const PlacementMatrix* matrix, int32_t count)
{
    const float* m = matrix->m;
    for (int32_t i = 0; i < count; ++i) {
        const double x = positions[3 * i];
        const double y = positions[3 * i + 1];
        const double z = positions[3 * i + 2];
        for (int row = 0; row < 3; ++row) {
            const float* r = m + 4 * row;
            out[3 * i + row] = static_cast<float>(x * r[0] + y * r[1] + z * r[2] + r[3]);
        }
    }
}

void transformToCamera(const float* positions, float* out, const float cameraPosition[3], int32_t count)
{
    const float* axes[3] = {cameraBasis.right, cameraBasis.down, cameraBasis.forward};
    for (int32_t i = 0; i < count; ++i) {
        const double dx = static_cast<double>(positions[3 * i]) - cameraPosition[0];
        const double dy = static_cast<double>(positions[3 * i + 1]) - cameraPosition[1];
        const double dz = static_cast<double>(positions[3 * i + 2]) - cameraPosition[2];
        for (int k = 0; k < 3; ++k)
            out[3 * i + k] = static_cast<float>(dx * axes[k][0] + dy * axes[k][1] + dz * axes[k][2]);
    }
}

ScreenVertex interpolateAtNearPlane(const ScreenVertex& a, const ScreenVertex& b)
{
    const double t = (static_cast<double>(renderSettings.nearZ) - a.z) / (static_cast<double>(b.z) - a.z);
    const double s = 1.0 - t;
    auto mix = [&](float from, float to) { return static_cast<float>(from * s + to * t); };

    ScreenVertex out{};
    out.x = mix(a.x, b.x);
    out.y = mix(a.y, b.y);
    out.z = renderSettings.nearZ;
    for (int k = 0; k < 3; ++k) out.spareTriple[k] = mix(a.spareTriple[k], b.spareTriple[k]);
    out.spareAttribute = mix(a.spareAttribute, b.spareAttribute);
    out.u = mix(a.u, b.u);
    out.v = mix(a.v, b.v);
    for (int k = 0; k < 2; ++k) out.spareCoordinates[k] = mix(a.spareCoordinates[k], b.spareCoordinates[k]);
    for (int k = 0; k < 4; ++k) out.spareQuadruple[k] = mix(a.spareQuadruple[k], b.spareQuadruple[k]);
    return out;
}

int32_t clipFacesToNearPlane(const SceneObject* object, const float* cameraSpace, ScreenVertex* vertices,
                             uint32_t* triangles, int32_t* triangleCount)
{
    const float hw = projectionHalfWidth();
    const float hh =
        static_cast<float>((static_cast<double>(renderSettings.clipBottom) - renderSettings.clipTop) * 0.5);
    int32_t vertexCount = 0;
    int32_t triangleTotal = 0;

    for (int32_t f = 0; f < object->faceCount; ++f) {
        const SceneFace& face = object->faces[f];
        const float* p[3];
        int inFront = 0;
        for (int k = 0; k < 3; ++k) {
            p[k] = cameraSpace + 3 * face.corners[k].vertexIndex;
            if (p[k][2] >= renderSettings.nearZ) ++inFront;
        }
        if (inFront == 0) continue;
        if (inFront == 3 && !faceIsVisible(p[0], p[1], p[2], hw, hh)) continue;

        const ScreenVertex corner[3] = {vertexFromCorner(p[0], face.corners[0]),
                                        vertexFromCorner(p[1], face.corners[1]),
                                        vertexFromCorner(p[2], face.corners[2])};
        const int32_t base = vertexCount;
        for (int i = 0; i < 3; ++i) {
            const ScreenVertex& a = corner[i];
            const ScreenVertex& b = corner[(i + 1) % 3];
            const bool aInFront = a.z >= renderSettings.nearZ;
            if (aInFront) {
                recordSource[vertexCount] = face.corners[i].vertexIndex;
                vertices[vertexCount++] = a;
            }
            if (aInFront != (b.z >= renderSettings.nearZ)) {
                recordSource[vertexCount] = notAMeshVertex;
                vertices[vertexCount++] = interpolateAtNearPlane(a, b);
            }
        }
        const int32_t appended = vertexCount - base;
        for (int32_t k = 1; k + 1 < appended; ++k) {
            uint32_t* triangle = triangles + 3 * triangleTotal++;
            triangle[0] = static_cast<uint32_t>(base);
            triangle[1] = static_cast<uint32_t>(base + k);
            triangle[2] = static_cast<uint32_t>(base + k + 1);
        }
    }
    *triangleCount = triangleTotal;
    return vertexCount;
}

void projectVertices(ScreenVertex* vertices, int32_t count)
{
    const float hw = projectionHalfWidth();
    const float hh =
        static_cast<float>((static_cast<double>(renderSettings.clipBottom) - renderSettings.clipTop) * 0.5);
    const double margin = sideMargin;
    for (int32_t i = 0; i < count; ++i) {
        ScreenVertex& vertex = vertices[i];
        if (vertex.z < 1.0f) vertex.z = 1.0f;
        const double r = 1.0 / static_cast<double>(vertex.z);
        vertex.x = static_cast<float>((hw + (vertex.x * r) * hw) + margin);
        vertex.y = static_cast<float>(hh + (vertex.y * r) * hh);
    }
}

void minMaxOfThree(float p, float q, float r, float* smallest, float* largest)
{
    sortThree(p, q, r, [](float x, float y) { return x < y; });
    *smallest = p;
    *largest = r;
}

void drawObject(const SceneObject* object, const PlacementMatrix* placement, const SceneCamera* camera)
{
    transformToWorld(object->vertices, worldPositions, placement, object->vertexCount);
    transformToCamera(worldPositions, cameraPositions, camera->position, object->vertexCount);
    int32_t triangleCount = 0;
    const int32_t vertexCount =
        clipFacesToNearPlane(object, cameraPositions, screenVertices, triangleList, &triangleCount);
    projectVertices(screenVertices, vertexCount);

    const RenderMode mode = renderSettings.renderMode;
    if (mode == RenderMode::vertexGlowsAndEdges) drawVertexGlows(object, screenVertices, vertexCount);
    const bool fills = mode == RenderMode::filled || mode == RenderMode::filledWithEdges;
    const bool lines = mode == RenderMode::vertexGlowsAndEdges || mode == RenderMode::filledWithEdges;
    const uint32_t* texture = textureBank[object->textureSlot];

    ScreenVertex input[clipArraySize];
    ScreenVertex output[clipArraySize];
    for (int32_t t = 0; t < triangleCount; ++t) {
        const uint32_t* triangle = triangleList + 3 * t;
        for (int k = 0; k < 3; ++k) input[k] = screenVertices[triangle[k]];
        const ScreenVertex& a = input[0];
        const ScreenVertex& b = input[1];
        const ScreenVertex& c = input[2];
        const double cross = (static_cast<double>(a.x) - c.x) * (static_cast<double>(b.y) - c.y) -
                             (static_cast<double>(b.x) - c.x) * (static_cast<double>(a.y) - c.y);
        float minX, maxX, minY, maxY;
        minMaxOfThree(static_cast<float>(truncToInt(a.x)), static_cast<float>(truncToInt(b.x)),
                      static_cast<float>(truncToInt(c.x)), &minX, &maxX);
        minMaxOfThree(static_cast<float>(truncToInt(a.y)), static_cast<float>(truncToInt(b.y)),
                      static_cast<float>(truncToInt(c.y)), &minY, &maxY);
        // Compared on truncated corners, unlike the early face test: a face whose smallest x is
        // exactly renderSettings.clipRight passes there and is dropped here.
        if (!(minX < renderSettings.clipRight && maxX >= renderSettings.clipLeft && minY < renderSettings.clipBottom &&
              maxY >= renderSettings.clipTop && cross < 0.0))
            continue;

        const int32_t n = clipPolygonToWindow(output, input);
        if (fills)
            for (int32_t k = 1; k + 1 < n; ++k) fillTexturedTriangle(output[0], output[k], output[k + 1], texture);
        if (lines)
            for (int32_t k = 0; k < n; ++k) drawAdditiveLine(output[k], output[(k + 1) % n], textureBank[edgeLineSlot]);
    }
}
