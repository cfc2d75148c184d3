// The stand-in for the VBE 2.0 BIOS: a list of modes, their information, the mapping of a linear
// frame buffer and the mode set. The built-in list holds modes the show must skip (other sizes,
// a 320 x 240 x 32 mode without a linear frame buffer) ahead of the ones it can take, so the walk
// of the mode list is a real one. --display keeps only one depth of 320 x 240 (or no VBE at all).
// --resolution adds the three depths of its size after them.
#include <cstdlib>
#include <cstring>

#include "core/display_description.h"
#include "platform/machine/display_state.h"
#include "platform/machine/display_test_hooks.h"
#include "platform/machine/platform_options.h"
#include "platform/machine/vbe.h"

namespace {
constexpr uint16_t supportedGraphics = 0x1B;  // supported, colour, graphics
constexpr uint16_t withLinearBuffer = 0x9B;   // the same and bit 7: linear frame buffer
constexpr uint16_t linearFlag = 0x4000;
constexpr uint16_t keepMemoryFlag = 0x8000;
constexpr int32_t maxModes = 32;

constexpr OfferedMode builtInModes[] = {
    {0x100, {withLinearBuffer, 640, 640, 400, 8}},   {0x101, {withLinearBuffer, 640, 640, 480, 8}},
    {0x10F, {withLinearBuffer, 1280, 320, 200, 32}}, {0x130, {supportedGraphics, 1280, 320, 240, 32}},
    {0x131, {withLinearBuffer, 1280, 320, 240, 32}}, {0x132, {withLinearBuffer, 640, 320, 240, 16}},
    {0x133, {withLinearBuffer, 640, 320, 240, 15}},  {0x112, {withLinearBuffer, 2560, 640, 480, 32}},
};

struct ModeCatalogue {
    bool ready = false;
    bool noVbe = false;
    int32_t count = 0;
    OfferedMode modes[maxModes];
    uint16_t list[maxModes + 1];
};

struct FrameBufferMapping {
    uint8_t* memory = nullptr;
    uint32_t capacity = 0;
    // Zero as calloc handed it over, nothing shown from it yet: a mode set need not clear it
    // (which at 1920 x 1440 would take the 11 MB's pages from the system at once).
    bool untouched = false;
    uint16_t mode = 0xFFFF;
};

ModeCatalogue catalogue;
FrameBufferMapping mapping;

void finishList()
{
    for (int32_t i = 0; i < catalogue.count; ++i) catalogue.list[i] = catalogue.modes[i].number;
    catalogue.list[catalogue.count] = 0xFFFF;
    catalogue.ready = true;
}

// The modes of a finer grid, offered after the built-in ones when --resolution asks for one.
constexpr uint16_t firstFineMode = 0x140;

int32_t shownWidth()
{
    return aspectWidth(platformOptions.aspectAcross, platformOptions.aspectDown, platformOptions.resolutionScale);
}
int32_t shownHeight() { return 240 * platformOptions.resolutionScale; }

bool offeredDepth(const DisplayModeInfo& info)
{
    if (info.xResolution != shownWidth() || info.yResolution != shownHeight()) return true;
    switch (platformOptions.display) {
        case DisplayOffer::all: return true;
        case DisplayOffer::only32: return info.bitsPerPixel == 32;
        case DisplayOffer::only16: return info.bitsPerPixel == 16;
        case DisplayOffer::only15: return info.bitsPerPixel == 15;
        case DisplayOffer::planarOnly: return false;
    }
    return false;
}

void buildDefaultCatalogue()
{
    catalogue.noVbe = platformOptions.display == DisplayOffer::planarOnly;
    catalogue.count = 0;
    for (const OfferedMode& mode : builtInModes)
        if (offeredDepth(mode.info)) catalogue.modes[catalogue.count++] = mode;
    if (shownWidth() != 320 || shownHeight() != 240) {
        const uint16_t width = static_cast<uint16_t>(shownWidth());
        const uint16_t height = static_cast<uint16_t>(shownHeight());
        const OfferedMode fine[] = {
            {firstFineMode, {withLinearBuffer, static_cast<uint16_t>(width * 4), width, height, 32}},
            {firstFineMode + 1, {withLinearBuffer, static_cast<uint16_t>(width * 2), width, height, 16}},
            {firstFineMode + 2, {withLinearBuffer, static_cast<uint16_t>(width * 2), width, height, 15}},
        };
        for (const OfferedMode& mode : fine)
            if (offeredDepth(mode.info)) catalogue.modes[catalogue.count++] = mode;
    }
    finishList();
}

const OfferedMode* findMode(uint16_t number)
{
    if (!catalogue.ready) buildDefaultCatalogue();
    if (catalogue.noVbe) return nullptr;
    for (int32_t i = 0; i < catalogue.count; ++i)
        if (catalogue.modes[i].number == number) return &catalogue.modes[i];
    return nullptr;
}
}  // namespace

