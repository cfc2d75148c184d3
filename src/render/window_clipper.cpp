// Sutherland-Hodgman clipping of a projected triangle against the four edges of the clip window,
// with depth interpolated through 1/z and texture coordinates kept perspective-correct.
#include "render/window_clipper.h"

namespace {

constexpr int32_t outsideTop = 1;
constexpr int32_t outsideBottom = 2;
constexpr int32_t outsideLeft = 4;
constexpr int32_t outsideRight = 8;

// The pass input and output lists, used alternately. A convex polygon gains at most one corner
// per pass, so seven corners and the repeated first entry fit.
constexpr int32_t referenceListSize = 12;
const ScreenVertex* referenceListA[referenceListSize];
const ScreenVertex* referenceListB[referenceListSize];

// Rounding can leave a sliver slightly non-convex, which in principle lets a pass gain more than
// one corner; these bounds keep such a polygon inside the lists and the caller's 15 records.
// No convex polygon comes near them.
constexpr int32_t maximumPassOutput = referenceListSize - 1;
constexpr int32_t maximumCreatedRecords = 12;

enum class Axis { x, y };

struct ClipEdge {
    int32_t bit;
    Axis axis;
    const float* bound;
};

float lerp(float from, float to, double t) { return static_cast<float>(from + t * (static_cast<double>(to) - from)); }

}  // namespace

int32_t computeOutcode(const ScreenVertex& vertex)
{
    int32_t code = 0;
    if (vertex.y < renderSettings.clipTop) code |= outsideTop;
    if (vertex.y > renderSettings.clipBottom) code |= outsideBottom;
    if (vertex.x < renderSettings.clipLeft) code |= outsideLeft;
    if (vertex.x > renderSettings.clipRight) code |= outsideRight;
    return code;
}

void interpolateAtEdge(ScreenVertex* out, const ScreenVertex& a, const ScreenVertex& b, float t)
{
    const double s = t;
    out->x = lerp(a.x, b.x, s);
    out->y = lerp(a.y, b.y, s);
    const double inverseA = 1.0 / static_cast<double>(a.z);
    const double w = inverseA + s * (1.0 / static_cast<double>(b.z) - inverseA);
    out->z = static_cast<float>(1.0 / w);

    // Screen-linear attributes.
    for (int k = 0; k < 3; ++k) out->spareTriple[k] = lerp(a.spareTriple[k], b.spareTriple[k], s);
    out->spareAttribute = lerp(a.spareAttribute, b.spareAttribute, s);

    // The parameter along the camera-space edge, from the stored depth.
    const double corrected = static_cast<float>((s / b.z) * out->z);
    out->u = lerp(a.u, b.u, corrected);
    out->v = lerp(a.v, b.v, corrected);
    for (int k = 0; k < 2; ++k)
        out->spareCoordinates[k] = lerp(a.spareCoordinates[k], b.spareCoordinates[k], corrected);
    for (int k = 0; k < 4; ++k) out->spareQuadruple[k] = lerp(a.spareQuadruple[k], b.spareQuadruple[k], corrected);

    out->outcode = computeOutcode(*out);
}

int32_t clipPolygonToWindow(ScreenVertex* output, ScreenVertex* input)
{
    for (int k = 0; k < 3; ++k) input[k].outcode = computeOutcode(input[k]);
    // Wholly inside the window, as most triangles are: every pass would keep the three corners
    // as they stand.
    if ((input[0].outcode | input[1].outcode | input[2].outcode) == 0) {
        for (int k = 0; k < 3; ++k) output[k] = input[k];
        return 3;
    }

    const ScreenVertex** source = referenceListA;
    const ScreenVertex** target = referenceListB;
    source[0] = &input[0];
    source[1] = &input[1];
    source[2] = &input[2];
    source[3] = &input[0];
    int32_t count = 3;
    int32_t created = 0;

    const ClipEdge edges[4] = {{outsideLeft, Axis::x, &renderSettings.clipLeft},
                               {outsideRight, Axis::x, &renderSettings.clipRight},
                               {outsideTop, Axis::y, &renderSettings.clipTop},
                               {outsideBottom, Axis::y, &renderSettings.clipBottom}};
    for (int pass = 0; pass < 4; ++pass) {
        const ClipEdge& edge = edges[pass];
        int32_t appended = 0;
        for (int32_t k = 0; k < count && appended < maximumPassOutput; ++k) {
            const ScreenVertex* p = source[k];
            const ScreenVertex* q = source[k + 1];
            const bool pInside = (p->outcode & edge.bit) == 0;
            const bool qInside = (q->outcode & edge.bit) == 0;
            if (pInside) target[appended++] = p;
            if (pInside == qInside || appended == maximumPassOutput || created == maximumCreatedRecords) continue;
            const double from = edge.axis == Axis::x ? p->x : p->y;
            const double to = edge.axis == Axis::x ? q->x : q->y;
            const float t = static_cast<float>((static_cast<double>(*edge.bound) - from) / (to - from));
            ScreenVertex* fresh = &input[3 + created++];
            interpolateAtEdge(fresh, *p, *q, t);
            target[appended++] = fresh;
        }
        if (pass < 3) target[appended] = target[0];
        count = appended;
        const ScreenVertex** swap = source;
        source = target;
        target = swap;
    }

    for (int32_t k = 0; k < count; ++k) output[k] = *source[k];
    return count;
}
