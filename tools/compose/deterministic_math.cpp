/*
 * Each argument is reduced to a short range where a fixed number of Taylor terms suffices, and the
 * reduction is undone at the end; pow2 and tanh rest on exp.
 */
#include "deterministic_math.h"

#include <cmath>

namespace det {

double sinTurns(double turns)
{
    double t = turns - std::floor(turns);
    double sign = 1.0;
    if (t >= 0.5) {
        sign = -1.0;
        t -= 0.5;
    }
    // sin(π - x) = sin(x) folds the second quarter turn onto the first: 0.4 turns becomes 0.1.
    if (t > 0.25) t = 0.5 - t;
    // Taylor series on [0, π/2]; the x^21 term is below 1e-17.
    double x = 2.0 * pi * t;
    double x2 = x * x;
    double term = x;
    double sum = x;
    for (int n = 2; n <= 20; n += 2) {
        term = -term * x2 / (double)(n * (n + 1));
        sum += term;
    }
    return sign * sum;
}

double exp(double x)
{
    if (x < -700.0) return 0.0;
    if (x > 700.0) x = 700.0;
    double k = std::floor(x / ln2 + 0.5);
    double r = x - k * ln2;  // |r| <= ln2 / 2
    double term = 1.0;
    double sum = 1.0;
    for (int n = 1; n <= 20; ++n) {
        term = term * r / (double)n;
        sum += term;
    }
    // The clamp at 700 limits k to 1010, within the exponent range of a double.
    return std::ldexp(sum, (int)k);
}

double pow2(double x) { return exp(x * ln2); }

double tanh(double x)
{
    if (x > 20.0) return 1.0;
    if (x < -20.0) return -1.0;
    double e = exp(2.0 * x);
    return (e - 1.0) / (e + 1.0);
}

double Noise::next()
{
    // A state of zero would stay zero for good, so seeds must be nonzero.
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return (double)(int32_t)state / 2147483648.0;
}

}  // namespace det
