/*
 * Quaternion, angle and easing arithmetic whose trigonometry rests on two Taylor series. Sine
 * reduces its angle and picks a series, cosine shifts into sine, and arcCosine searches cosine;
 * the rotation helpers build on these.
 */
#include "vector_math.h"

// Hamilton product, so order matters: passed to rotateByPlacement, the result turns by a first,
// then by b.
Quat multiply(Quat a, Quat b)
{
    return {a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z, a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x, a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w};
}

// Taylor series after reduction to [-pi/4, pi/4]; error far below what a float can hold.
static double sineSeries(double x)
{
    double x2 = x * x, term = x, sum = x;
    for (int n = 1; n < 12; ++n) {
        term = -term * x2 / ((2.0 * n) * (2.0 * n + 1.0));
        sum += term;
    }
    return sum;
}

static double cosineSeries(double x)
{
    double x2 = x * x, term = 1.0, sum = 1.0;
    for (int n = 1; n < 12; ++n) {
        term = -term * x2 / ((2.0 * n - 1.0) * (2.0 * n));
        sum += term;
    }
    return sum;
}

double sine(double a)
{
    double quarter = pi / 2;
    double k = std::floor(a / quarter + 0.5);
    double r = a - k * quarter;
    // The mask also wraps negative quarters: for -pi/2, k is -1 and q is 3, giving -cos(0) = -1.
    long q = static_cast<long>(k) & 3;
    switch (q) {
        case 0: return sineSeries(r);
        case 1: return cosineSeries(r);
        case 2: return -sineSeries(r);
        default: return -cosineSeries(r);
    }
}

double cosine(double a) { return sine(a + pi / 2); }

double arcCosine(double c)
{
    if (c >= 1) return 0;
    if (c <= -1) return pi;
    // Cosine falls steadily over [0, pi], so bisection keeps the answer between lo and hi.
    double lo = 0, hi = pi;
    for (int i = 0; i < 80; ++i) {
        double mid = (lo + hi) / 2;
        if (cosine(mid) > c)
            lo = mid;
        else
            hi = mid;
    }
    return (lo + hi) / 2;
}

Quat axisAngle(Vec3 axis, double angle)
{
    Vec3 n = normalised(axis);
    double s = sine(angle / 2);
    return {cosine(angle / 2), n.x * s, n.y * s, n.z * s};
}

// Uses the transpose of the usual matrix for a unit q: a quarter turn about +z takes +x to -y.
Vec3 rotateByPlacement(Quat q, Vec3 p)
{
    double w = q.w, x = q.x, y = q.y, z = q.z;
    Vec3 r0 = {1 - 2 * y * y - 2 * z * z, 2 * x * y + 2 * w * z, 2 * x * z - 2 * w * y};
    Vec3 r1 = {2 * x * y - 2 * w * z, 1 - 2 * x * x - 2 * z * z, 2 * y * z + 2 * w * x};
    Vec3 r2 = {2 * x * z + 2 * w * y, 2 * y * z - 2 * w * x, 1 - 2 * x * x - 2 * y * y};
    return {dot(r0, p), dot(r1, p), dot(r2, p)};
}

double smoothStep(double a, double b, double t)
{
    if (t <= a) return 0;
    if (t >= b) return 1;
    double s = (t - a) / (b - a);
    return s * s * (3 - 2 * s);
}

// Area under smoothStep up to t. Both branches meet at b: with a = 0, b = 2, each gives 1. If a
// equals b, the early returns avoid dividing by zero.
double smoothStepIntegral(double a, double b, double t)
{
    if (t <= a) return 0;
    if (t >= b) return t - (a + b) / 2;
    double s = (t - a) / (b - a);
    return (b - a) * (s * s * s - s * s * s * s / 2);
}

double angleOf(double x, double y)
{
    double r = std::sqrt(x * x + y * y);
    if (r == 0) return 0;
    double a = arcCosine(x / r);
    return y < 0 ? -a : a;
}

// Ignores d.z; a vertical or zero d gives angle 0.
Quat headingTowards(Vec3 d)
{
    // Turning +y by psi about z gives (-sin psi, cos psi).
    return axisAngle({0, 0, 1}, angleOf(d.y, -d.x));
}
