// A supersampled coverage canvas for drawing with a pen: strokes, rings and text masks.
#pragma once
#include <vector>

#include "type_face.h"

constexpr int inkSamples = 4;  // samples per pixel along each axis

struct InkCanvas {
    int width = 0;  // in pixels
    int height = 0;
    std::vector<float> coverage;  // (width x inkSamples) x (height x inkSamples), 0..1
};

InkCanvas makeInkCanvas(int width, int height);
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
