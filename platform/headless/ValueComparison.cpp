/*
 * Decides whether a reading satisfies an expected script value or a pair of bounds.
 * matchesExpected chooses the comparison by the kind of the expected value; numbers go through
 * numberMatches, and lists compare their elements, calling matchesExpected again where they hold
 * general values. A type mismatch is a plain false, not an error.
 */
#include "platform/headless/ValueComparison.h"

#include <cmath>

namespace {

constexpr double kFullTurn = 360.0;

// The expected number as the reading's kind would hold it.
double atPrecisionOf(const Value& got, double expected) {
    // Without this a float reading of 0.1 would miss an expected 0.1 at zero tolerance, since the
    // nearest float and the nearest double differ.
    return got.is<float>() ? double(float(expected)) : std::round(expected);
}

double angleDifference(double a, double b) {
    // fmod leaves a value strictly between -360 and 360, so one correction is enough. For 359 and
    // 1 it gives 358, which becomes -2; swapped, -358 becomes 2.
    double d = std::fmod(a - b, kFullTurn);
    if (d > kFullTurn / 2) d -= kFullTurn;
    if (d < -kFullTurn / 2) d += kFullTurn;
    return d;
}

bool numberMatches(const Value& got, double expected, double tol, bool angles) {
    if (!got.isNumber()) return false;
    double e = atPrecisionOf(got, expected);
    double difference = angles ? angleDifference(got.number(), e) : got.number() - e;
    // The tolerance is inclusive, and a NaN difference fails because its comparison is false.
    return std::fabs(difference) <= tol;
}

bool memberMatches(const Reading& got, const std::string& name) {
    if (!got.value.is<std::int64_t>()) return false;
    auto n = got.value.as<std::int64_t>();
    // The stored number is used as an index into the member names, so the range is checked first;
    // a reading without member names matches nothing here.
    return n >= 0 && std::size_t(n) < got.enumMembers.size() && got.enumMembers[std::size_t(n)] == name;
}

bool listMatches(const Reading& got, const ScriptValue& expected, double tol) {
    if (got.value.is<std::vector<float>>()) {
        auto& numbers = got.value.as<std::vector<float>>();
        // Lengths must agree, so two empty lists match and a prefix does not.
        if (numbers.size() != expected.items.size()) return false;
        for (std::size_t i = 0; i < numbers.size(); ++i) {
            const ScriptValue& e = expected.items[i];
            if (!e.isNumber() || !numberMatches(Value(numbers[i]), e.number, tol, got.angles)) return false;
        }
        return true;
    }
    if (!got.value.is<ValueList>()) return false;
    auto& items = got.value.as<ValueList>();
    if (items.size() != expected.items.size()) return false;
    for (std::size_t i = 0; i < items.size(); ++i) {
        // Copying the reading keeps its angle flag and enum names for the element; only the value
        // is replaced.
        Reading element = got;
        element.value = items[i];
        if (!matchesExpected(element, expected.items[i], tol)) return false;
    }
    return true;
}

}  // namespace

bool matchesExpected(const Reading& got, const ScriptValue& expected, double tol) {
    // An unresolved reading fails even when null is expected: finding nothing is not the same as
    // finding null.
    if (!got.resolved) return false;
    using Kind = ScriptValue::Kind;
    switch (expected.kind) {
        case Kind::Null: return got.value.isNull();
        case Kind::Bool: return got.value.is<bool>() && got.value.as<bool>() == expected.flag;
        case Kind::Text:
            return (got.value.is<std::string>() && got.value.as<std::string>() == expected.text) ||
                   memberMatches(got, expected.text);
        case Kind::Whole:
        case Kind::Float: return numberMatches(got.value, expected.number, tol, got.angles);
        case Kind::List: return listMatches(got, expected, tol);
        case Kind::Object: return false;
    }
    return false;
}

bool withinBounds(const Reading& got, std::optional<double> above, std::optional<double> below) {
    if (!got.resolved || !got.value.isNumber()) return false;
    double v = got.value.number();
    // Written as a negated comparison so that a NaN reading fails any bound given. With neither
    // bound, every numeric reading passes.
    if (above && !(v > atPrecisionOf(got.value, *above))) return false;
    if (below && !(v < atPrecisionOf(got.value, *below))) return false;
    return true;
}
