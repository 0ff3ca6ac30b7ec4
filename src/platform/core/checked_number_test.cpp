/*
 * Checks number conversion at the edges where a plain cast would be undefined or would wrap: the
 * limits of 32-bit and 64-bit integers, fractions, infinities and NaN, the caller's own bounds,
 * and the range of float. Sources are both floating and integer values, because the two take
 * different branches of CheckedNumber.
 */
#include "platform/core/checked_number.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

namespace {

using engine::CheckedNumber;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(CheckedNumberTest, IntegersTakeWholeFiniteNumbersInRangeOnly) {
    struct Case {
        double value;
        std::optional<int> expected;
    } cases[] = {
        {0.0, 0},
        {-0.0, 0},
        {42.0, 42},
        {2147483647.0, INT_MAX},
        {-2147483648.0, INT_MIN},
        {2147483648.0, std::nullopt},
        {-2147483649.0, std::nullopt},
        {1e300, std::nullopt},
        {-1e300, std::nullopt},
        {2.5, std::nullopt},
        {kInf, std::nullopt},
        {-kInf, std::nullopt},
        {kNaN, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(CheckedNumber<int>(c.value), c.expected) << c.value;
}

// 2^63 and 2^64 are exact as doubles but lie one past the largest value of their types, so they
// must be refused. 9223372036854774784 is 2^63 - 1024, the largest double below 2^63.
TEST(CheckedNumberTest, SixtyFourBitEdgesAreExact) {
    EXPECT_EQ(CheckedNumber<int64_t>(-9223372036854775808.0), INT64_MIN);
    EXPECT_EQ(CheckedNumber<int64_t>(9223372036854775808.0), std::nullopt);
    EXPECT_EQ(CheckedNumber<int64_t>(9223372036854774784.0), 9223372036854774784LL);
    EXPECT_EQ(CheckedNumber<uint64_t>(18446744073709551616.0), std::nullopt);
    EXPECT_EQ(CheckedNumber<uint64_t>(-1.0), std::nullopt);
    // From here on the sources are integers, compared by value: -1 must not wrap to a large
    // unsigned number.
    EXPECT_EQ(CheckedNumber<uint64_t>(INT64_MAX), static_cast<uint64_t>(INT64_MAX));
    EXPECT_EQ(CheckedNumber<int>(UINT64_MAX), std::nullopt);
    EXPECT_EQ(CheckedNumber<unsigned>(-1), std::nullopt);
    EXPECT_EQ(CheckedNumber<int64_t>(UINT64_MAX), std::nullopt);
}

TEST(CheckedNumberTest, BoundsOfTheFieldAreKept) {
    EXPECT_EQ(CheckedNumber<int>(1.0, 1, 64), 1);
    EXPECT_EQ(CheckedNumber<int>(64.0, 1, 64), 64);
    EXPECT_EQ(CheckedNumber<int>(0.0, 1, 64), std::nullopt);
    EXPECT_EQ(CheckedNumber<int>(65.0, 1, 64), std::nullopt);
    // An integer source has to meet the caller's bounds as well as the type's.
    EXPECT_EQ(CheckedNumber<int>(int64_t{65}, 1, 64), std::nullopt);
    EXPECT_EQ(CheckedNumber<double>(0.5, 0.0, 1.0), 0.5);
    EXPECT_EQ(CheckedNumber<double>(1.5, 0.0, 1.0), std::nullopt);
}

TEST(CheckedNumberTest, FloatsTakeFiniteNumbersWithinTheirRange) {
    EXPECT_EQ(CheckedNumber<float>(0.25), 0.25f);
    // FLT_MAX is exact as a double, so this shows that the upper bound is inclusive.
    EXPECT_EQ(CheckedNumber<float>(static_cast<double>(FLT_MAX)), FLT_MAX);
    EXPECT_EQ(CheckedNumber<float>(1e300), std::nullopt);
    EXPECT_EQ(CheckedNumber<float>(-1e39), std::nullopt);
    EXPECT_EQ(CheckedNumber<float>(kNaN), std::nullopt);
    EXPECT_EQ(CheckedNumber<double>(kInf), std::nullopt);
    EXPECT_EQ(CheckedNumber<double>(1e308), 1e308);
    // A power of two, which a float holds exactly.
    EXPECT_EQ(CheckedNumber<float>(int64_t{1} << 40), static_cast<float>(int64_t{1} << 40));
}

}  // namespace
