// Keyframe tracks: Hermite splines, quaternion curves and toggles with forward-only cursors.
#pragma once
#include "core/scene_format.h"

float hermiteBlend(float p0, float t0, float p1, float t1, float s);
void quatSlerp(const float q0[4], const float q1[4], float s, float result[4]);

float sampleScalarTrack(Track<ScalarKey>* track, float time);
void sampleVec3Track(Track<Vec3Key>* track, float time, float result[3]);
void sampleRotationTrack(Track<RotationKey>* track, float time, float result[4]);
void stepToggleTrack(Track<ToggleKey>* track, float time);
