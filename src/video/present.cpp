// Frame presentation: 0x00RRGGBB words into the display's pixel format, written straight into
// display memory; the platform then shows that memory.
#include "video/present.h"

#include <cstring>

#include "core/band_pool.h"
#include "platform/machine/vga.h"
#include "platform/run/show_steps.h"
#include "video/display.h"

namespace {
// One presentation into display memory, row by row, so that bands of rows convert in parallel.
struct PresentDraw {
    const uint32_t* frame;
    uint8_t* surface;
    int32_t pitch;
    uint32_t* copy;  // where the frame's rows are copied as well, or null
};

// The frame being presented is copied here too (presentFrame), while its rows are at hand.
uint32_t* frameCopy = nullptr;

void copyRows(const PresentDraw& draw, int32_t rowBegin, int32_t rowEnd)
{
    if (draw.copy == nullptr || rowEnd <= rowBegin) return;
    std::memcpy(draw.copy + rowBegin * screenWidth, draw.frame + rowBegin * screenWidth,
                static_cast<size_t>(rowEnd - rowBegin) * screenWidth * 4);
}

// The copy is read back from each display row just written: it holds the frame and the display
// memory at once, so the digest reads its display rows there too and the next present need not
// wait for display memory.
void present32Rows(const PresentDraw& draw, int32_t rowBegin, int32_t rowEnd)
{
    const size_t rowBytes = static_cast<size_t>(screenWidth) * 4;
    uint8_t* row = draw.surface + static_cast<int64_t>(rowBegin) * draw.pitch;
    for (int32_t y = rowBegin; y < rowEnd; ++y) {
        std::memcpy(row, draw.frame + y * screenWidth, rowBytes);
        if (draw.copy != nullptr) std::memcpy(draw.copy + y * screenWidth, row, rowBytes);
        row += draw.pitch;
    }
}

void present16Rows(const PresentDraw& draw, int32_t rowBegin, int32_t rowEnd)
{
    copyRows(draw, rowBegin, rowEnd);
    uint8_t* row = draw.surface + static_cast<int64_t>(rowBegin) * draw.pitch;
    for (int32_t y = rowBegin; y < rowEnd; ++y) {
        uint16_t* out = reinterpret_cast<uint16_t*>(row);
        const uint32_t* in = draw.frame + y * screenWidth;
        for (int32_t x = 0; x < screenWidth; ++x) {
            const uint32_t p = in[x] & 0xF8FCF8;
            out[x] = static_cast<uint16_t>(((p >> 8) & 0xF800) | ((p >> 5) & 0x07E0) | ((p >> 3) & 0x001F));
        }
        row += draw.pitch;
    }
}

void present15Rows(const PresentDraw& draw, int32_t rowBegin, int32_t rowEnd)
{
    copyRows(draw, rowBegin, rowEnd);
    uint8_t* row = draw.surface + static_cast<int64_t>(rowBegin) * draw.pitch;
    for (int32_t y = rowBegin; y < rowEnd; ++y) {
        uint16_t* out = reinterpret_cast<uint16_t*>(row);
        const uint32_t* in = draw.frame + y * screenWidth;
        for (int32_t x = 0; x < screenWidth; ++x) {
            const uint32_t p = in[x] & 0xF8F8F8;
            out[x] = static_cast<uint16_t>(((p >> 9) & 0x7C00) | ((p >> 6) & 0x03E0) | ((p >> 3) & 0x001F));
        }
        row += draw.pitch;
    }
}
}  // namespace

void present32(const uint32_t* frame)
{
    drawInBands<PresentDraw, present32Rows>(PresentDraw{frame, displaySurface, bytesPerScanLine, frameCopy}, 0, screenHeight - 1);
}

void present16(const uint32_t* frame)
{
    drawInBands<PresentDraw, present16Rows>(PresentDraw{frame, displaySurface, bytesPerScanLine, frameCopy}, 0, screenHeight - 1);
}

void present15(const uint32_t* frame)
{
    drawInBands<PresentDraw, present15Rows>(PresentDraw{frame, displaySurface, bytesPerScanLine, frameCopy}, 0, screenHeight - 1);
}

// Each source row becomes three scan lines (blue, green, red indices of the ramp palette); the
// four pixels of one plane in a 16-column group are packed into one 32-bit store per line.
void presentPlanar(const uint32_t* frame)
{
    for (uint32_t plane = 0; plane < 4; ++plane) {
        vgaOut(0x3C4, 2);
        vgaOut(0x3C5, static_cast<uint8_t>(1u << plane));
        for (uint32_t y = 0; y < 200; ++y) {
            const uint32_t* row = frame + y * 320;
            uint8_t* lines = displaySurface + 240 * y;
            for (uint32_t group = 0; group < 20; ++group) {
                uint32_t blue = 0, green = 0, red = 0;
                for (uint32_t k = 0; k < 4; ++k) {
                    const uint32_t indices = ((row[16 * group + plane + 4 * k] >> 2) & 0x3F3F3F) + 0x4080;
                    blue |= (indices & 0xFF) << (8 * k);
                    green |= ((indices >> 8) & 0xFF) << (8 * k);
                    red |= ((indices >> 16) & 0xFF) << (8 * k);
                }
                std::memcpy(lines + 4 * group, &blue, 4);
                std::memcpy(lines + 4 * group + 80, &green, 4);
                std::memcpy(lines + 4 * group + 160, &red, 4);
            }
        }
    }
}

void presentFrame(const uint32_t* frame)
{
    frameCopy = displayFrameBegin();
    // The planar form selects its planes through the emulated ports, so it converts on the show's
    // thread once every band has drawn its rows.
    if (displayDepth == 0) finishBands();
    switch (displayDepth) {
        case 0:
            presentPlanar(frame);
            copyRows(PresentDraw{frame, nullptr, 0, frameCopy}, 0, screenHeight);
            break;
        case 32: present32(frame); break;
        case 16: present16(frame); break;
        case 15: present15(frame); break;
        default: break;
    }
    finishBands();
    frameCopy = nullptr;
    displayFrameDone(frame, static_cast<uint32_t>(frameBytes));
}

void passUnseenFrame(const uint32_t* frame)
{
    // A hidden frame that carries pixels queued them like a shown one: they end with the frame.
    finishBands();
    displayFrameDone(frame, static_cast<uint32_t>(frameBytes));
}
