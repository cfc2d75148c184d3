// The perspective-correct textured triangle filler with its depth buffer, and additive edge lines.
#include "render/triangle_filler.h"

#include "core/arena.h"
#include "core/arithmetic.h"
#include "core/band_pool.h"
#include "core/display_description.h"
#include "render/wrapping_math.h"

namespace {

// 0x7FFF0000: the depth measure of a surface at z = 1.
constexpr double depthNumerator = 2147418112.0;
constexpr double fixedOne = 65536.0;

// One corner of the triangle in the filler's terms.
struct FillerCorner {
    int32_t row;
    int32_t X;  // 16.16
    float w;
    float uw;
    float vw;
};

// The running values of one edge and its step per row.
struct EdgeState {
    int32_t X;
    float w;
    float uw;
    float vw;
};

struct EdgeStep {
    int32_t dX;
    float dw;
    float duw;
    float dvw;
};

FillerCorner fillerCorner(const ScreenVertex& vertex)
{
    FillerCorner corner;
    corner.row =
        shiftRight(static_cast<int32_t>(static_cast<uint32_t>(truncToInt((vertex.y - 0.5) * fixedOne)) + 0xFFFFu), 16);
    corner.X = truncToInt((vertex.x - 0.5) * fixedOne);
    corner.w = static_cast<float>(depthNumerator / vertex.z);
    corner.uw = static_cast<float>((vertex.u * fixedOne) * corner.w);
    corner.vw = static_cast<float>((vertex.v * fixedOne) * corner.w);
    return corner;
}

EdgeState edgeStart(const FillerCorner& corner) { return {corner.X, corner.w, corner.uw, corner.vw}; }

// Zero steps for an edge without rows: it never supplies a step to a drawn row.
EdgeStep edgeStep(const FillerCorner& from, const FillerCorner& to)
{
    const int32_t rows = to.row - from.row;
    if (rows == 0) return {0, 0.0f, 0.0f, 0.0f};
    const double r = 1.0 / rows;
    const int32_t dX = static_cast<int32_t>(static_cast<uint32_t>(to.X) - static_cast<uint32_t>(from.X));
    return {truncToInt(dX * r), static_cast<float>((static_cast<double>(to.w) - from.w) * r),
            static_cast<float>((static_cast<double>(to.uw) - from.uw) * r),
            static_cast<float>((static_cast<double>(to.vw) - from.vw) * r)};
}

void advance(EdgeState& edge, const EdgeStep& step)
{
    edge.X = static_cast<int32_t>(static_cast<uint32_t>(edge.X) + static_cast<uint32_t>(step.dX));
    edge.w = static_cast<float>(static_cast<double>(edge.w) + step.dw);
    edge.uw = static_cast<float>(static_cast<double>(edge.uw) + step.duw);
    edge.vw = static_cast<float>(static_cast<double>(edge.vw) + step.dvw);
}

int32_t fixedDifferenceQuarter(int32_t end, int32_t start)
{
    return shiftRight(static_cast<int32_t>(static_cast<uint32_t>(end) - static_cast<uint32_t>(start)), 2);
}

// A span's or a line's u and v in one 64-bit word, so that a pixel steps both with one addition:
// the low 24 bits of v (all that its texel row uses) at the bottom, the low 24 bits of u from bit
// 40 on, so that its texel column is the word's top byte. Carries out of v gather in the 16 bits
// between and would reach u only after 65536 steps; a span packs its values afresh every four
// pixels and a line every `pointsPerPacking` points, so each field is exactly its own wrapping sum.
constexpr int32_t pointsPerPacking = 65536;
uint64_t packedCoordinates(uint32_t u, uint32_t v)
{
    return static_cast<uint64_t>(v & 0xFFFFFFu) | static_cast<uint64_t>(u) << 40;
}
uint32_t packedTexelIndex(uint64_t uv) { return static_cast<uint32_t>(((uv >> 8) & 0xFF00u) | (uv >> 56)); }

// Per-channel sum clamped at 255, for an addend of at most 127 per channel: the low seven bits
// add without leaving their channel, and a channel overflows where its top bit and the carry
// into it are both set.
inline uint32_t addSaturating(uint32_t pixel, uint32_t halfTexel)
{
    const uint32_t low = (pixel & 0x7F7F7Fu) + halfTexel;
    const uint32_t overflow = pixel & low & 0x808080u;
    const uint32_t sum = low ^ (pixel & 0x808080u);
    return sum | ((overflow >> 7) * 0xFFu);
}

struct SpanGradients {
    float dUdx, dVdx, dWdx;
    float dU4, dV4, dW4;
    uint32_t dD;
};

// One pixel of a span: drawn where it is not behind what the depth buffer holds.
inline void spanPixel(uint32_t* frame, uint32_t* depth, uint32_t D, uint64_t uv, const uint32_t* texture)
{
    if (*depth <= D) {
        *depth = D;
        *frame = texture[packedTexelIndex(uv)];
    }
}

// One row from frame index `pixel` on, `count` pixels: exact texture coordinates every four
// pixels, linear steps in between, depth stepped by the truncated gradient. Whole groups of four
// are written out, so that no pixel tests for the end of its group.
void drawSpan(uint32_t* frame, uint32_t* depth, int32_t count, float w, float uw, float vw, const SpanGradients& g,
              const uint32_t* texture)
{
    // The steps in locals: the stores into the frame and depth could otherwise alias them, and
    // each pixel would read them again.
    const uint32_t dD = g.dD;
    const float dU4 = g.dU4, dV4 = g.dV4, dW4 = g.dW4;
    uint32_t D = static_cast<uint32_t>(roundToNearestInt(w));
    uint32_t uStart = static_cast<uint32_t>(roundToNearestInt(static_cast<double>(uw) / w));
    uint32_t vStart = static_cast<uint32_t>(roundToNearestInt(static_cast<double>(vw) / w));
    uw = static_cast<float>(static_cast<double>(uw) + dU4);
    vw = static_cast<float>(static_cast<double>(vw) + dV4);
    w = static_cast<float>(static_cast<double>(w) + dW4);

    while (count > 0) {
        const uint32_t uEnd = static_cast<uint32_t>(roundToNearestInt(static_cast<double>(uw) / w));
        const uint32_t vEnd = static_cast<uint32_t>(roundToNearestInt(static_cast<double>(vw) / w));
        uw = static_cast<float>(static_cast<double>(uw) + dU4);
        vw = static_cast<float>(static_cast<double>(vw) + dV4);
        w = static_cast<float>(static_cast<double>(w) + dW4);
        const uint32_t du =
            static_cast<uint32_t>(fixedDifferenceQuarter(static_cast<int32_t>(uEnd), static_cast<int32_t>(uStart)));
        const uint32_t dv =
            static_cast<uint32_t>(fixedDifferenceQuarter(static_cast<int32_t>(vEnd), static_cast<int32_t>(vStart)));
        const uint64_t duv = packedCoordinates(du, dv);
        uint64_t uv = packedCoordinates(uStart, vStart);
        if (count >= 4) {
            spanPixel(frame, depth, D, uv, texture);
            spanPixel(frame + 1, depth + 1, D + dD, uv + duv, texture);
            spanPixel(frame + 2, depth + 2, D + 2 * dD, uv + 2 * duv, texture);
            spanPixel(frame + 3, depth + 3, D + 3 * dD, uv + 3 * duv, texture);
            D += 4 * dD;
            frame += 4;
            depth += 4;
            count -= 4;
        } else {
            for (; count > 0; --count) {
                spanPixel(frame++, depth++, D, uv, texture);
                uv += duv;
                D += dD;
            }
        }
        uStart = uEnd;
        vStart = vEnd;
    }
}

// A triangle set up for filling: its corners, gradients and edge steps, with its texture, so
// that each band of rows fills its own rows from the same values.
struct TriangleFill {
    FillerCorner c0, c1, c2;
    SpanGradients g;
    EdgeStep upperStep, lowerStep, longStep;
    const uint32_t* texture;
};

// The rows of the triangle within [rowBegin, rowEnd). The edges step from the top corner through
// every row above the band as well, so each row sees the same edge values on any band.
void fillTriangleRows(const TriangleFill& t, int32_t rowBegin, int32_t rowEnd)
{
    EdgeState longEdge = edgeStart(t.c0);
    EdgeState shortEdge = edgeStart(t.c0.row != t.c1.row ? t.c0 : t.c1);
    const int32_t firstRow = t.c0.row > rowBegin ? t.c0.row : rowBegin;
    const int32_t lastRow = t.c2.row < rowEnd - 1 ? t.c2.row : rowEnd - 1;
    int32_t y = t.c0.row;
    for (; y < firstRow; ++y) {
        advance(longEdge, t.longStep);
        advance(shortEdge, y < t.c1.row ? t.upperStep : t.lowerStep);
    }

    const SpanGradients& g = t.g;
    const int32_t width = screenWidth;
    int32_t rowIndex = y * width;
    for (; y <= lastRow; ++y) {
        const EdgeState& left = longEdge.X < shortEdge.X ? longEdge : shortEdge;
        const EdgeState& right = longEdge.X < shortEdge.X ? shortEdge : longEdge;

        // From the left edge to the centre of the first pixel it covers.
        const double p = (0xFFFF - (left.X & 0xFFFF)) * (1.0 / fixedOne);
        const float uw = static_cast<float>(left.uw + g.dUdx * p);
        const float vw = static_cast<float>(left.vw + g.dVdx * p);
        const float w = static_cast<float>(left.w + g.dWdx * p);
        const int32_t xs = shiftRight(static_cast<int32_t>(static_cast<uint32_t>(left.X) + 0xFFFFu), 16);
        const int32_t xe = shiftRight(static_cast<int32_t>(static_cast<uint32_t>(right.X) + 0xFFFFu), 16);
        const int32_t count = xe - xs + 1;
        if (count > 0)
            drawSpan(backBuffer + rowIndex + xs, depthBuffer + rowIndex + xs, count, w, uw, vw, g, t.texture);

        rowIndex += width;
        advance(longEdge, t.longStep);
        advance(shortEdge, y < t.c1.row ? t.upperStep : t.lowerStep);
    }
}

// An edge line in 16.16 steps: point i is start + i x step, the same whether stepped there or
// reached by one multiplication, as the sums wrap like the 32-bit registers they model.
struct LineDraw {
    uint32_t x, y, u, v;
    uint32_t dx, dy, du, dv;
    int32_t steps;
    const uint32_t* texture;
    // One pixel of the 320 x 240 grid wide: each point draws `thickness` pixels from
    // `firstOffset` on across the line's main direction (rows when it runs mostly along x).
    int32_t thickness;
    int32_t firstOffset;
    bool acrossRows;
};

// The rows a point at `row` draws: [row + rowsAbove, row + rowsBelow].
int32_t lineRowsAbove(const LineDraw& line) { return line.acrossRows ? line.firstOffset : 0; }
int32_t lineRowsBelow(const LineDraw& line) { return line.acrossRows ? line.firstOffset + line.thickness - 1 : 0; }

int32_t lineRowAt(const LineDraw& line, int32_t i)
{
    return shiftRight(static_cast<int32_t>(line.y + static_cast<uint32_t>(i) * line.dy + 0xFFFFu), 16);
}

// True when the line's rows change monotonically along it: the 16.16 row positions of its
// first and last points, and so all between them, stay inside the 32-bit range.
bool lineRowsAreMonotonic(const LineDraw& line)
{
    const int64_t first = static_cast<int64_t>(static_cast<int32_t>(line.y)) + 0xFFFF;
    const int64_t last = first + static_cast<int64_t>(line.steps - 1) * static_cast<int32_t>(line.dy);
    return last >= INT32_MIN && last <= INT32_MAX && first <= INT32_MAX;
}

// The first point of the line, from `low` on, for which `reached` holds; `reached` is false up
// to some point and true from there on. `high` when it never holds before it.
template <class Reached>
int32_t firstPointWhere(int32_t low, int32_t high, Reached reached)
{
    while (low < high) {
        const int32_t middle = low + (high - low) / 2;
        if (reached(middle))
            high = middle;
        else
            low = middle + 1;
    }
    return low;
}

void drawLineRows(const LineDraw& line, int32_t rowBegin, int32_t rowEnd)
{
    int32_t begin = 0;
    int32_t end = line.steps;
    if (lineRowsAreMonotonic(line)) {
        // Only the points that draw rows of the band: found by bisection, not by walking the line.
        const int32_t lowest = rowBegin - lineRowsBelow(line);
        const int32_t beyond = rowEnd - lineRowsAbove(line);
        if (static_cast<int32_t>(line.dy) >= 0) {
            begin = firstPointWhere(0, end, [&](int32_t i) { return lineRowAt(line, i) >= lowest; });
            end = firstPointWhere(begin, end, [&](int32_t i) { return lineRowAt(line, i) >= beyond; });
        } else {
            begin = firstPointWhere(0, end, [&](int32_t i) { return lineRowAt(line, i) < beyond; });
            end = firstPointWhere(begin, end, [&](int32_t i) { return lineRowAt(line, i) < lowest; });
        }
    }
    if (rowEnd <= rowBegin) return;
    const uint32_t first = static_cast<uint32_t>(begin);
    // x and y rounded up once: a point's column and row are then their top 16 bits.
    uint32_t x = line.x + first * line.dx + 0xFFFFu;
    uint32_t y = line.y + first * line.dy + 0xFFFFu;
    // The line's values in locals: the stores into the frame could otherwise alias them, and each
    // point would read them again.
    const uint32_t dx = line.dx, dy = line.dy;
    const uint64_t duv = packedCoordinates(line.du, line.dv);
    const uint32_t* const texture = line.texture;
    const int32_t thickness = line.thickness;
    const int32_t firstOffset = line.firstOffset;
    const bool acrossRows = line.acrossRows;
    const int32_t width = screenWidth;
    const uint32_t bandRows = static_cast<uint32_t>(rowEnd - rowBegin);
    uint32_t* const frame = backBuffer;
    // In the band: the column in [0, width) and the row in [rowBegin, rowEnd), each one unsigned test.
    auto inBand = [&](int32_t column, int32_t row) {
        return static_cast<uint32_t>(column) < static_cast<uint32_t>(width) &&
               static_cast<uint32_t>(row) - static_cast<uint32_t>(rowBegin) < bandRows;
    };
    for (int32_t i = begin; i < end;) {
        const int32_t runEnd = end - i > pointsPerPacking ? i + pointsPerPacking : end;
        const uint32_t start = static_cast<uint32_t>(i);
        uint64_t uv = packedCoordinates(line.u + start * line.du, line.v + start * line.dv);
        if (thickness == 1) {
            for (; i < runEnd; ++i) {
                const int32_t column = shiftRight(static_cast<int32_t>(x), 16);
                const int32_t row = shiftRight(static_cast<int32_t>(y), 16);
                if (inBand(column, row)) {
                    uint32_t& pixel = frame[row * width + column];
                    pixel = addSaturating(pixel, (texture[packedTexelIndex(uv)] >> 1) & 0x7F7F7Fu);
                }
                x += dx;
                y += dy;
                uv += duv;
            }
        } else {
            for (; i < runEnd; ++i) {
                const int32_t column = shiftRight(static_cast<int32_t>(x), 16);
                const int32_t row = shiftRight(static_cast<int32_t>(y), 16);
                const uint32_t addend = (texture[packedTexelIndex(uv)] >> 1) & 0x7F7F7Fu;
                for (int32_t k = firstOffset; k < firstOffset + thickness; ++k) {
                    const int32_t c = acrossRows ? column : column + k;
                    const int32_t r = acrossRows ? row + k : row;
                    if (inBand(c, r)) {
                        uint32_t& pixel = frame[r * width + c];
                        pixel = addSaturating(pixel, addend);
                    }
                }
                x += dx;
                y += dy;
                uv += duv;
            }
        }
    }
}

}  // namespace

