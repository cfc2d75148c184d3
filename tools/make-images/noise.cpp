// Deterministic tiling noise.
#include "noise.h"

#include <cmath>

// Integer mixing turns lattice coordinates and a seed into repeatable pseudo-random values, and
// the noise functions build on these. The value noise blends the hashes of four lattice corners,
// and the fractal noise sums it over octaves. The cell noise places one hashed point per cell and
// measures distances to it. Cell coordinates are wrapped before hashing, which makes opposite
// edges of a tile agree. No state is kept, so a result depends on the arguments alone.
uint32_t hashBits(uint32_t a, uint32_t b, uint32_t seed)
{
    uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u ^ seed * 0xC2B2AE3Du;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}

// Keeps the top 24 bits, which a double holds exactly, so the largest result is 16777215/16777216
// and 1.0 is never reached.
double hashUnit(uint32_t a, uint32_t b, uint32_t seed)
{
    return static_cast<double>(hashBits(a, b, seed) >> 8) / 16777216.0;
}

double portableSin(double x)
{
    const double twoPi = 2.0 * pi;
    double r = x - std::floor(x / twoPi + 0.5) * twoPi;  // -pi..pi
    // Folds the angle into -pi/2..pi/2, where the short series converges fast; 3.0 becomes about
    // 0.1416, which has the same sine.
    if (r > pi / 2)
        r = pi - r;
    else if (r < -pi / 2)
        r = -pi - r;
    const double r2 = r * r;
    double term = r;
    double sum = r;
    for (int n = 1; n <= 10; ++n) {
        // Derives the next odd-power term from the last one: n = 1 turns r into -r^3/6.
        term = -term * r2 / ((2.0 * n) * (2.0 * n + 1.0));
        sum += term;
    }
    return sum;
}

double portableCos(double x) { return portableSin(x + pi / 2); }

namespace {

int wrapIndex(int value, int period)
{
    const int r = value % period;
    // The remainder takes the sign of value, so -1 with period 4 gives -1 and is moved to 3.
    return r < 0 ? r + period : r;
}

double quinticFade(double t) { return t * t * t * (t * (t * 6.0 - 15.0) + 10.0); }

}  // namespace

double tilingValueNoise(double u, double v, int periodX, int periodY, uint32_t seed)
{
    const double fu = std::floor(u);
    const double fv = std::floor(v);
    const int x0 = wrapIndex(static_cast<int>(fu), periodX);
    const int y0 = wrapIndex(static_cast<int>(fv), periodY);
    // The last column interpolates towards column 0, which closes the seam.
    const int x1 = (x0 + 1) % periodX;
    const int y1 = (y0 + 1) % periodY;
    const double tx = quinticFade(u - fu);
    const double ty = quinticFade(v - fv);
    const double a = hashUnit(static_cast<uint32_t>(x0), static_cast<uint32_t>(y0), seed);
    const double b = hashUnit(static_cast<uint32_t>(x1), static_cast<uint32_t>(y0), seed);
    const double c = hashUnit(static_cast<uint32_t>(x0), static_cast<uint32_t>(y1), seed);
    const double d = hashUnit(static_cast<uint32_t>(x1), static_cast<uint32_t>(y1), seed);
    const double top = a + (b - a) * tx;
    const double bottom = c + (d - c) * tx;
    return top + (bottom - top) * ty;
}

double tilingFractalNoise(double x, double y, int baseX, int baseY, int octaves, double gain, uint32_t seed)
{
    double sum = 0.0;
    double weight = 0.0;
    double amplitude = 1.0;
    int cellsX = baseX;
    int cellsY = baseY;
    for (int octave = 0; octave < octaves; ++octave) {
        sum += amplitude *
               tilingValueNoise(x * cellsX, y * cellsY, cellsX, cellsY, seed + static_cast<uint32_t>(octave) * 101u);
        weight += amplitude;
        amplitude *= gain;
        cellsX *= 2;
        cellsY *= 2;
    }
    // Dividing by the summed amplitudes keeps the range of a single octave; octaves must be at
    // least 1, or this is 0/0.
    return sum / weight;
}

CellDistances tilingCellNoise(double x, double y, int cells, uint32_t seed)
{
    const double u = x * cells;
    const double v = y * cells;
    const int cu = static_cast<int>(std::floor(u));
    const int cv = static_cast<int>(std::floor(v));
    CellDistances result{1e9, 1e9, 0};
    // Points lie 0.1 to 0.9 into their cells, so one three cells away is at least 2.1 off, farther
    // than the two nearest can be.
    for (int dy = -2; dy <= 2; ++dy) {
        for (int dx = -2; dx <= 2; ++dx) {
            const int gx = cu + dx;
            const int gy = cv + dy;
            const uint32_t hx = static_cast<uint32_t>(wrapIndex(gx, cells));
            const uint32_t hy = static_cast<uint32_t>(wrapIndex(gy, cells));
            // The position uses the unwrapped cell and the hash the wrapped one: with 4 cells,
            // cell -1 borrows the point of cell 3 but stays left of the tile.
            const double px = gx + 0.1 + 0.8 * hashUnit(hx, hy, seed);
            const double py = gy + 0.1 + 0.8 * hashUnit(hx, hy, seed ^ 0x5BD1E995u);
            const double distance = std::sqrt((px - u) * (px - u) + (py - v) * (py - v));
            if (distance < result.nearest) {
                result.second = result.nearest;
                result.nearest = distance;
                result.nearestCell = hashBits(hx, hy, seed ^ 0x27D4EB2Fu);
            } else if (distance < result.second) {
                result.second = distance;
            }
        }
    }
    return result;
}
