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

// The same seed gives the same draws with every compiler and C++ library. The expected values
// were worked out apart from this code: the first outputs of mt19937_64 for each seed, from a
// separate transcription of Matsumoto and Nishimura's reference generator (checked against
// the standard's value for the 10000th output of the default seed, 9981545732273789042),
// each taken mod n. None of these outputs lies in the rejected top part of the 64-bit
// range, so the remainder is the draw. For seed 1 the first outputs are 2469588189546311528,
// 2516265689700432462, 8323445853463659930: mod 6 that is 2, 0, 0.
TEST(Random, ASeedGivesTheSameDrawsEverywhere) {
    struct Case {
        std::uint64_t seed;
        std::int32_t n;
        std::vector<std::int32_t> draws;
    };
    const Case cases[] = {
        {1, 6, {2, 0, 0, 0, 0, 3, 2, 3}},
        {1, 12, {8, 6, 6, 6, 0, 9}},
        {7, 1000, {15, 250, 878, 46, 421}},
        {12345,
         std::numeric_limits<std::int32_t>::max(),
         {423447283, 1845891338, 1347150497, 1850961480}},
        {0, 2, {0, 1, 1, 0, 0, 0, 1, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "seed " << c.seed << ", n " << c.n);
        Randomize(c.seed);
        EXPECT_EQ(Draws(c.n, static_cast<int>(c.draws.size())), c.draws);
    }
}

// An empty range takes nothing from the generator, a range of one takes a draw like any other.
TEST(Random, OnlyRangesOfOneOrMoreUseADraw) {
    Randomize(1);
    EXPECT_EQ(Random(0), 0);
    EXPECT_EQ(Random(-5), 0);
    EXPECT_EQ(Random(6), 2);  // still the seed's first draw
    EXPECT_EQ(Random(1), 0);  // the second
    EXPECT_EQ(Random(6), 0);  // the third: 8323445853463659930 mod 6
    EXPECT_EQ(Random(6), 0);
    EXPECT_EQ(Random(6), 0);
    EXPECT_EQ(Random(6), 3);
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
