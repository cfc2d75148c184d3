// Lets tests replace the display's mode list, to exercise the mode walk, its fallbacks and pitch.
#pragma once
#include <cstdint>

#include "platform/machine/vbe.h"


struct OfferedMode {
    uint16_t number;
    DisplayModeInfo info;
    bool infoCallFails = false;  // the mode information call for this mode reports failure
    bool mappingFails = false;
    bool setModeFails = false;
};

// Offers exactly these modes (at most 32), in this order, until the defaults are restored.
void displayInstallTestModes(const OfferedMode* modes, int32_t count);
// No VBE at all: displayModeList returns null.
void displayInstallNoVbe();
// Back to the built-in list, filtered by platformOptions.display.
void displayRestoreDefaultModes();
