/*
 * Pins how numbers turn into text and back, down to the last digit. Tables fix the output of the
 * general and fixed forms and the rounding rule, and list which texts the parsers take or refuse.
 * The later tests join the two directions: a value is formatted, parsed and formatted again, and
 * the two texts must agree, first over a table, then over a sweep of float bit patterns and a
 * range of short decimals.
 */
#include "platform/base/TextFormat.h"

#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

struct GeneralCase {
    float value;
    const char* text;
};

TEST(TextFormatTest, GeneralFormKeepsSevenDigitsAndNoTrailingZeros)
{
    const float inf = std::numeric_limits<float>::infinity();
    // Plain notation covers 0.0001 up to 9999999; beyond either end an exponent of at least two
    // digits appears. 12345678 has eight digits, so it is rounded to seven and becomes
    // 1.234568E+07. Negative zero loses its sign.
    const std::vector<GeneralCase> cases = {
        {0.1f, "0.1"},
        {0.25f, "0.25"},
        {0.5f, "0.5"},
        {1.0f, "1"},
        {100.0f, "100"},
        {1234567.0f, "1234567"},
        {9999999.0f, "9999999"},
        {12345678.0f, "1.234568E+07"},
        {1.0e8f, "1E+08"},
        {0.0001f, "0.0001"},
        {0.00001f, "1E-05"},
        {0.000012f, "1.2E-05"},
        {-3.5f, "-3.5"},
        {1.0f / 3.0f, "0.3333333"},
        {2.0f / 3.0f, "0.6666667"},
        {123.456f, "123.456"},
        {std::numeric_limits<float>::max(), "3.402823E+38"},
        {std::numeric_limits<float>::denorm_min(), "1.401298E-45"},
        {0.0f, "0"},
        {-0.0f, "0"},
        {std::numeric_limits<float>::quiet_NaN(), "NaN"},
        {inf, "Infinity"},
        {-inf, "-Infinity"},
    };
    // Failure messages print the value as a double, so they do not depend on the function under
    // test.
    for (const auto& c : cases)
        EXPECT_EQ(formatGeneral(c.value), c.text) << "for " << double(c.value);
}

struct FixedCase {
    float value;
    int decimals;
    const char* text;
};

