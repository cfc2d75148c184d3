// Camera sampling, the camera basis and the placement matrices of objects and lights.
// Every named intermediate below is a float variable; sums and products are formed in double.
#include "scene/camera.h"

#include <cmath>

#include "scene/tracks.h"

void sampleCamera(SceneCamera* camera, float time)
{
    sampleVec3Track(&camera->positionTrack, time, camera->position);
    camera->spare = sampleScalarTrack(&camera->spareTrack, time);
    camera->fov = sampleScalarTrack(&camera->fovTrack, time);
    sampleVec3Track(&camera->targetTrack, time, camera->target);
}

namespace {

// 1 / |v| of a vector given in double, through the float length the basis keeps.
float inverseLength(double squaredLength)
{
    const float length = static_cast<float>(std::sqrt(squaredLength));
    return static_cast<float>(1.0 / length);
}

}  // namespace

void computeCameraBasis(const SceneCamera* camera)
{
    float e[3];
    for (int c = 0; c < 3; ++c) e[c] = static_cast<float>((double)camera->target[c] - camera->position[c]);

    const float k = inverseLength((double)e[0] * e[0] + (double)e[1] * e[1] + (double)e[2] * e[2]);
    float forward[3];
    for (int c = 0; c < 3; ++c) forward[c] = static_cast<float>((double)e[c] * k);

    // The horizontal axis lies in the world x-y plane, so the camera never rolls.
    float r[3] = {forward[1], -forward[0], 0.0f};
    const float k2 = inverseLength((double)r[0] * r[0] + (double)r[1] * r[1]);
    for (int c = 0; c < 3; ++c) r[c] = static_cast<float>((double)r[c] * k2);

    float u[3] = {
        static_cast<float>((double)forward[1] * r[2] - (double)forward[2] * r[1]),
        static_cast<float>((double)forward[2] * r[0] - (double)forward[0] * r[2]),
        static_cast<float>((double)forward[0] * r[1] - (double)forward[1] * r[0]),
    };
    const float k3 = inverseLength((double)u[0] * u[0] + (double)u[1] * u[1] + (double)u[2] * u[2]);
    for (int c = 0; c < 3; ++c) u[c] = static_cast<float>((double)u[c] * k3);

    // tan(pi/2 - fov) with pi/2 as a float constant: cot(fov) up to that rounding.
    const float halfPi = 1.57079632679489661923f;
    const float aspect = 4.0f / 3.0f;
    const float t = static_cast<float>(std::tan((double)halfPi - camera->fov));
    // T x A is a product inside the expression, not a stored value: it stays in double.
    const double verticalScale = (double)t * aspect;
    for (int c = 0; c < 3; ++c) {
        cameraBasis.right[c] = static_cast<float>((double)r[c] * t);
        cameraBasis.down[c] = static_cast<float>((double)u[c] * verticalScale);
        cameraBasis.forward[c] = forward[c];
    }
}

void buildPlacement(PlacementMatrix* matrix, const float position[3], const float rotation[4], const float scale[3])
{
    const double w = rotation[0], x = rotation[1], y = rotation[2], z = rotation[3];
    // Only these four partial products are kept as floats; the other five stay in double.
    const float yy2 = static_cast<float>(2.0 * y * y);
    const float zz2 = static_cast<float>(2.0 * z * z);
    const float xy2 = static_cast<float>(2.0 * x * y);
    const float xz2 = static_cast<float>(2.0 * x * z);
    const double xx2 = 2.0 * x * x;
    const double yz2 = 2.0 * y * z;
    const double wx2 = 2.0 * w * x;
    const double wy2 = 2.0 * w * y;
    const double wz2 = 2.0 * w * z;
    const double sx = scale[0], sy = scale[1], sz = scale[2];

    // The transpose of the usual rotation matrix of q, column j scaled by the j-th factor.
    float* m = matrix->m;
    m[0] = static_cast<float>((1.0 - yy2 - zz2) * sx);
    m[1] = static_cast<float>((xy2 + wz2) * sy);
    m[2] = static_cast<float>((xz2 - wy2) * sz);
    m[3] = position[0];
    m[4] = static_cast<float>((xy2 - wz2) * sx);
    m[5] = static_cast<float>((1.0 - xx2 - zz2) * sy);
    m[6] = static_cast<float>((yz2 + wx2) * sz);
    m[7] = position[1];
    m[8] = static_cast<float>((xz2 + wy2) * sx);
    m[9] = static_cast<float>((yz2 - wx2) * sy);
    m[10] = static_cast<float>((1.0 - xx2 - yy2) * sz);
    m[11] = position[2];
}

void setPlacementTranslation(PlacementMatrix* matrix, const float position[3])
{
    matrix->m[3] = position[0];
    matrix->m[7] = position[1];
    matrix->m[11] = position[2];
}
