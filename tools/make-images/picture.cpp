// Picture records and the PaletteImage encoding.
#include "picture.h"

#include <cstddef>

// Builds uniformly filled drafts, blends colours and serialises palette pictures into their byte
// record. Drafts hold floating-point channels, while the encoder takes pictures already reduced to
// palette indices. The encoder copies palette and pixels unchanged, so their sizes must already
// match the width and height.
ColourImage makeColourImage(int width, int height, Colour fill)
{
    ColourImage image;
    image.width = width;
    image.height = height;
    image.texels.assign(static_cast<std::size_t>(width) * height, fill);
    return image;
}

Colour mixColour(Colour from, Colour to, double weight)
{
    return {from.red + (to.red - from.red) * weight, from.green + (to.green - from.green) * weight,
            from.blue + (to.blue - from.blue) * weight};
}

std::vector<uint8_t> encodePaletteImage(const PalettePicture& picture)
{
    std::vector<uint8_t> bytes;
    // 775 is three 2-byte fields, 768 palette bytes and the closing zero.
    bytes.reserve(775 + picture.pixels.size());
    bytes.push_back(0);
    bytes.push_back(0);
    // Low byte first: width 300 is written as 44, 1.
    bytes.push_back(static_cast<uint8_t>(picture.width & 0xFF));
    bytes.push_back(static_cast<uint8_t>((picture.width >> 8) & 0xFF));
    bytes.push_back(static_cast<uint8_t>(picture.height & 0xFF));
    bytes.push_back(static_cast<uint8_t>((picture.height >> 8) & 0xFF));
    bytes.insert(bytes.end(), picture.palette, picture.palette + 768);
    bytes.push_back(0);
    bytes.insert(bytes.end(), picture.pixels.begin(), picture.pixels.end());
    return bytes;
}

int paletteEntriesInUse(const PalettePicture& picture)
{
    bool used[256] = {};
    for (uint8_t index : picture.pixels) used[index] = true;
    int count = 0;
    for (bool u : used) count += u ? 1 : 0;
    return count;
}
