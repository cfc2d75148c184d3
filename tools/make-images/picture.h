// The generator's picture records: full-colour drafts and their palette form.
#pragma once
#include <cstdint>
#include <vector>

struct Colour {
    double red;
    double green;
    double blue;
};

// Channels in 0..1, row-major, top row first.
struct ColourImage {
    int width = 0;
    int height = 0;
    std::vector<Colour> texels;
};

// What one PaletteImage record holds: 256 palette entries of 6-bit red, green, blue.
struct PalettePicture {
    int width = 0;
    int height = 0;
    uint8_t palette[768] = {};
    std::vector<uint8_t> pixels;
};

ColourImage makeColourImage(int width, int height, Colour fill);
Colour mixColour(Colour from, Colour to, double weight);
// The PaletteImage byte layout: u16 0, s16 width, s16 height, palette, one 0 byte, pixels.
std::vector<uint8_t> encodePaletteImage(const PalettePicture& picture);
// Number of distinct palette indices the pixels use.
int paletteEntriesInUse(const PalettePicture& picture);
