// What the platform's display shows right now: the mode it was last told to set.
#pragma once
#include <cstdint>

enum class DisplayForm { none, linear, planar, text };

struct ActiveDisplay {
    DisplayForm form = DisplayForm::none;
    uint16_t mode = 0;  // linear: the mode number set
    int32_t width = 0;  // linear: pixels per row and rows
    int32_t height = 0;
    int32_t depth = 0;                // linear: 32, 16 or 15 bits per pixel
    int32_t pitch = 0;                // linear: bytes from one row to the next
    const uint8_t* memory = nullptr;  // linear: the frame buffer the mode shows
};

extern ActiveDisplay activeDisplay;
