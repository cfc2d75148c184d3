// A supersampled coverage canvas for drawing with a pen: strokes, rings and text masks.
#pragma once
#include <vector>

#include "type_face.h"

constexpr int inkSamples = 4;  // samples per pixel along each axis

struct InkCanvas {
    int width = 0;  // in pixels of the 320 x 240 grid
    int height = 0;
    int samples = inkSamples;     // samples per pixel along each axis
    std::vector<float> coverage;  // (width x samples) x (height x samples), 0..1
};

// samples: inkSamples for the picture itself, more for a master drawn on a finer grid.
InkCanvas makeInkCanvas(int width, int height, int samples = inkSamples);
// A straight stroke with round ends, width in pixels, coordinates in pixels.
void inkSegment(InkCanvas* canvas, double x0, double y0, double x1, double y1, double width, float strength);
// A filled disc.
void inkDisc(InkCanvas* canvas, double cx, double cy, double radius, float strength);
// A filled convex or concave polygon (even-odd rule).
void inkPolygon(InkCanvas* canvas, const double* xy, int points, float strength);
// Adds a coverage map (at the canvas's sample resolution) with its top-left sample at (sx, sy).
void inkCoverage(InkCanvas* canvas, const CoverageMap& map, int sx, int sy, float strength);
// Clears ink (for white outlines around shapes drawn later).
void inkErase(InkCanvas* canvas, const CoverageMap& map, int sx, int sy);
// Coverage of one pixel: the mean of its samples.
double inkAt(const InkCanvas& canvas, int x, int y);
// Coverage of one pixel of a grid `grid` times finer (samples a multiple of grid).
double inkAtFine(const InkCanvas& canvas, int x, int y, int grid);
