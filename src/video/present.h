// Frame presentation: a finished 0x00RRGGBB frame converted into the display's format.
#pragma once
#include <cstdint>

void presentFrame(const uint32_t* frame);
// A frame no picture will show (hidden, its pixels not made): the display memory keeps what it
// holds, and the platform counts the frame as presented (its music moves on all the same).
void passUnseenFrame(const uint32_t* frame);
void present32(const uint32_t* frame);
void present16(const uint32_t* frame);
void present15(const uint32_t* frame);
void presentPlanar(const uint32_t* frame);
