// PNG previews of the generated pictures, for looking at them.
#pragma once
#include "picture.h"

// Writes the picture repeated tilesX x tilesY times and magnified by zoom; false on failure.
bool writePalettePng(const char* path, const PalettePicture& picture, int tilesX, int tilesY, int zoom);
