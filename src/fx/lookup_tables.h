// The start-up lookup tables behind the 2D effects and the glow sprites.
#pragma once
#include <cstdint>

extern uint8_t sineTable[1024];

void fillBlendTable(uint8_t* table);
void fillScaleTable(uint8_t* table);
void buildSineTable();
// variant 0 builds the tunnel table, 1 the ripple table, for screenWidth x screenHeight.
void buildScreenTable(uint16_t* table, int32_t variant);
