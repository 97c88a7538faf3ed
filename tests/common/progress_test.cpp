/*
 * Checks how a position in a range becomes percent text, and that a plain Progress takes its calls
 * without reporting a cancel.
 */
#include "common/progress.h"

#include <gtest/gtest.h>

#include <climits>

namespace talvo {
namespace {

TEST(ProgressPercent, IntegerPercentShownModulo100ExceptAtExactly100) {
    struct Case {
        int lower, upper, pos;
        const char* text;
    };
    // Fractions are cut off: 199 of 200 is 99.5 and gives 99%. The empty range 5..5 gives 0%.
    const Case cases[] = {
        {1, 101, 50, "49%"},   {0, 100, 100, "100%"}, {0, 100, 101, "1%"},
        {0, 100, 0, "0%"},     {0, 200, 199, "99%"},  {5, 5, 5, "0%"},
        {0, INT_MAX, INT_MAX, "100%"},  // no overflow on wide ranges
    };
    for (const auto& c : cases)
        EXPECT_EQ(progressPercentText(c.lower, c.upper, c.pos), c.text) << c.lower << ".." << c.upper << " @" << c.pos;
}

TEST(Progress, DefaultReportsNothingAndIsNeverCancelled) {
    Progress p;
    p.setRange(0, 10);
    p.setPos(5);
    p.stepOnce();
    p.setText("busy");
    EXPECT_FALSE(p.cancelled());
}

}  // namespace
}  // namespace talvo
