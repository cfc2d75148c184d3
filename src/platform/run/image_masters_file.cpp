// The file of the finer grids' masters: its header and its two parts.
#include "platform/run/image_masters_file.h"

#include <cstring>

namespace {
// Packs the two masters behind a 16-byte header and finds them again in such bytes. Parsing copies
// nothing: the resulting pointers lie in the caller's buffer, which must outlive them.
constexpr uint8_t magic[8] = {'g', 'l', 'i', 'm', 'M', 'S', 'T', 1};

void putSize(uint8_t* out, uint32_t value)
{
    // Shifts give the low byte first on any host: 0x0102 is stored as 02 01 00 00.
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
    return imageMastersHeaderBytes + masters.backgroundSize + masters.fontSize;
}

void writeImageMastersFile(const ImageMasters& masters, uint8_t* out)
{
    // The caller provides imageMastersFileSize bytes; nothing here checks the room.
    std::memcpy(out, magic, sizeof magic);
    putSize(out + 8, masters.backgroundSize);
    putSize(out + 12, masters.fontSize);
    std::memcpy(out + imageMastersHeaderBytes, masters.background, masters.backgroundSize);
    std::memcpy(out + imageMastersHeaderBytes + masters.backgroundSize, masters.font, masters.fontSize);
}

bool parseImageMastersFile(const uint8_t* bytes, size_t size, ImageMasters* masters)
{
    // The length is tested first, so that neither the comparison nor sizeAt reads past a short
    // file.
    if (size < imageMastersHeaderBytes || std::memcmp(bytes, magic, sizeof magic) != 0) return false;
    const uint32_t backgroundSize = sizeAt(bytes + 8);
    const uint32_t fontSize = sizeAt(bytes + 12);
    // Added in 64 bits, as two large sizes could wrap in 32 and match by chance. On false, masters
    // is left untouched.
    if (static_cast<uint64_t>(backgroundSize) + fontSize != size - imageMastersHeaderBytes) return false;
    masters->background = bytes + imageMastersHeaderBytes;
    masters->backgroundSize = backgroundSize;
    masters->font = masters->background + backgroundSize;
    masters->fontSize = fontSize;
    return true;
}
