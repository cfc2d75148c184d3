// FreeType faces and outline rendering for the generator.
#pragma once
#include <cstdint>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

struct TypeFace {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
};

// Prints the reason and returns false when the font cannot be opened.
bool openTypeFace(const char* path, TypeFace* typeFace);
void closeTypeFace(TypeFace* typeFace);

// Anti-aliased coverage 0..255, row-major, top row first.
struct CoverageMap {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> values;
};

// Loads the unhinted outline of a character at a size in 26.6 pixels per em; false if missing.
bool loadGlyphOutline(TypeFace* typeFace, uint32_t character, long size26d6);
// Exact bounds of the outline's ink in 26.6 units.
FT_BBox outlineBounds(const FT_Outline* outline);
// Renders the outline (26.6 units, y up, origin at the bottom-left corner of the map).
CoverageMap renderOutline(const TypeFace& typeFace, FT_Outline* outline, int width, int height);
