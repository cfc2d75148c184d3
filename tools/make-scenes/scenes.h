// The three scenes, each choreographed against the music's order positions: a position lasts
// 6.4 s, so a part that starts at SceneTime S with factor k reaches position p at
// S + k x 6.4 x (p - first position of the part).
#pragma once
#include "scene_description.h"

SceneDesign openingScene();
SceneDesign flightScene();
SceneDesign finaleScene();

// SceneTime at which a part reaches song position p, row r.
inline double partTime(double start, double unitsPerSecond, int firstPosition, double p, double row = 0)
{
    return start + unitsPerSecond * 6.4 * (p - firstPosition + row / 64.0);
}
