#include <gtest/gtest.h>

#include "generators/lcg_random.h"

namespace talvo {
namespace {

// The first values from seeds 0 and 1, worked out from state * 214013 + 2531011 by hand for
// the first and known for this generator after that.
TEST(LcgRandomTest, GivesTheSameSequenceForASeed) {
    LcgRandom one(1);
    for (int expected : {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358}) EXPECT_EQ(one.next(), expected);
    LcgRandom zero(0);
    EXPECT_EQ(zero.next(), 38);  // 2531011 >> 16
    zero.seed(1);
    EXPECT_EQ(zero.next(), 41);
}

TEST(LcgRandomTest, UnitRunsFromZeroToOne) {
    LcgRandom r(12345);
    double lo = 1, hi = 0;
    for (int i = 0; i < 200000; ++i) {
        const double u = r.unit();
        lo = std::min(lo, u);
        hi = std::max(hi, u);
    }
    EXPECT_GE(lo, 0.0);
    EXPECT_LE(hi, 1.0);
    EXPECT_LT(lo, 0.001);
    EXPECT_GT(hi, 0.999);
}

}  // namespace
}  // namespace talvo
