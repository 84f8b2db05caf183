/*
 * Checks the 32-bit add, subtract and multiply helpers and CheckedNarrow on both sides of their
 * limits. Results that just fit must be exact, and the next value beyond must raise an error whose
 * text the test compares. Arithmetic overflow and a value too big for a field have different
 * texts.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "error_text.h"
#include "script/checked_math.h"

namespace kinetra {
namespace {

using test::ErrorText;

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

TEST(CheckedMath, ResultsAtTheLimitsAreExact) {
    EXPECT_EQ(CheckedAdd(kMax - 1, 1), kMax);
    EXPECT_EQ(CheckedAdd(kMin + 1, -1), kMin);
    EXPECT_EQ(CheckedAdd(kMax, kMin), -1);
    EXPECT_EQ(CheckedSub(kMin + 1, 1), kMin);
    EXPECT_EQ(CheckedSub(-1, kMax), kMin);
    EXPECT_EQ(CheckedSub(0, kMax), kMin + 1);
    EXPECT_EQ(CheckedMul(kMin, 1), kMin);
    EXPECT_EQ(CheckedMul(-kMax, -1), kMax);
    // 46340 is the largest number whose square fits: 46341 squared is 2147488281, which is above
    // 2147483647 and appears in the overflow table below.
    EXPECT_EQ(CheckedMul(46340, 46340), 2147395600);
}

TEST(CheckedMath, OverflowRaisesInsteadOfWrapping) {
    // Each call is wrapped in a function so that it runs inside ErrorText, which catches the
    // error, and not while the table is being built.
    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"max + 1", [] { CheckedAdd(kMax, 1); }},
        {"min + -1", [] { CheckedAdd(kMin, -1); }},
        {"min - 1", [] { CheckedSub(kMin, 1); }},
        {"0 - min", [] { CheckedSub(0, kMin); }},
        {"max - -1", [] { CheckedSub(kMax, -1); }},
        {"min * -1", [] { CheckedMul(kMin, -1); }},
        {"46341 * 46341", [] { CheckedMul(46341, 46341); }},
        {"max * 2", [] { CheckedMul(kMax, 2); }},
    };
    for (const auto& [what, action] : cases) {
        SCOPED_TRACE(what);
        EXPECT_EQ(ErrorText(action), "Integerüberlauf");
    }
}

TEST(CheckedNarrow, KeepsValuesThatFitTheField) {
    EXPECT_EQ(CheckedNarrow<std::uint8_t>(0), 0);
    EXPECT_EQ(CheckedNarrow<std::uint8_t>(255), 255);
    EXPECT_EQ(CheckedNarrow<std::int8_t>(-128), -128);
    EXPECT_EQ(CheckedNarrow<std::uint16_t>(65535), 65535);
    EXPECT_EQ(CheckedNarrow<std::int16_t>(-32768), -32768);
    EXPECT_EQ(CheckedNarrow<std::int32_t>(kMin), kMin);
}

TEST(CheckedNarrow, ValueOutsideTheFieldRaisesARangeError) {
    // The last case forms its sum in 64 bits, because kMax + 1 would already overflow as a 32-bit
    // addition before CheckedNarrow saw it.
    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"uint8 256", [] { CheckedNarrow<std::uint8_t>(256); }},
        {"uint8 -1", [] { CheckedNarrow<std::uint8_t>(-1); }},
        {"int8 128", [] { CheckedNarrow<std::int8_t>(128); }},
        {"int8 -129", [] { CheckedNarrow<std::int8_t>(-129); }},
        {"uint16 65536", [] { CheckedNarrow<std::uint16_t>(65536); }},
        {"int16 32768", [] { CheckedNarrow<std::int16_t>(32768); }},
        {"int32 max + 1", [] { CheckedNarrow<std::int32_t>(std::int64_t{kMax} + 1); }},
    };
    for (const auto& [what, action] : cases) {
        SCOPED_TRACE(what);
        EXPECT_EQ(ErrorText(action), "Fehler bei Bereichsprüfung");
    }
}

}  // namespace
}  // namespace kinetra
