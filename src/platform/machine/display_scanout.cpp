// Reading back what the display shows, for the capture outputs.
#include "platform/machine/display_scanout.h"

#include <cstdlib>
#include <cstring>

#include "platform/machine/display_state.h"
#include "platform/machine/vga_emulation.h"

namespace {
// The top three bits refill the low ones the shift empties, so 16 becomes 128 | 4 = 132 and 31
// becomes 248 | 7 = 255.
uint32_t widen5(uint32_t value) { return (value << 3) | (value >> 2); }
uint32_t widen6(uint32_t value) { return (value << 2) | (value >> 4); }
}  // namespace

uint32_t widenPixel16(uint16_t value)
{
    // Red needs no mask, as only five bits are left above bit 11; 0xF800 gives 0xFF0000.
    return widen5(value >> 11) << 16 | widen6((value >> 5) & 0x3F) << 8 | widen5(value & 0x1F);
}

uint32_t widenPixel15(uint16_t value)
{
    // Here red is masked, because bit 15 belongs to no colour.
    return widen5((value >> 10) & 0x1F) << 16 | widen5((value >> 5) & 0x1F) << 8 | widen5(value & 0x1F);
}

bool scanOutDisplay(uint32_t* picture, int32_t* width, int32_t* height)
{
    const ActiveDisplay& display = activeDisplay;
    if (display.form == DisplayForm::planar) {
        vgaScanOut(picture);
        *width = vgaScanWidth;
        *height = vgaScanLines;
        return true;
    }
    // On this and the next false return, width and height keep the caller's values.
    if (display.form != DisplayForm::linear || display.memory == nullptr) return false;
    if (display.width * display.height > displayPictureCapacity) return false;
    for (int32_t y = 0; y < display.height; ++y) {
        // The pitch counts bytes and may exceed the visible pixels, so rows are found by it while
        // the picture is packed by width.
        const uint8_t* row = display.memory + static_cast<int64_t>(y) * display.pitch;
        uint32_t* out = picture + y * display.width;
        for (int32_t x = 0; x < display.width; ++x) {
            if (display.depth == 32) {
                uint32_t word;
                // Copying the bytes keeps the read valid at any alignment of the row.
                std::memcpy(&word, row + 4 * x, 4);
                out[x] = word & 0xFFFFFF;
            } else {
                // Built low byte first, whatever the host's byte order: bytes 0x00, 0xF8 give
                // 0xF800.
                const uint16_t value = static_cast<uint16_t>(row[2 * x] | row[2 * x + 1] << 8);
                out[x] = display.depth == 16 ? widenPixel16(value) : display.depth == 15 ? widenPixel15(value) : 0;
            }
        }
    }
    *width = display.width;
    *height = display.height;
    return true;
}

uint32_t* shownPictureStore()
{
    static uint32_t* store = nullptr;
    static int64_t capacity = 0;
    const ActiveDisplay& display = activeDisplay;
    // The planar size is the minimum, even for a smaller linear mode.
    int64_t needed = static_cast<int64_t>(vgaScanWidth) * vgaScanLines;
    if (display.form == DisplayForm::linear) {
        const int64_t linear = static_cast<int64_t>(display.width) * display.height;
        if (linear > needed) needed = linear;
    }
    // Growing discards the old picture and invalidates pointers from earlier calls; a smaller need
    // reuses the store.
    if (needed > capacity) {
        std::free(store);
        store = static_cast<uint32_t*>(std::calloc(static_cast<size_t>(needed), 4));
        // After a failed allocation the zero capacity makes the next call try again.
        capacity = store != nullptr ? needed : 0;
    }
    return store;
}