void fillTexturedTriangle(const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c, const uint32_t* texture)
{
    const ScreenVertex* p0 = &a;
    const ScreenVertex* p1 = &b;
    const ScreenVertex* p2 = &c;
    sortThree(p0, p1, p2, [](const ScreenVertex* x, const ScreenVertex* y) { return x->y < y->y; });

    TriangleFill t;
    t.c0 = fillerCorner(*p0);
    t.c1 = fillerCorner(*p1);
    t.c2 = fillerCorner(*p2);
    t.texture = texture;

    // A zero determinant means zero area: the rows then lie along the segment the triangle
    // degenerates to, and zero gradients keep the values interpolated along its edges.
    SpanGradients& g = t.g;
    g = SpanGradients{};
    const double y21 = static_cast<float>(static_cast<double>(p2->y) - p1->y);
    const double y20 = static_cast<float>(static_cast<double>(p2->y) - p0->y);
    const double det = (static_cast<double>(p1->x) - p2->x) * y20 - (static_cast<double>(p0->x) - p2->x) * y21;
    if (det != 0.0) {
        const double inv = 1.0 / det;
        auto gradient = [&](float q0, float q1, float q2) {
            return static_cast<float>(((static_cast<double>(q2) - q0) * y21 - (static_cast<double>(q2) - q1) * y20) *
                                      inv);
        };
        g.dUdx = gradient(t.c0.uw, t.c1.uw, t.c2.uw);
        g.dVdx = gradient(t.c0.vw, t.c1.vw, t.c2.vw);
        g.dWdx = gradient(t.c0.w, t.c1.w, t.c2.w);
    }
    g.dU4 = static_cast<float>(4.0 * g.dUdx);
    g.dV4 = static_cast<float>(4.0 * g.dVdx);
    g.dW4 = static_cast<float>(4.0 * g.dWdx);
    g.dD = static_cast<uint32_t>(truncToInt(g.dWdx));

    t.upperStep = edgeStep(t.c0, t.c1);
    t.lowerStep = edgeStep(t.c1, t.c2);
    t.longStep = edgeStep(t.c0, t.c2);
    drawInBands<TriangleFill, fillTriangleRows>(t, t.c0.row, t.c2.row);
}

