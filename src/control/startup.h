// Start-up and shutdown of the show.
#pragma once
#include "core/scene_format.h"

extern Scene openingScene;
extern Scene flightScene;
extern Scene finaleScene;
// The arena bytes the three scenes' records were carved into (their cursors and placements change
// as the show runs; a snapshot copies them).
extern uint8_t* sceneRecordsBegin;
extern uint8_t* sceneRecordsEnd;

// Display selection, arena, tables, clip window, textures, scenes, pre-roll, font, music.
void startUp();
// Everything of startUp except the display and the music (the inspector and tests use it).
void prepareShowData();
void selectDisplay();
[[noreturn]] void shutDown();
// Puts the show's state back to where startUp leaves it, with the display kept: the arena's
// contents, the scenes and their cursors, the font, the whole ShowState at once (parts, render
// settings, random generator, clock reading, texture slots), and the music at its first
// position with the refresh count at 0.
void restartShow();
