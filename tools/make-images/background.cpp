// Background picture: a rising sun of rings and rays over layered hills, the title below, all in
// one dark ink over a pale wash on warm paper, framed by a double rule.
#include "background.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "ink_canvas.h"
#include "noise.h"

namespace {

constexpr Colour paperColour{0.975, 0.962, 0.930};
constexpr Colour inkColour{0.09, 0.10, 0.17};
constexpr Colour sunWashColour{0.99, 0.80, 0.45};
constexpr Colour hillWashColour{0.62, 0.70, 0.82};

constexpr double sunY = 122.0;

// The sheet drawn on: the 320 x 240 picture, or a wider one with the same middle. Everything is
// placed in the 320 x 240 picture's columns (x from 0 to 320 in the middle), which lie `shift`
// columns into the wider sheet; the sheet runs from `left` to `right` of those columns.
struct Sheet {
    double shift = 0.0;
    double left = 0.0;
    double right = backgroundWidth;
};
Sheet sheet;

double sunX() { return 160.0 + sheet.shift; }

void drawFrame(InkCanvas* ink)
{
    const double width = sheet.right - sheet.left;
    const double outer[4] = {5.0, 5.0, width - 5.0, backgroundHeight - 5.0};
    const double inner[4] = {9.0, 9.0, width - 9.0, backgroundHeight - 9.0};
    for (const double* r : {outer, inner}) {
        const double w = r == outer ? 1.6 : 0.8;
        inkSegment(ink, r[0], r[1], r[2], r[1], w, 1.0f);
        inkSegment(ink, r[2], r[1], r[2], r[3], w, 1.0f);
        inkSegment(ink, r[2], r[3], r[0], r[3], w, 1.0f);
        inkSegment(ink, r[0], r[3], r[0], r[1], w, 1.0f);
    }
}

// A circle drawn as short strokes whose width breathes a little, as a pen would.
void drawRing(InkCanvas* ink, double cx, double cy, double radius, double width, uint32_t seed)
{
    const int steps = std::max(24, static_cast<int>(radius * 2.0));
    for (int i = 0; i < steps; ++i) {
        const double a0 = 2.0 * pi * i / steps;
        const double a1 = 2.0 * pi * (i + 1) / steps;
        const double w = width * (0.8 + 0.4 * hashUnit(static_cast<uint32_t>(i / 3), 0, seed));
        inkSegment(ink, cx + radius * portableCos(a0), cy + radius * portableSin(a0), cx + radius * portableCos(a1),
                   cy + radius * portableSin(a1), w, 1.0f);
    }
}

void drawSun(InkCanvas* ink, InkCanvas* wash)
{
    const double sunX = ::sunX();
    inkDisc(wash, sunX, sunY, 40.0, 1.0f);
    drawRing(ink, sunX, sunY, 36.0, 2.2, 3);
    drawRing(ink, sunX, sunY, 29.0, 1.0, 5);
    drawRing(ink, sunX, sunY, 22.5, 0.8, 7);
    // Tapered rays, long and short in turn.
    const int rays = 40;
    for (int i = 0; i < rays; ++i) {
        const double angle = 2.0 * pi * (i + 0.5) / rays;
        const double inner = 42.0;
        const double outer = inner + (i % 2 == 0 ? 26.0 : 13.0) + 4.0 * hashUnit(static_cast<uint32_t>(i), 1, 9);
        const double half = (i % 2 == 0 ? 2.0 : 1.3) * 0.5;
        const double c = portableCos(angle), s = portableSin(angle);
        const double wedge[6] = {
            sunX + inner * c - half * s, sunY + inner * s + half * c, sunX + outer * c, sunY + outer * s,
            sunX + inner * c + half * s, sunY + inner * s - half * c};
        inkPolygon(ink, wedge, 3, 1.0f);
    }
}

double ridgeHeight(int layer, double x)
{
    const double base[3] = {146.0, 156.0, 168.0};
    const double amplitude[3] = {9.0, 7.0, 5.0};
    const double phase = layer * 1.7;
    return base[layer] -
           amplitude[layer] * (0.6 * portableSin(x * 0.021 + phase) + 0.4 * portableSin(x * 0.047 + phase * 2.3));
}

// Clears every sample below a ridge: what lies behind that hill does not show.
void hideBelowRidge(InkCanvas* canvas, int layer)
{
    const int samples = canvas->samples;
    const int wide = canvas->width * samples;
    for (int sx = 0; sx < wide; ++sx) {
        const double ridge = ridgeHeight(layer, (sx + 0.5) / samples - sheet.shift) * samples;
        for (int sy = std::max(0, static_cast<int>(std::ceil(ridge - 0.5))); sy < canvas->height * samples; ++sy)
            canvas->coverage[static_cast<size_t>(sy) * wide + sx] = 0.0f;
    }
}

// Three ridges, far to near; each nearer hill hides the hatching of the ones behind it and
// carries a deeper wash.
void drawHills(InkCanvas* ink, InkCanvas* wash)
{
    const double left = sheet.left + 10.0, right = sheet.right - 10.0;
    const double shift = sheet.shift;
    const float washStrength[3] = {0.45f, 0.65f, 0.85f};
    for (int layer = 0; layer < 3; ++layer) {
        hideBelowRidge(ink, layer);
        for (double x = left; x < right; x += 0.5) {
            const double y = ridgeHeight(layer, x);
            inkSegment(wash, x + shift, y, x + shift, 176.0, 0.6, washStrength[layer]);
            inkSegment(ink, x + shift, y, x + 0.5 + shift, ridgeHeight(layer, x + 0.5), 1.5 - layer * 0.25, 1.0f);
        }
        // Hatching under each ridge: short slanted strokes, denser towards the front.
        const double spacing = 5.0 - layer * 1.2;
        for (double x = left + 2.0; x < right - 2.0; x += spacing) {
            const double y = ridgeHeight(layer, x) + 3.0;
            const double length = 4.0 + 3.0 * hashUnit(static_cast<uint32_t>(x * 4), static_cast<uint32_t>(layer), 13);
            inkSegment(ink, x + shift, y, x - length * 0.35 + shift, y + length, 0.6, 0.85f);
        }
    }
    inkSegment(ink, left + shift, 176.0, right + shift, 176.0, 1.2, 1.0f);
}

// Stippled shading that thickens away from the sun towards the upper corners, so the light
// seems to clear the sky around it.
void drawSkyStipple(InkCanvas* ink)
{
    // The cells of the 320 x 240 picture, and as many more of the same spacing at each side.
    const int firstCell = 12 - 3 * static_cast<int>(std::ceil(-sheet.left / 3.0));
    for (int cellY = 12; cellY < 150; cellY += 3) {
        for (int cellX = firstCell; cellX < sheet.right - 12; cellX += 3) {
            const uint32_t hx = static_cast<uint32_t>(cellX), hy = static_cast<uint32_t>(cellY);
            const double x = cellX + 3.0 * hashUnit(hx, hy, 29);
            const double y = cellY + 3.0 * hashUnit(hx, hy, 31);
            const double dx = x - 160.0, dy = (y - sunY) * 1.3;
            const double distance = std::sqrt(dx * dx + dy * dy);
            const double density = std::min(1.0, std::max(0.0, (distance - 85.0) / 110.0)) * (1.0 - y / 190.0);
            if (hashUnit(hx, hy, 37) < density * 0.75)
                inkDisc(ink, x + sheet.shift, y, 0.45 + 0.2 * hashUnit(hx, hy, 41), 1.0f);
        }
    }
}

// A few birds: two curved strokes each.
void drawBirds(InkCanvas* ink)
{
    // The last two fly in the wider sheet's sides only.
    const double birds[][3] = {{232.0, 50.0, 11.0}, {256.0, 36.0, 8.0}, {266.0, 60.0, 6.0}, {70.0, 42.0, 8.0},
                               {88.0, 56.0, 5.5},   {-24.0, 62.0, 6.5}, {350.0, 30.0, 7.0}};
    for (const auto& bird : birds) {
        if (bird[0] - bird[2] < sheet.left + 12.0 || bird[0] + bird[2] > sheet.right - 12.0) continue;
        const double x = bird[0] + sheet.shift, y = bird[1], span = bird[2];
        for (int side = -1; side <= 1; side += 2) {
            double px = x, py = y;
            for (int step = 1; step <= 8; ++step) {
                const double t = step / 8.0;
                const double nx = x + side * span * t;
                const double ny = y - span * 0.55 * portableSin(t * pi * 0.9);
                inkSegment(ink, px, py, nx, ny, 1.3 * (1.1 - 0.6 * t), 1.0f);
                px = nx;
                py = ny;
            }
        }
    }
}

bool drawTitle(TypeFace* face, InkCanvas* ink)
{
    const char* title = "glimmora";
    const int samples = ink->samples;
    const long size = 46 * samples * 64;
    // Measure the advances to centre the word.
    double advance = 0.0;
    for (const char* c = title; *c; ++c) {
        if (!loadGlyphOutline(face, static_cast<uint32_t>(*c), size)) return false;
        advance += face->face->glyph->advance.x / 64.0;
    }
    const double baseline = 216.0 * samples;
    double penX = (160.0 + sheet.shift) * samples - advance / 2.0;
    for (const char* c = title; *c; ++c) {
        loadGlyphOutline(face, static_cast<uint32_t>(*c), size);
        FT_Outline* outline = &face->face->glyph->outline;
        const FT_BBox box = outlineBounds(outline);
        const int left = static_cast<int>(std::floor(penX + box.xMin / 64.0)) - 2;
        const int top = static_cast<int>(std::floor(baseline - box.yMax / 64.0)) - 2;
        const int width = static_cast<int>((box.xMax - box.xMin) / 64) + 6;
        const int height = static_cast<int>((box.yMax - box.yMin) / 64) + 6;
        // Place the outline so that the map's bottom-left is (left, top + height) on the canvas.
        FT_Outline_Translate(outline, static_cast<FT_Pos>(std::floor((penX - left) * 64.0 + 0.5)),
                             static_cast<FT_Pos>(std::floor((top + height - baseline) * 64.0 + 0.5)));
        const CoverageMap map = renderOutline(*face, outline, width, height);
        inkCoverage(ink, map, left, top, 1.0f);
        penX += face->face->glyph->advance.x / 64.0;
    }
    return true;
}

}  // namespace

