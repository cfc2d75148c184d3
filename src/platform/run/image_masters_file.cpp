// The file of the finer grids' masters: its header and its three parts.
#include "platform/run/image_masters_file.h"

#include <cstring>

namespace {
// Lays the three masters out as one block of bytes and reads such a block back: these eight bytes,
// three 32-bit sizes, then background, font and wide background from imageMastersHeaderBytes on.
// Writer and parser must keep to the same offsets and order.
constexpr uint8_t magic[8] = {'g', 'l', 'i', 'm', 'M', 'S', 'T', 2};

// Lowest byte first whatever the host's order, so 258 is stored as 2, 1, 0, 0; sizeAt reverses it.
void putSize(uint8_t* out, uint32_t value)
{
    for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(value >> (8 * i));
}

uint32_t sizeAt(const uint8_t* bytes)
{
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value |= static_cast<uint32_t>(bytes[i]) << (8 * i);
    return value;
}
}  // namespace

size_t imageMastersFileSize(const ImageMasters& masters)
{
    return imageMastersHeaderBytes + masters.backgroundSize + masters.fontSize + masters.backgroundWideSize;
}

// Needs imageMastersFileSize(masters) bytes of room at out.
void writeImageMastersFile(const ImageMasters& masters, uint8_t* out)
{
    std::memcpy(out, magic, sizeof magic);
    putSize(out + 8, masters.backgroundSize);
    putSize(out + 12, masters.fontSize);
    putSize(out + 16, masters.backgroundWideSize);
    uint8_t* part = out + imageMastersHeaderBytes;
    std::memcpy(part, masters.background, masters.backgroundSize);
    part += masters.backgroundSize;
    std::memcpy(part, masters.font, masters.fontSize);
    part += masters.fontSize;
    std::memcpy(part, masters.backgroundWide, masters.backgroundWideSize);
}

// Copies nothing: the masters point into bytes, which must outlive them. On false *masters is left
// as it was.
bool parseImageMastersFile(const uint8_t* bytes, size_t size, ImageMasters* masters)
{
    if (size < imageMastersHeaderBytes || std::memcmp(bytes, magic, sizeof magic) != 0) return false;
    const uint32_t backgroundSize = sizeAt(bytes + 8);
    const uint32_t fontSize = sizeAt(bytes + 12);
    const uint32_t wideSize = sizeAt(bytes + 16);
    // Added in 64 bits, since in 32 the sizes 0xFFFFFFFF and 1 would wrap to 0 and match a file of
    // the header alone. The length test above keeps the subtraction from wrapping.
    if (static_cast<uint64_t>(backgroundSize) + fontSize + wideSize != size - imageMastersHeaderBytes) return false;
    masters->background = bytes + imageMastersHeaderBytes;
    masters->backgroundSize = backgroundSize;
    masters->font = masters->background + backgroundSize;
    masters->fontSize = fontSize;
    masters->backgroundWide = masters->font + fontSize;
    masters->backgroundWideSize = wideSize;
    return true;
}
