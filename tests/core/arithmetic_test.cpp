#include <gtest/gtest.h>

#include <cmath>

#include "core/arithmetic.h"

TEST(Arithmetic, IntegerSquareRootIsTheFloorAroundPerfectSquares)
{
    const struct {
        int32_t value, root;
    } cases[] = {{0, 0},
                 {1, 1},
                 {2, 1},
                 {3, 1},
                 {4, 2},
                 {24, 4},
                 {25, 5},
                 {26, 5},
                 {65535, 255},
                 {65536, 256},
                 {40000, 200},
                 {39999, 199},
                 {2147395599, 46339}};  // the largest value it takes
    for (const auto& c : cases) EXPECT_EQ(integerSquareRoot(c.value), c.root) << c.value;
}

// Equal keys end where the three compare-and-swaps leave them (the filler depends on it).
TEST(Arithmetic, SortThreeOrdersEqualKeysByItsThreeSteps)
{
    struct Item {
        float key;
        int tag;
    };
    const auto byKey = [](const Item* a, const Item* b) { return a->key < b->key; };
    const struct {
        Item items[3];
        int order[3];  // tags, first to last
    } cases[] = {
        {{{3, 0}, {1, 1}, {2, 2}}, {1, 2, 0}},
        {{{2, 0}, {2, 1}, {1, 2}}, {2, 1, 0}},  // the second step moves the first 2 last
        {{{1, 0}, {1, 1}, {1, 2}}, {0, 1, 2}},
        {{{5, 0}, {4, 1}, {4, 2}}, {1, 2, 0}},
    };
    for (const auto& c : cases) {
        const Item* p[3] = {&c.items[0], &c.items[1], &c.items[2]};
        sortThree(p[0], p[1], p[2], byKey);
        for (int k = 0; k < 3; ++k) EXPECT_EQ(p[k]->tag, c.order[k]) << c.items[0].key << " " << k;
    }
}
