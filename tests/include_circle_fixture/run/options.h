// Outside the circle: peeled off first.
#pragma once
extern int scale;
