/*
 * Holds roundToNearestInt to the results of nearestInt, which serves as the reference, so no
 * expected integers are written out. Hand-picked doubles come first, then a repeatable
 * pseudo-random sweep that tries each value and a nearby exact half.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "core/arithmetic.h"
#include "render/wrapping_math.h"

namespace {

TEST(RoundToNearestInt, MatchesNearestInt)
{
    // The halves tell ties-to-even from ties-away, and 0.49999999999999994, the largest double
    // below 0.5, turns into 1 if 0.5 is simply added and the sum floored.
    const double cases[] = {0.0,
                            -0.0,
                            0.5,
                            1.5,
                            2.5,
                            -0.5,
                            -1.5,
                            -2.5,
                            0.49999999999999994,
                            1e-300,
                            16777216.5,
                            16777217.5,
                            -4194303.5,
                            2147483646.5,
                            2147483647.0,
                            2147483647.4999998,
                            2147483647.5,
                            2147483648.0,
                            -2147483648.0,
                            -2147483648.4999998,
                            -2147483648.5,
                            -2147483649.0,
                            1e300,
                            -1e300,
                            std::numeric_limits<double>::infinity(),
                            -std::numeric_limits<double>::infinity(),
                            std::numeric_limits<double>::quiet_NaN()};
    for (double value : cases) EXPECT_EQ(roundToNearestInt(value), nearestInt(value)) << value;

    uint64_t state = 0x9E3779B97F4A7C15ull;
    for (int i = 0; i < 200000; ++i) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        // Values of every magnitude up to past the 32-bit range, and exact halves.
        const double magnitude = std::ldexp(static_cast<double>(state >> 11), -53 + static_cast<int>(state % 33));
        // The 53 bits kept by state >> 11 scale to below 2^32. The sign comes from bit 10, just
        // under them, so it does not depend on the fraction.
        const double value = (state & 0x400) ? -magnitude : magnitude;
        // For -2.3 this gives -3 + 0.5 = -2.5, an exact tie.
        const double half = std::floor(value) + 0.5;
        ASSERT_EQ(roundToNearestInt(value), nearestInt(value)) << value;
        ASSERT_EQ(roundToNearestInt(half), nearestInt(half)) << half;
    }
}

}  // namespace
