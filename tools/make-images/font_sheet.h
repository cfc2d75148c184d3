// The font sheet: the letters a to z, white on black, in eight grey levels.
#pragma once
#include <cstdio>

#include "picture.h"
#include "type_face.h"

constexpr int fontSheetWidth = 598;
constexpr int fontSheetHeight = 50;

// Every letter's inked columns [start, end) on the sheet; the show's text spacing follows them.
struct GlyphColumns {
    int start;
    int end;
};
extern const GlyphColumns letterColumns[26];

// Draws the sheet from a bold condensed face; when report is not null, writes how each letter was
// fitted. Returns false if a letter is missing from the face.
// grid > 1 draws the same sheet on a grid that many times finer: every length times grid.
bool drawFontSheet(TypeFace* typeFace, PalettePicture* sheet, std::FILE* report, int grid = 1);
// Runs the show's column scan over the sheet (runs of columns with a non-zero blue byte) and
// checks that it finds exactly the letters' ranges (times grid) and then the empty run at the
// right edge.
bool fontSheetScansAsTable(const PalettePicture& sheet, int grid = 1);