TEST(TextFormatTest, FixedFormRoundsHalvesAwayFromZeroOnTheExactValue)
{
    // 0.125 is exactly a half at two decimals and goes to 0.13, away from zero. A result that
    // rounds to zero drops its minus sign, as -0.001 does, and a negative count of decimals acts
    // like 0.
    const std::vector<FixedCase> cases = {
        {0.5f, 0, "1"},
        {1.5f, 0, "2"},
        {2.5f, 0, "3"},
        {-2.5f, 0, "-3"},
        {99.5f, 0, "100"},
        {0.125f, 2, "0.13"},
        {0.375f, 2, "0.38"},
        {-0.125f, 2, "-0.13"},
        // Below the half once the float's exact value is seen: 0.3499999940...
        {0.35f, 1, "0.3"},
        {1.005f, 2, "1.00"},
        // Above it: 0.1500000059...
        {0.15f, 1, "0.2"},
        {123.456f, 0, "123"},
        {1.0f, 3, "1.000"},
        {9.96f, 1, "10.0"},
        {1.0e10f, 1, "10000000000.0"},
        {0.0f, 2, "0.00"},
        {-0.0f, 1, "0.0"},
        {-0.001f, 2, "0.00"},
        {-0.4f, 0, "0"},
        {2.5f, -1, "3"},
        {std::numeric_limits<float>::quiet_NaN(), 2, "NaN"},
        {-std::numeric_limits<float>::infinity(), 2, "-Infinity"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatFixed(c.value, c.decimals), c.text) << "for " << double(c.value) << " F" << c.decimals;
}

TEST(TextFormatTest, FixedFormShowsTinyValuesWithManyDecimalsExactly)
{
    // The smallest float is 2^-149, which needs exactly 149 decimals; asking for 160 must add 11
    // zeros and no invented digits.
    const std::string text = formatFixed(std::numeric_limits<float>::denorm_min(), 160);
    EXPECT_EQ(text.substr(0, 2), "0.");
    EXPECT_EQ(text.size(), 2u + 160u);
    // 2^-149 = 1.4012984...E-45, whose expansion ends "...8203125" at the 149th decimal.
    EXPECT_EQ(text.substr(2, 49), std::string(44, '0') + "14012");
    // The offset 142 skips the decimals before the last seven, so this reads decimals 143 to 149.
    EXPECT_EQ(text.substr(2 + 142, 7), "8203125");
    EXPECT_EQ(text.substr(2 + 149), std::string(11, '0'));
}

struct RoundCase {
    double value;
    int rounded;
};

TEST(TextFormatTest, RoundHalfToEvenPicksTheEvenNeighbourOfAHalf)
{
    // 0.49999999999999994 is the largest double below a half; adding 0.5 and rounding down would
    // wrongly give 1. Values beyond the int range stop at its ends, and NaN gives 0.
    const std::vector<RoundCase> cases = {
        {0.0, 0},
        {0.5, 0},
        {1.5, 2},
        {2.5, 2},
        {3.5, 4},
        {99.5, 100},
        {100.5, 100},
        {-0.5, 0},
        {-1.5, -2},
        {-2.5, -2},
        {0.49999999999999994, 0},
        {2.5000001, 3},
        {7.3, 7},
        {-7.7, -8},
        {1.0e12, INT_MAX},
        {-1.0e12, INT_MIN},
        {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(roundHalfToEven(c.value), c.rounded) << "for " << c.value;
}

TEST(TextFormatTest, WholeNumbersFormatAndParseBack)
{
    for (int v : {0, 7, -12, 30, INT_MAX, INT_MIN}) {
        // 1 is not in the list, so a parse that reports success without storing anything fails the
        // comparison.
        int back = 1;
        ASSERT_TRUE(parseInt(formatWhole(v), back)) << v;
        EXPECT_EQ(back, v);
    }
    EXPECT_EQ(formatWhole(-12), "-12");
}

TEST(TextFormatTest, ParseIntRejectsAnythingButAWholeNumber)
{
    // The two long numbers lie one step outside the int range on either side, so overflow is a
    // refusal and not a clamp.
    for (const char* text : {"", "-", "+1", " 1", "1 ", "1.0", "1e3", "12a", "2147483648", "-2147483649", "abc"}) {
        // The 99 shows that a failed parse leaves the caller's variable alone, so a default put
        // there beforehand survives.
        int out = 99;
        EXPECT_FALSE(parseInt(text, out)) << '"' << text << '"';
        EXPECT_EQ(out, 99) << "changed by a failed parse of \"" << text << '"';
    }
}

struct ParseCase {
    const char* text;
    float value;
};

TEST(TextFormatTest, ParseFloatReadsPlainAndExponentForms)
{
    const float inf = std::numeric_limits<float>::infinity();
    // The exponent letter may be in either case and the leading zero may be missing.
    // "1.234568E+07" gives 12345680, since the lost eighth digit cannot come back.
    const std::vector<ParseCase> cases = {
        {"0.25", 0.25f},     {"-3.5", -3.5f},       {"1", 1.0f},           {"0", 0.0f},
        {"1E-05", 1.0e-5f},  {"1e-05", 1.0e-5f},    {"1.234568E+07", 12345680.0f},
        {".5", 0.5f},        {"0.1", 0.1f},         {"Infinity", inf},     {"-Infinity", -inf},
    };
    for (const auto& c : cases) {
        float out = 0.0f;
        ASSERT_TRUE(parseFloat(c.text, out)) << c.text;
        EXPECT_EQ(out, c.value) << c.text;
    }
    float nan = 0.0f;
    ASSERT_TRUE(parseFloat("NaN", nan));
    // NaN is unequal even to itself, which is why it cannot sit in the table above.
    EXPECT_TRUE(std::isnan(nan));
}

TEST(TextFormatTest, ParseFloatRejectsSpacesGarbageAndOtherWords)
{
    // Words count only in the formatter's spelling, so "inf" and "nan" fail where "Infinity" and
    // "NaN" pass. "1E+39" is well formed but exceeds the largest float.
    for (const char* text : {"", " 1", "1 ", "+1", "1x", "1,5", "-", ".", "E5", "abc", "inf", "nan", "infinity",
                             "0x10", "1E+39", "--1"}) {
        float out = 42.0f;
        EXPECT_FALSE(parseFloat(text, out)) << '"' << text << '"';
        EXPECT_EQ(out, 42.0f) << "changed by a failed parse of \"" << text << '"';
    }
}

// Seven digits do not pin every float, so the round trip promises that the
// text reads back to a float that prints the same text, off by at most half a
// unit of the seventh digit plus the float's own spacing.
void expectGeneralRoundTrip(float v)
{
    const std::string text = formatGeneral(v);
    float back = 0.0f;
    // A fatal check returns only from this helper, so the loops that call it go on to their next
    // value.
    ASSERT_TRUE(parseFloat(text, back)) << text;
    EXPECT_EQ(formatGeneral(back), text) << "for " << double(v);
    // The target 2 * v points away from zero for either sign, so this is the gap to the next
    // larger magnitude. For zero it is 0, and the value must then come back exactly.
    const double spacing = std::fabs(double(std::nextafter(v, 2.0f * v)) - double(v));
    // 12345678 prints as 1.234568E+07 and returns as 12345680, off by 2. The limit there is about
    // 6.2 plus a spacing of 1.
    EXPECT_LE(std::fabs(double(back) - double(v)), 5.0e-7 * std::fabs(double(v)) + spacing) << text;
}

TEST(TextFormatTest, GeneralFormReadsBackOverATable)
{
    for (float v : {0.1f, 0.25f, 1.0f, 100.0f, 1234567.0f, 12345678.0f, 0.000012f, -3.5f, 1.0f / 3.0f, 0.95f, 1.05f,
                    -0.0001f, 3.0e38f, 1.0e-38f, std::numeric_limits<float>::denorm_min()})
        expectGeneralRoundTrip(v);
}

TEST(TextFormatTest, GeneralFormReadsBackOverASweepOfBitPatterns)
{
    // Every 4099th finite float of each sign: all exponents, varied mantissas.
    constexpr std::uint32_t step = 4099;
    // This is the bit pattern of positive infinity; the patterns below it are the finite floats
    // from zero upwards, in rising order.
    constexpr std::uint32_t firstNonFinite = 0x7F800000u;
    // Each exponent covers 2^23 patterns, so a step of 4099 visits about 2046 floats in each, or
    // some 520000 for each sign.
    for (std::uint32_t bits = 0; bits < firstNonFinite; bits += step) {
        expectGeneralRoundTrip(std::bit_cast<float>(bits));
        expectGeneralRoundTrip(-std::bit_cast<float>(bits));
    }
}

TEST(TextFormatTest, SixDigitDecimalsSurviveParseAndFormatUnchanged)
{
    // A stored setting such as "0.25" must come back as the same text.
    for (int digits = 0; digits <= 999999; digits += 7) {
        for (int scale : {1, 1000, 1000000}) {
            // The same digits are tried as a whole number, as thousandths and as millionths: 7
            // becomes 7, 0.007 and 7E-06. Dividing as double leaves the narrowing to float as the
            // last rounding before the text is made.
            const std::string text = formatGeneral(float(double(digits) / scale));
            float back = 0.0f;
            ASSERT_TRUE(parseFloat(text, back)) << text;
            EXPECT_EQ(formatGeneral(back), text);
        }
    }
}

} // namespace
