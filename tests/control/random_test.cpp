/*
 * Checks the random generator against fixed results and a range; each test restarts it first,
 * because its state carries over from call to call.
 */
#include <gtest/gtest.h>

#include "control/random.h"

TEST(NextRandom, FirstResultsFromTheInitialState)
{
    resetRandom();
    const uint32_t expected[10] = {30450, 9396, 11541, 24276, 19035, 18976, 13412, 18106, 9676, 18335};
    for (uint32_t value : expected) EXPECT_EQ(nextRandom(), value);
}

TEST(NextRandom, JitterOfFourFromTheInitialState)
{
    resetRandom();
    // These equal the first four results above scaled from 32768 down to 8 and truncated: 30450 x
    // 8 / 32768 = 7.43 gives 7.
    const int32_t expected[4] = {7, 2, 2, 5};
    for (int32_t value : expected) EXPECT_EQ(jitter(4), value);
}

TEST(NextRandom, ResultsStayWithinFifteenBits)
{
    resetRandom();
    uint32_t largest = 0;
    for (int i = 0; i < 100000; ++i) largest = std::max(largest, nextRandom());
    EXPECT_LE(largest, 0x7FFFu);
    EXPECT_GT(largest, 0x7F00u);
}
