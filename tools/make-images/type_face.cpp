// FreeType wrapper.
#include "type_face.h"

#include <cstdio>

#include FT_BBOX_H

// Opens a font through FreeType, loads single glyph outlines and renders them into coverage maps.
// The library and face live in TypeFace from openTypeFace until closeTypeFace, and rendering needs
// that library still open. A loaded outline sits in the face's glyph slot, so the next load
// replaces it.
bool openTypeFace(const char* path, TypeFace* typeFace)
{
    if (FT_Init_FreeType(&typeFace->library) != 0) {
        std::fprintf(stderr, "make-images: FreeType cannot start\n");
        return false;
    }
    if (FT_New_Face(typeFace->library, path, 0, &typeFace->face) != 0) {
        std::fprintf(stderr, "make-images: cannot open the font %s\n", path);
        FT_Done_FreeType(typeFace->library);
        // Cleared so that a later closeTypeFace does not release the library twice.
        typeFace->library = nullptr;
        return false;
    }
    return true;
}

void closeTypeFace(TypeFace* typeFace)
{
    // The face goes first, because releasing the library also destroys its faces.
    if (typeFace->face) FT_Done_Face(typeFace->face);
    if (typeFace->library) FT_Done_FreeType(typeFace->library);
    typeFace->face = nullptr;
    typeFace->library = nullptr;
}

bool loadGlyphOutline(TypeFace* typeFace, uint32_t character, long size26d6)
{
    // At 72 dpi a point equals a pixel, so size 640 means 10 pixels per em; width 0 copies the
    // height.
    if (FT_Set_Char_Size(typeFace->face, 0, size26d6, 72, 72) != 0) return false;
    const FT_UInt glyph = FT_Get_Char_Index(typeFace->face, character);
    // Index 0 is FreeType's answer for a character the font lacks.
    if (glyph == 0) return false;
    if (FT_Load_Glyph(typeFace->face, glyph, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) return false;
    return typeFace->face->glyph->format == FT_GLYPH_FORMAT_OUTLINE;
}

FT_BBox outlineBounds(const FT_Outline* outline)
{
    FT_BBox box{};
    FT_Outline_Get_BBox(const_cast<FT_Outline*>(outline), &box);
    return box;
}

CoverageMap renderOutline(const TypeFace& typeFace, FT_Outline* outline, int width, int height)
{
    CoverageMap map;
    map.width = width;
    map.height = height;
    map.values.assign(static_cast<size_t>(width) * height, 0);
    FT_Bitmap bitmap{};
    bitmap.rows = static_cast<unsigned>(height);
    bitmap.width = static_cast<unsigned>(width);
    // A positive pitch makes FreeType store the top row first.
    bitmap.pitch = width;
    bitmap.buffer = map.values.data();
    bitmap.num_grays = 256;
    bitmap.pixel_mode = FT_PIXEL_MODE_GRAY;
    FT_Outline_Get_Bitmap(typeFace.library, outline, &bitmap);
    return map;
}
