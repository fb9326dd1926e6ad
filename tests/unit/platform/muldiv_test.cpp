/*
 * Checks MulDiv, which computes a * b / c with rounding, from a table of small cases and one
 * product too large for 32 bits.
 */
#include "platform/muldiv.h"

#include <gtest/gtest.h>

namespace lectorn {
namespace {

TEST(MulDiv, RoundsToNearestAndGuardsZero) {
    // Halves round away from zero: 1 * 1 / 2 gives 1 and 3 * 1 / -2 gives -2, while 10 * 96 / 72 =
    // 13.33 gives 13. A zero divisor yields -1.
    struct Case {
        int a, b, c, expected;
    } cases[] = {
        {12, 96, 72, 16}, {10, 96, 72, 13}, {11, 96, 72, 15}, {1, 1, 2, 1},
        {-1, 1, 2, -1},   {3, 1, -2, -2},   {7, 0, 3, 0},     {5, 5, 0, -1},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(MulDiv(k.a, k.b, k.c), k.expected) << k.a << "*" << k.b << "/" << k.c;
    }
    // The product is formed in 64 bits.
    EXPECT_EQ(MulDiv(2000000000, 3, 4), 1500000000);
}

} // namespace
} // namespace lectorn