void drawAdditiveLine(const ScreenVertex& a, const ScreenVertex& b, const uint32_t* texture)
{
    const int32_t spanX = truncToInt(static_cast<double>(a.x) - b.x);
    const int32_t spanY = truncToInt(static_cast<double>(a.y) - b.y);
    const int32_t absX = wrappingAbs(spanX);
    const int32_t absY = wrappingAbs(spanY);
    const int32_t n = absX > absY ? absX : absY;
    if (n <= 0) return;

    auto fixed = [](double value) { return static_cast<uint32_t>(truncToInt(value * fixedOne)); };
    auto step = [n](uint32_t from, uint32_t to) { return static_cast<uint32_t>(static_cast<int32_t>(to - from) / n); };
    LineDraw line;
    line.x = fixed(a.x - 0.5);
    line.y = fixed(a.y - 0.5);
    line.u = fixed(a.u);
    line.v = fixed(a.v);
    line.dx = step(line.x, fixed(b.x - 0.5));
    line.dy = step(line.y, fixed(b.y - 0.5));
    line.du = step(line.u, fixed(b.u));
    line.dv = step(line.v, fixed(b.v));
    // The end point is left out: the next line of the polygon starts there.
    line.steps = n;
    line.texture = texture;
    // On a grid S times finer the line is S pixels wide, centred on it, so that its points never
    // overlap.
    line.thickness = showScale;
    line.firstOffset = -(showScale / 2);
    line.acrossRows = absX > absY;

    int32_t firstRow = 0;
    int32_t lastRow = screenHeight - 1;
    if (lineRowsAreMonotonic(line)) {
        const int32_t start = lineRowAt(line, 0);
        const int32_t finish = lineRowAt(line, n - 1);
        firstRow = (start < finish ? start : finish) + lineRowsAbove(line);
        lastRow = (start < finish ? finish : start) + lineRowsBelow(line);
    }
    drawInBands<LineDraw, drawLineRows>(line, firstRow, lastRow);
}
