// The 320 x 240 still picture the interference part flashes towards: an ink drawing on paper
// with the show's title.
#pragma once
#include "picture.h"
#include "type_face.h"

constexpr int backgroundWidth = 320;
constexpr int backgroundHeight = 240;

// titleFace draws the title; returns false if one of its letters is missing.
// grid > 1 draws the same picture on a grid that many times finer (the master of a finer show).
// fineWidth > 320 x grid draws it wider, the 320 x 240 picture's middle with more sheet at the
// sides (the master of a wider show); 0 for the picture's own width.
bool drawBackground(TypeFace* titleFace, ColourImage* picture, int grid = 1, int fineWidth = 0);
