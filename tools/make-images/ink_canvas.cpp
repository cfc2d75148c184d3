// Supersampled pen drawing.
#include "ink_canvas.h"

#include <algorithm>
#include <cmath>

namespace {

// Pen shapes and glyph maps become coverage values on a grid of samples stored row by row, and a
// pixel is read back as the mean of its block of samples. The drawing calls scale pixel
// coordinates by the canvas's samples, clip to the grid and write through deposit. Since deposit
// only raises a sample, the order of inking does not matter. inkErase lowers samples, so it has to
// run before anything that should stay visible inside the erased shape.
int samplesWide(const InkCanvas& c) { return c.width * c.samples; }
int samplesHigh(const InkCanvas& c) { return c.height * c.samples; }

void deposit(InkCanvas* canvas, int sx, int sy, float strength)
{
    float& value = canvas->coverage[static_cast<size_t>(sy) * samplesWide(*canvas) + sx];
    // The larger value wins instead of the sum, so overlapping strokes do not darken each other:
    // two crossing at 0.85 stay at 0.85.
    value = std::max(value, strength);
}

}  // namespace

InkCanvas makeInkCanvas(int width, int height, int samples)
{
    InkCanvas canvas;
    canvas.width = width;
    canvas.height = height;
    canvas.samples = samples;
    canvas.coverage.assign(static_cast<size_t>(width) * samples * height * samples, 0.0f);
    return canvas;
}

void inkSegment(InkCanvas* canvas, double x0, double y0, double x1, double y1, double width, float strength)
{
    const double s = canvas->samples;
    const double ax = x0 * s, ay = y0 * s, bx = x1 * s, by = y1 * s;
    const double radius = width * s * 0.5;
    // Clamping the box clips strokes at the canvas edge; one wholly outside leaves an empty range
    // and draws nothing.
    const int left = std::max(0, static_cast<int>(std::floor(std::min(ax, bx) - radius)));
    const int right = std::min(samplesWide(*canvas) - 1, static_cast<int>(std::ceil(std::max(ax, bx) + radius)));
    const int top = std::max(0, static_cast<int>(std::floor(std::min(ay, by) - radius)));
    const int bottom = std::min(samplesHigh(*canvas) - 1, static_cast<int>(std::ceil(std::max(ay, by) + radius)));
    const double dx = bx - ax, dy = by - ay;
    const double lengthSquared = dx * dx + dy * dy;
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) {
            const double px = x + 0.5 - ax, py = y + 0.5 - ay;
            // t is the point of the stroke nearest the sample centre, as a fraction of its length.
            // Clamping it gives the round ends: on a stroke from 0 to 10, a sample at 12 has t =
            // 1.2, becomes 1, and is measured 2 from the end. A zero length would divide by zero,
            // so it takes t = 0.
            double t = lengthSquared > 0.0 ? (px * dx + py * dy) / lengthSquared : 0.0;
            t = std::min(1.0, std::max(0.0, t));
            const double ex = px - t * dx, ey = py - t * dy;
            if (ex * ex + ey * ey <= radius * radius) deposit(canvas, x, y, strength);
        }
    }
}

void inkDisc(InkCanvas* canvas, double cx, double cy, double radius, float strength)
{
    // A stroke of no length covers all samples within half its width of one point, which is a
    // disc.
    inkSegment(canvas, cx, cy, cx, cy, radius * 2.0, strength);
}

void inkPolygon(InkCanvas* canvas, const double* xy, int points, float strength)
{
    const double s = canvas->samples;
    double top = 1e9, bottom = -1e9;
    for (int i = 0; i < points; ++i) {
        top = std::min(top, xy[i * 2 + 1] * s);
        bottom = std::max(bottom, xy[i * 2 + 1] * s);
    }
    const int firstRow = std::max(0, static_cast<int>(std::floor(top)));
    const int lastRow = std::min(samplesHigh(*canvas) - 1, static_cast<int>(std::ceil(bottom)));
    std::vector<double> crossings;
    for (int y = firstRow; y <= lastRow; ++y) {
        const double py = y + 0.5;
        crossings.clear();
        for (int i = 0; i < points; ++i) {
            const int j = (i + 1) % points;
            const double ay = xy[i * 2 + 1] * s, by = xy[j * 2 + 1] * s;
            // An edge counts when exactly one of its ends lies at or above the row's centre line.
            // A corner on that line is thus not counted twice where the outline passes through,
            // and level edges drop out before the division by by - ay.
            if ((ay <= py) == (by <= py)) continue;
            const double ax = xy[i * 2] * s, bx = xy[j * 2] * s;
            crossings.push_back(ax + (py - ay) / (by - ay) * (bx - ax));
        }
        std::sort(crossings.begin(), crossings.end());
        for (size_t k = 0; k + 1 < crossings.size(); k += 2) {
            // Samples are filled when their centres lie between the two crossings: 2.3 and 5.7
            // give samples 2 to 5.
            const int from = std::max(0, static_cast<int>(std::ceil(crossings[k] - 0.5)));
            const int to = std::min(samplesWide(*canvas) - 1, static_cast<int>(std::floor(crossings[k + 1] - 0.5)));
            for (int x = from; x <= to; ++x) deposit(canvas, x, y, strength);
        }
    }
}

void inkCoverage(InkCanvas* canvas, const CoverageMap& map, int sx, int sy, float strength)
{
    for (int y = 0; y < map.height; ++y) {
        const int cy = sy + y;
        if (cy < 0 || cy >= samplesHigh(*canvas)) continue;
        for (int x = 0; x < map.width; ++x) {
            const int cx = sx + x;
            if (cx < 0 || cx >= samplesWide(*canvas)) continue;
            const float value = map.values[y * map.width + x] / 255.0f * strength;
            if (value > 0.0f) deposit(canvas, cx, cy, value);
        }
    }
}

void inkErase(InkCanvas* canvas, const CoverageMap& map, int sx, int sy)
{
    for (int y = 0; y < map.height; ++y) {
        const int cy = sy + y;
        if (cy < 0 || cy >= samplesHigh(*canvas)) continue;
        for (int x = 0; x < map.width; ++x) {
            const int cx = sx + x;
            if (cx < 0 || cx >= samplesWide(*canvas)) continue;
            float& value = canvas->coverage[static_cast<size_t>(cy) * samplesWide(*canvas) + cx];
            // A full map value of 255 clears the sample, 0 leaves it as it was, and values between
            // cap it.
            value = std::min(value, 1.0f - map.values[y * map.width + x] / 255.0f);
        }
    }
}

double inkAt(const InkCanvas& canvas, int x, int y)
{
    double sum = 0.0;
    // The block size is the constant inkSamples, so the canvas must have been made with that many
    // samples; other canvases go through inkAtFine.
    for (int sy = 0; sy < inkSamples; ++sy)
        for (int sx = 0; sx < inkSamples; ++sx)
            sum +=
                canvas.coverage[static_cast<size_t>(y * inkSamples + sy) * samplesWide(canvas) + x * inkSamples + sx];
    return sum / (inkSamples * inkSamples);
}

double inkAtFine(const InkCanvas& canvas, int x, int y, int grid)
{
    // With 24 samples and a grid of 12, n is 2, so four samples make one fine pixel.
    const int n = canvas.samples / grid;
    double sum = 0.0;
    for (int sy = 0; sy < n; ++sy)
        for (int sx = 0; sx < n; ++sx)
            sum += canvas.coverage[static_cast<size_t>(y * n + sy) * samplesWide(canvas) + x * n + sx];
    return sum / (n * n);
}
