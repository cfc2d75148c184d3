// The linear display forms the platform tests walk, each offered alone as one 320 x 240 mode
// with a row pitch wider than the picture, with the presenter that fills it.
#pragma once
#include <cstdint>

#include "platform/machine/display_test_hooks.h"
#include "video/present.h"

constexpr uint16_t widePitch = 2048;

struct LinearForm {
    int32_t depth;
    void (*present)(const uint32_t* frame);
};
inline const LinearForm linearForms[] = {{32, present32}, {16, present16}, {15, present15}};

// Offers only a 320 x 240 linear mode of that depth at widePitch.
inline void offerOnlyWidePitchMode(int32_t depth)
{
    const OfferedMode modes[] = {{0x160, {0x9B, widePitch, 320, 240, static_cast<uint8_t>(depth)}}};
    displayInstallTestModes(modes, 1);
}
