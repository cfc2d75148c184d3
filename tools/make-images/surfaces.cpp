// Surface textures drawn from tiling noise; every term repeats over the 64 x 64 tile.
#include "surfaces.h"

#include <algorithm>
#include <cmath>

#include "noise.h"

namespace {

constexpr int tileSize = 64;

double power(double base, int exponent)
{
    double result = 1.0;
    for (int i = 0; i < exponent; ++i) result *= base;
    return result;
}

double clampUnit(double value) { return std::min(1.0, std::max(0.0, value)); }

// Piecewise-linear colour ramp through `count` stops spread evenly over 0..1.
Colour rampColour(const Colour* stops, int count, double t)
{
    const double position = clampUnit(t) * (count - 1);
    int index = static_cast<int>(position);
    if (index >= count - 1) index = count - 2;
    return mixColour(stops[index], stops[index + 1], position - index);
}

}  // namespace

ColourImage drawWarmSurface()
{
    const Colour ramp[] = {
        {0.08, 0.02, 0.02}, {0.36, 0.08, 0.03}, {0.70, 0.26, 0.05},
        {0.96, 0.50, 0.10}, {1.00, 0.74, 0.22}, {1.00, 0.92, 0.52},
    };
    ColourImage image = makeColourImage(tileSize, tileSize, {0, 0, 0});
    for (int y = 0; y < tileSize; ++y) {
        for (int x = 0; x < tileSize; ++x) {
            const double u = (x + 0.5) / tileSize;
            const double v = (y + 0.5) / tileSize;
            // Large, softly shaded plates separated by worn grooves.
            const CellDistances cells = tilingCellNoise(u, v, 4, 11);
            const double groove = clampUnit((cells.second - cells.nearest) * 3.2);
            const double body = tilingFractalNoise(u, v, 4, 4, 4, 0.55, 23);
            const double grain = tilingFractalNoise(u, v, 16, 16, 2, 0.5, 37);
            const double tint = tilingFractalNoise(u, v, 2, 2, 2, 0.5, 51);
            const double plateShade = 0.50 * (hashUnit(cells.nearestCell, 0, 61) - 0.5);
            double level = 0.24 + 0.82 * body + 0.22 * (grain - 0.5) + plateShade;
            level = level * (0.25 + 0.75 * std::sqrt(groove));
            level -= 0.10 * (1.0 - cells.nearest);
            Colour colour = rampColour(ramp, 6, level);
            // A slow drift between redder and yellower areas keeps the palette varied.
            const double drift = (tint - 0.5) * 0.16;
            colour.red = clampUnit(colour.red + drift * 0.5);
            colour.green = clampUnit(colour.green - drift * 0.2);
            colour.blue = clampUnit(colour.blue - drift * 0.4);
            image.texels[y * tileSize + x] = colour;
        }
    }
    return image;
}

ColourImage drawStreakedSurface()
{
    const Colour ramp[] = {
        {0.16, 0.14, 0.36}, {0.32, 0.26, 0.62}, {0.50, 0.40, 0.84},
        {0.66, 0.56, 0.96}, {0.82, 0.74, 1.00}, {0.96, 0.94, 1.00},
    };
    ColourImage image = makeColourImage(tileSize, tileSize, {0, 0, 0});
    for (int y = 0; y < tileSize; ++y) {
        for (int x = 0; x < tileSize; ++x) {
            const double u = (x + 0.5) / tileSize;
            const double v = (y + 0.5) / tileSize;
            // Veins where a slanted wave crosses zero; whole numbers of waves per tile in both
            // directions keep the tile seamless, and the noise bends the waves.
            const double bend = tilingFractalNoise(u, v, 3, 3, 3, 0.5, 71) - 0.5;
            const double wide = 1.0 - std::fabs(portableSin(2.0 * pi * (u + 3.0 * v) + 5.0 * bend));
            const double thin = 1.0 - std::fabs(portableSin(2.0 * pi * (2.0 * u + 8.0 * v) + 9.0 * bend + 1.3));
            const double veins = power(wide, 3);
            const double hairlines = power(thin, 5);
            const double body = tilingFractalNoise(u, v, 4, 4, 4, 0.55, 83);
            double level = 0.06 + 0.38 * body + 0.42 * veins + 0.16 * hairlines;
            Colour colour = rampColour(ramp, 6, level);
            // Violet and blue areas drift apart independently of the brightness.
            const double glow = tilingFractalNoise(u, v, 2, 2, 2, 0.5, 109);
            const double hue = (glow - 0.5) * 0.16;
            const double depth = (tilingFractalNoise(u, v, 4, 8, 2, 0.5, 113) - 0.5) * 0.14;
            colour.red = clampUnit(colour.red + hue);
            colour.green = clampUnit(colour.green + depth * 0.3);
            colour.blue = clampUnit(colour.blue - hue * 0.3 + depth);
            image.texels[y * tileSize + x] = colour;
        }
    }
    return image;
}