bool drawBackground(TypeFace* titleFace, ColourImage* picture, int grid, int fineWidth)
{
    // On a finer grid the pen keeps two samples per pixel along each axis (four on the picture).
    const int samples = grid == 1 ? inkSamples : 2 * grid;
    const int width = fineWidth > 0 ? fineWidth : backgroundWidth * grid;
    const int height = backgroundHeight * grid;
    // The wider sheet's extra columns, half at each side, in pixels of the 320 x 240 grid.
    const int extraFine = width - backgroundWidth * grid;
    sheet.shift = extraFine / 2.0 / grid;
    sheet.left = -sheet.shift;
    sheet.right = backgroundWidth + sheet.shift;
    const int canvasWidth = (width + grid - 1) / grid;
    InkCanvas ink = makeInkCanvas(canvasWidth, backgroundHeight, samples);
    InkCanvas sunWash = makeInkCanvas(canvasWidth, backgroundHeight, samples);
    InkCanvas hillWash = makeInkCanvas(canvasWidth, backgroundHeight, samples);
    // The sky (sun, stipple, birds) first; the hills then cover its lower part.
    drawSun(&ink, &sunWash);
    drawSkyStipple(&ink);
    drawBirds(&ink);
    hideBelowRidge(&sunWash, 0);
    drawHills(&ink, &hillWash);
    drawFrame(&ink);
    if (!drawTitle(titleFace, &ink)) return false;

    // The paper's grain and blotches keep to the 320 x 240 picture's columns: its grains lie on
    // the same cells, and the wider sheet's sides continue the tiling noise.
    const int firstColumn = extraFine / 2;
    const int gridsBefore = (firstColumn + backgroundWidth * grid - 1) / (backgroundWidth * grid);
    const int lead = gridsBefore * backgroundWidth * grid;
    *picture = makeColourImage(width, height, paperColour);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Paper fibre: a faint grain, one grain a pixel of the 320 x 240 grid, and slow blotches.
            const int column = x - firstColumn + lead;  // >= 0; lead columns before the middle's first
            const int baseX = column / grid - gridsBefore * backgroundWidth, baseY = y / grid;
            const double grain = hashUnit(static_cast<uint32_t>(baseX), static_cast<uint32_t>(baseY), 17) - 0.5;
            const double along = static_cast<double>(column % (backgroundWidth * grid));
            const double blotch = tilingFractalNoise(along / (320.0 * grid), y / (240.0 * grid), 5, 4, 3, 0.5, 19) -
                                  0.5;
            Colour colour = paperColour;
            const double shade = 0.012 * grain + 0.03 * blotch;
            colour = {colour.red + shade, colour.green + shade, colour.blue + shade * 1.2};
            const double sun = grid == 1 ? inkAt(sunWash, x, y) : inkAtFine(sunWash, x, y, grid);
            const double hill = grid == 1 ? inkAt(hillWash, x, y) : inkAtFine(hillWash, x, y, grid);
            const double pen = grid == 1 ? inkAt(ink, x, y) : inkAtFine(ink, x, y, grid);
            colour = mixColour(colour, sunWashColour, 0.55 * sun);
            colour = mixColour(colour, hillWashColour, 0.45 * hill);
            colour = mixColour(colour, inkColour, pen);
            picture->texels[y * width + x] = colour;
        }
    }
    return true;
}
