#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <set>
#include <vector>

#include "script/random_source.h"

namespace kinetra {
namespace {

std::vector<std::int32_t> Draws(std::int32_t n, int count) {
    std::vector<std::int32_t> values;
    for (int i = 0; i < count; ++i)
        values.push_back(Random(n));
    return values;
}

TEST(Random, EmptyRangeGivesZero) {
    Randomize(7);
    for (std::int32_t n : {1, 0, -1, std::numeric_limits<std::int32_t>::min()}) {
        SCOPED_TRACE(n);
        for (std::int32_t value : Draws(n, 20))
            EXPECT_EQ(value, 0);
    }
}

TEST(Random, DrawsStayInRangeAndReachEveryValue) {
    Randomize(12345);
    const std::vector<std::int32_t> values = Draws(6, 600);
    for (std::int32_t value : values) {
        EXPECT_GE(value, 0);
        EXPECT_LT(value, 6);
    }
    EXPECT_EQ(std::set<std::int32_t>(values.begin(), values.end()).size(), 6u);

    for (std::int32_t value : Draws(std::numeric_limits<std::int32_t>::max(), 100)) {
        EXPECT_GE(value, 0);
        EXPECT_LT(value, std::numeric_limits<std::int32_t>::max());
    }
}

TEST(Random, SameSeedRepeatsTheSequence) {
    Randomize(99);
    const std::vector<std::int32_t> first = Draws(1000, 50);
    Randomize(99);
    EXPECT_EQ(Draws(1000, 50), first);
    Randomize(100);
    EXPECT_NE(Draws(1000, 50), first);
}

}  // namespace
}  // namespace kinetra
