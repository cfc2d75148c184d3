// The four parts of the show's timeline.
#pragma once
#include <cstdint>

// The order position at which the show ends (the finale stops there if its fade has not ended
// it), and so the number of order positions a module needs to reach the end.
constexpr int32_t showEndPosition = 28;
constexpr int32_t showOrderCount = showEndPosition + 1;

void openingPart();
void flightPart();
void interferencePart();
void finalePart();

// The time step shared by the parts: (E - previous E) x factor x 2^-16, never negative.
float timeStep(int32_t elapsed, int32_t previousElapsed, double factor);
