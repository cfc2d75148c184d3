// The perspective-correct textured triangle filler with its depth buffer, and additive edge lines.
#include "render/triangle_filler.h"

#include "core/arena.h"
#include "core/arithmetic.h"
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

uint32_t texelIndex(uint32_t u, uint32_t v) { return ((v >> 8) & 0xFF00u) | ((u >> 16) & 0xFFu); }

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

// One row from frame index `pixel` on, `count` pixels: exact texture coordinates every four
// pixels, linear steps in between, depth stepped by the truncated gradient.
void drawSpan(uint32_t* frame, uint32_t* depth, int32_t count, float w, float uw, float vw, const SpanGradients& g,
              const uint32_t* texture)
{
    uint32_t D = static_cast<uint32_t>(roundToNearestInt(w));
    uint32_t uStart = static_cast<uint32_t>(roundToNearestInt(static_cast<double>(uw) / w));
    uint32_t vStart = static_cast<uint32_t>(roundToNearestInt(static_cast<double>(vw) / w));
    uw = static_cast<float>(static_cast<double>(uw) + g.dU4);
    vw = static_cast<float>(static_cast<double>(vw) + g.dV4);
    w = static_cast<float>(static_cast<double>(w) + g.dW4);

    while (count > 0) {
        const uint32_t uEnd = static_cast<uint32_t>(roundToNearestInt(static_cast<double>(uw) / w));
        const uint32_t vEnd = static_cast<uint32_t>(roundToNearestInt(static_cast<double>(vw) / w));
        uw = static_cast<float>(static_cast<double>(uw) + g.dU4);
        vw = static_cast<float>(static_cast<double>(vw) + g.dV4);
        w = static_cast<float>(static_cast<double>(w) + g.dW4);
        const uint32_t du =
            static_cast<uint32_t>(fixedDifferenceQuarter(static_cast<int32_t>(uEnd), static_cast<int32_t>(uStart)));
        const uint32_t dv =
            static_cast<uint32_t>(fixedDifferenceQuarter(static_cast<int32_t>(vEnd), static_cast<int32_t>(vStart)));
        const int32_t run = count < 4 ? count : 4;
        uint32_t u = uStart;
        uint32_t v = vStart;
        for (int32_t k = 0; k < run; ++k) {
            if (depth[k] <= D) {
                depth[k] = D;
                frame[k] = texture[texelIndex(u, v)];
            }
            u += du;
            v += dv;
            D += g.dD;
        }
        frame += run;
        depth += run;
        count -= run;
        uStart = uEnd;
        vStart = vEnd;
    }
}

}  // namespace

void fillTexturedTriangle(const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c, const uint32_t* texture)
{
    const ScreenVertex* p0 = &a;
    const ScreenVertex* p1 = &b;
    const ScreenVertex* p2 = &c;
    sortThree(p0, p1, p2, [](const ScreenVertex* x, const ScreenVertex* y) { return x->y < y->y; });

    const FillerCorner c0 = fillerCorner(*p0);
    const FillerCorner c1 = fillerCorner(*p1);
    const FillerCorner c2 = fillerCorner(*p2);

    // A zero determinant means zero area: the rows then lie along the segment the triangle
    // degenerates to, and zero gradients keep the values interpolated along its edges.
    SpanGradients g{};
    const double y21 = static_cast<float>(static_cast<double>(p2->y) - p1->y);
    const double y20 = static_cast<float>(static_cast<double>(p2->y) - p0->y);
    const double det = (static_cast<double>(p1->x) - p2->x) * y20 - (static_cast<double>(p0->x) - p2->x) * y21;
    if (det != 0.0) {
        const double inv = 1.0 / det;
        auto gradient = [&](float q0, float q1, float q2) {
            return static_cast<float>(((static_cast<double>(q2) - q0) * y21 - (static_cast<double>(q2) - q1) * y20) *
                                      inv);
        };
        g.dUdx = gradient(c0.uw, c1.uw, c2.uw);
        g.dVdx = gradient(c0.vw, c1.vw, c2.vw);
        g.dWdx = gradient(c0.w, c1.w, c2.w);
    }
    g.dU4 = static_cast<float>(4.0 * g.dUdx);
    g.dV4 = static_cast<float>(4.0 * g.dVdx);
    g.dW4 = static_cast<float>(4.0 * g.dWdx);
    g.dD = static_cast<uint32_t>(truncToInt(g.dWdx));

    const EdgeStep upperStep = edgeStep(c0, c1);
    const EdgeStep lowerStep = edgeStep(c1, c2);
    const EdgeStep longStep = edgeStep(c0, c2);
    EdgeState longEdge = edgeStart(c0);
    EdgeState shortEdge = edgeStart(c0.row != c1.row ? c0 : c1);

    const int32_t width = screenWidth;
    int32_t rowIndex = c0.row * width;
    for (int32_t y = c0.row; y <= c2.row; ++y) {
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
        if (count > 0) drawSpan(backBuffer + rowIndex + xs, depthBuffer + rowIndex + xs, count, w, uw, vw, g, texture);

        rowIndex += width;
        advance(longEdge, longStep);
        advance(shortEdge, y < c1.row ? upperStep : lowerStep);
    }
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
    uint32_t x = fixed(a.x - 0.5);
    uint32_t y = fixed(a.y - 0.5);
    uint32_t u = fixed(a.u);
    uint32_t v = fixed(a.v);
    const uint32_t dx = step(x, fixed(b.x - 0.5));
    const uint32_t dy = step(y, fixed(b.y - 0.5));
    const uint32_t du = step(u, fixed(b.u));
    const uint32_t dv = step(v, fixed(b.v));

    // The line is one pixel of the 320 x 240 grid wide: on a grid S times finer each step draws S
    // pixels across the line's main direction, centred on it (rows for a line that runs mostly
    // along x, columns otherwise), so that the steps never overlap.
    const int32_t thickness = showScale;
    const bool acrossRows = absX > absY;
    const int32_t firstOffset = -(thickness / 2);

    // The end point is left out: the next line of the polygon starts there.
    for (int32_t i = 0; i < n; ++i) {
        const int32_t column = shiftRight(static_cast<int32_t>(x + 0xFFFFu), 16);
        const int32_t row = shiftRight(static_cast<int32_t>(y + 0xFFFFu), 16);
        const uint32_t addend = (texture[texelIndex(u, v)] >> 1) & 0x7F7F7Fu;
        if (thickness == 1) {
            if (column >= 0 && row >= 0 && column < screenWidth && row < screenHeight) {
                uint32_t& pixel = backBuffer[row * screenWidth + column];
                pixel = addSaturating(pixel, addend);
            }
        } else {
            for (int32_t k = firstOffset; k < firstOffset + thickness; ++k) {
                const int32_t c = acrossRows ? column : column + k;
                const int32_t r = acrossRows ? row + k : row;
                if (c >= 0 && r >= 0 && c < screenWidth && r < screenHeight) {
                    uint32_t& pixel = backBuffer[r * screenWidth + c];
                    pixel = addSaturating(pixel, addend);
                }
            }
        }
        x += dx;
        y += dy;
        u += du;
        v += dv;
    }
}
