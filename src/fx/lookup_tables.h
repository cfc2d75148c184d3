// The start-up lookup tables behind the 2D effects and the glow sprites.
#pragma once
#include <cstdint>

extern uint8_t sineTable[1024];

enum class ScreenTable : int32_t { tunnel = 0, ripple = 1 };

void fillBlendTable(uint8_t* table);
void fillScaleTable(uint8_t* table);
void buildSineTable();
// The tunnel table (angle and depth) or the ripple table, for screenWidth x screenHeight.
void buildScreenTable(uint16_t* table, ScreenTable variant);
// Fills the arena's blend, scale, tunnel and ripple tables and the sine table (start-up).
void buildLookupTables();
