// The four parts of the show's timeline.
#pragma once
#include <cstdint>

void openingPart();
void flightPart();
void interferencePart();
void finalePart();

// The time step shared by the parts: (E - previous E) x factor x 2^-16, never negative.
float timeStep(int32_t elapsed, int32_t previousElapsed, double factor);
