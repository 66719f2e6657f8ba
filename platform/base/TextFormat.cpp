/*
 * Converts numbers to text and back through to_chars and from_chars, which ignore the locale.
 * formatGeneral() lets the library round to a number of significant digits, while formatFixed()
 * takes the exact decimal digits and rounds them itself. The parsers require the complete text to
 * be consumed and write to out only on success.
 */
#include "platform/base/TextFormat.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <system_error>

namespace {

// Seven digits do not identify every float, so the text may parse back to a neighbouring value.
constexpr int generalSignificantDigits = 7;
// Every float is a dyadic fraction whose exact decimal expansion ends within
// 149 decimals (the smallest subnormal is 2^-149).
constexpr int exactFloatDecimals = 149;
constexpr int floatTextCapacity = 64;
// The largest float has 39 digits before the point, so the whole part fits.
constexpr int exactFloatTextCapacity = 40 + 1 + exactFloatDecimals;

constexpr std::string_view nanText = "NaN";
constexpr std::string_view infinityText = "Infinity";
constexpr std::string_view negativeInfinityText = "-Infinity";

std::string nonFiniteText(float v)
{
    if (std::isnan(v))
        return std::string(nanText);
    return std::string(v < 0 ? negativeInfinityText : infinityText);
}

// The exact decimal value of |v|, digits only, split at the point.
struct ExactDigits {
    std::string whole;
    std::string fraction;
};

ExactDigits exactDigitsOf(float magnitude)
{
    char buffer[exactFloatTextCapacity];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::fixed,
                                   exactFloatDecimals);
    std::string_view text(buffer, ec == std::errc() ? std::size_t(end - buffer) : 0);
    auto point = text.find('.');
    return {std::string(text.substr(0, point)), std::string(text.substr(point + 1))};
}

// Adds one unit in the last place of a string of decimal digits.
void incrementDigits(std::string& digits)
{
    // Carries leftwards through nines: "199" becomes "200", and "99" turns to "00" before the
    // leading 1 makes it "100".
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return;
        }
        *it = '0';
    }
    digits.insert(digits.begin(), '1');
}

bool allZeros(std::string_view digits)
{
    return std::all_of(digits.begin(), digits.end(), [](char c) { return c == '0'; });
}

bool startsLikeNumber(std::string_view text)
{
    if (!text.empty() && text.front() == '-')
        text.remove_prefix(1);
    return !text.empty() && (std::isdigit(static_cast<unsigned char>(text.front())) || text.front() == '.');
}

} // namespace

std::string formatGeneral(float v)
{
    if (!std::isfinite(v))
        return nonFiniteText(v);
    if (v == 0.0f)
        return "0"; // negative zero too
    char buffer[floatTextCapacity];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::general,
                                   generalSignificantDigits);
    std::string text(buffer, ec == std::errc() ? end : buffer);
    // For example, 10000000 is written as 1e+07 and returned as 1E+07.
    std::replace(text.begin(), text.end(), 'e', 'E');
    return text;
}

std::string formatFixed(float v, int decimals)
{
    if (!std::isfinite(v))
        return nonFiniteText(v);
    const auto kept = std::size_t(std::max(decimals, 0));
    auto [whole, fraction] = exactDigitsOf(std::fabs(v));
    // Guarantees a digit after the kept ones, even when more than 149 decimals are asked for.
    fraction.resize(std::max(fraction.size(), kept + 1), '0');

    std::string digits = whole + fraction.substr(0, kept);
    // The first dropped digit decides, and the sign is set aside, so ties move away from zero: 2.5
    // with no decimals gives 3, and -2.5 gives -3.
    if (fraction[kept] >= '5')
        incrementDigits(digits);

    // Counted from the end because a carry can lengthen the digits: 9.96 to one decimal goes from
    // "99" to "100" and splits into "10" and "0".
    const std::size_t wholeLength = digits.size() - kept;
    // The sign waits for the rounding, so -0.001 to two decimals is "0.00" without a minus.
    std::string text = (std::signbit(v) && !allZeros(digits)) ? "-" : "";
    text += digits.substr(0, wholeLength);
    if (kept > 0) {
        text += '.';
        text.append(digits, wholeLength);
    }
    return text;
}

std::string formatWhole(int v)
{
    char buffer[floatTextCapacity];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
    return std::string(buffer, ec == std::errc() ? end : buffer);
}

int roundHalfToEven(double v)
{
    if (std::isnan(v))
        return 0;
    // Converting a double outside int's range is undefined, so both ends are capped before any
    // cast.
    if (v >= double(INT_MAX))
        return INT_MAX;
    if (v <= double(INT_MIN))
        return INT_MIN;
    const double below = std::floor(v);
    const double above = below + 1.0;
    const double past = v - below; // exact for doubles in int's range
    if (past < 0.5)
        return int(below);
    if (past > 0.5)
        return int(above);
    // At 2.5 below is 2, even, and is returned; at -2.5 it is -3, odd, so the result is -2.
    return std::fmod(below, 2.0) == 0.0 ? int(below) : int(above);
}

bool parseFloat(std::string_view text, float& out)
{
    if (text == nanText) {
        out = std::nanf("");
        return true;
    }
    if (text == infinityText || text == negativeInfinityText) {
        out = text.front() == '-' ? -HUGE_VALF : HUGE_VALF;
        return true;
    }
    // from_chars would also take "inf", "nan(...)" and the like: keep to our own words.
    if (!startsLikeNumber(text))
        return false;
    float value = 0.0f;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    // Refuses trailing characters, as in "1.5x", and values out of float's range, such as "1e99".
    if (ec != std::errc() || end != text.data() + text.size())
        return false;
    out = value;
    return true;
}

bool parseInt(std::string_view text, int& out)
{
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // "3.5" is refused too, because reading stops at the point.
    if (ec != std::errc() || end != text.data() + text.size() || text.empty())
        return false;
    out = value;
    return true;
}