void displayInstallTestModes(const OfferedMode* modes, int32_t count)
{
    if (count > maxModes) count = maxModes;
    catalogue.noVbe = false;
    catalogue.count = count;
    for (int32_t i = 0; i < count; ++i) catalogue.modes[i] = modes[i];
    finishList();
}

void displayInstallNoVbe()
{
    catalogue.noVbe = true;
    catalogue.count = 0;
    finishList();
}

void displayRestoreDefaultModes() { buildDefaultCatalogue(); }

const uint16_t* displayModeList()
{
    if (!catalogue.ready) buildDefaultCatalogue();
    return catalogue.noVbe ? nullptr : catalogue.list;
}

bool displayModeInfo(uint16_t mode, DisplayModeInfo* info)
{
    const OfferedMode* offered = findMode(mode);
    if (offered == nullptr || offered->infoCallFails) return false;
    *info = offered->info;
    return true;
}

// The memory stands for the card's frame buffer: at least the requested size and every row of
// the mode at its own pitch. One block serves every mapping, so repeated attempts do not pile up.
uint8_t* displayMapFrameBuffer(uint16_t mode, uint32_t bytes)
{
    const OfferedMode* offered = findMode(mode);
    if (offered == nullptr || offered->mappingFails) return nullptr;
    const uint32_t rows = static_cast<uint32_t>(offered->info.yResolution) * offered->info.bytesPerScanLine;
    const uint32_t needed = bytes > rows ? bytes : rows;
    if (needed > mapping.capacity) {
        std::free(mapping.memory);
        mapping.memory = static_cast<uint8_t*>(std::calloc(needed, 1));
        mapping.capacity = mapping.memory != nullptr ? needed : 0;
        mapping.untouched = true;
    }
    if (mapping.memory == nullptr) return nullptr;
    mapping.mode = mode;
    return mapping.memory;
}

// Only linear frame buffer modes are emulated; a banked mode set fails.
bool displaySetMode(uint16_t modeWithFlags)
{
    const uint16_t number = modeWithFlags & 0x3FFF;
    const OfferedMode* offered = findMode(number);
    if (offered == nullptr || offered->setModeFails || !(modeWithFlags & linearFlag)) return false;
    const DisplayModeInfo& info = offered->info;
    activeDisplay.form = DisplayForm::linear;
    activeDisplay.mode = number;
    activeDisplay.width = info.xResolution;
    activeDisplay.height = info.yResolution;
    activeDisplay.depth = info.bitsPerPixel;
    activeDisplay.pitch = info.bytesPerScanLine;
    activeDisplay.memory = mapping.mode == number ? mapping.memory : nullptr;
    if (activeDisplay.memory != nullptr && !(modeWithFlags & keepMemoryFlag) && !mapping.untouched)
        std::memset(mapping.memory, 0, mapping.capacity);
    if (activeDisplay.memory != nullptr) mapping.untouched = false;
    return true;
}
