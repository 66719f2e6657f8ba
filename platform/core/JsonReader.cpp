/*
 * Checks parsed JSON values one at a time and converts them to C++ types, ending at the first
 * fault with a LoadError that carries the file, the place and the fault. The caller walks the
 * document and passes each value with its pointer; the checks report through fail, which throws,
 * so code after a failed check does not run. The stricter readers build on the looser ones, as
 * positive does on number. readValue wraps the same machinery for a text held in memory and hands
 * the fault back as a string instead of an exception.
 */
#include "platform/core/JsonReader.h"

#include <cmath>
#include <limits>

#include "platform/base/JsonTextCheck.h"

namespace {
// The error is one line, whole: a newline or a NUL in a name must not break or cut it.
std::string escapeControl(const std::string& text) {
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (unsigned char c : text) {
        if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else if (c == '\t') out += "\\t";
        else if (c < 0x20 || c == 0x7f) out += std::string("\\u00") + hex[c >> 4] + hex[c & 15];
        else out += char(c);
    }
    return out;
}
std::string at(const std::string& pointer, std::size_t index) { return pointerAt(pointer, index); }
std::string at(const std::string& pointer, const std::string& key) { return pointerAt(pointer, key); }
}  // namespace

// The base class is initialized first, so the message is built from the parameters before the
// members move them away. An empty place shows as "/" in the message but stays empty in `place`,
// which readValue tests. The members keep the raw text; only the message is escaped.
LoadError::LoadError(std::string f, std::string p, std::string what)
    : std::runtime_error(escapeControl(f + ": " + (p.empty() ? "/" : p) + ": " + what)), file(std::move(f)), place(std::move(p)),
      fault(std::move(what)) {}

void JsonReader::fail(const std::string& pointer, const std::string& fault) const {
    throw LoadError(file_, pointer, fault);
}

Json JsonReader::readFile() const { return parse(readTextFile(file_)); }

Json JsonReader::parse(const std::string& text) const { return parseJsonText(text, file_); }

// Expects an object: for an array, items() gives the indexes as keys and they would be refused as
// unknown. The keys come in file order, so the first unknown one in the file is reported.
void JsonReader::rejectUnknownKeys(const Json& j, const std::string& pointer, const std::set<std::string>& known) const {
    for (auto& [key, value] : j.items())
        if (!known.count(key)) fail(at(pointer, key), "unknown key \"" + key + "\"");
}

// The result refers into `j`, which must outlive it. contains() is false for a value that is not
// an object, so that case is also reported as a missing key. The test must come first, because []
// on a const object may not be used with an absent key.
const Json& JsonReader::required(const Json& j, const std::string& pointer, const std::string& key) const {
    if (!j.contains(key)) fail(pointer, "missing key \"" + key + "\"");
    return j[key];
}

const Json& JsonReader::object(const Json& j, const std::string& pointer, std::string_view what) const {
    if (!j.is_object()) fail(pointer, "expected " + std::string(what));
    return j;
}

const Json& JsonReader::list(const Json& j, const std::string& pointer, std::string_view what) const {
    if (!j.is_array()) fail(pointer, "expected " + std::string(what));
    return j;
}

std::string JsonReader::text(const Json& j, const std::string& pointer, std::string_view what) const {
    if (!j.is_string()) fail(pointer, "expected " + std::string(what));
    return j.get<std::string>();
}

std::string JsonReader::nonEmptyText(const Json& j, const std::string& pointer, std::string_view what) const {
    std::string t = text(j, pointer, what);
    if (t.empty()) fail(pointer, "expected " + std::string(what));
    return t;
}

bool JsonReader::flag(const Json& j, const std::string& pointer) const {
    if (!j.is_boolean()) fail(pointer, "expected true or false");
    return j.get<bool>();
}

double JsonReader::number(const Json& j, const std::string& pointer) const {
    if (!j.is_number()) fail(pointer, "expected a number");
    double v = j.get<double>();
    if (!std::isfinite(v)) fail(pointer, "expected a finite number");
    return v;
}

// Two finite checks are needed: number() tests the double, and a value such as 1e300 is finite
// there but outside the range of a float.
float JsonReader::float32(const Json& j, const std::string& pointer) const {
    const float v = narrowToFloat(number(j, pointer));
    if (!std::isfinite(v)) fail(pointer, "expected a number within the range of a 32-bit float");
    return v;
}

double JsonReader::positive(const Json& j, const std::string& pointer) const {
    double v = number(j, pointer);
    if (v <= 0.0) fail(pointer, "expected a number above 0");
    return v;
}

float JsonReader::nonNegativeFloat(const Json& j, const std::string& pointer, std::string_view what) const {
    if (!j.is_number()) fail(pointer, "expected " + std::string(what));
    const float v = jsonFloat(j);
    // Written as !(v >= 0) so that a NaN fails too.
    if (!(v >= 0.0f) || !std::isfinite(v)) fail(pointer, "expected " + std::string(what));
    return v;
}

bool JsonReader::isWhole(const Json& j, std::int64_t min, std::int64_t max) {
    // Compared as unsigned, so 9223372036854775808 is refused rather than wrapped to a negative
    // number. Testing max >= 0 first keeps a negative max from turning into a huge unsigned limit.
    if (j.is_number_unsigned()) return max >= 0 && j.get<std::uint64_t>() <= std::uint64_t(max);
    if (j.is_number_integer()) return j.get<std::int64_t>() >= min && j.get<std::int64_t>() <= max;
    // A number written with a fraction or exponent is stored as floating point, so 3.0 is refused
    // where 3 passes.
    return false;
}

std::int64_t JsonReader::whole(const Json& j, const std::string& pointer, std::int64_t min, std::int64_t max) const {
    if (!isWhole(j, min, max)) fail(pointer, "expected a whole number from " + std::to_string(min) + " to " + std::to_string(max));
    return j.get<std::int64_t>();
}

std::vector<float> JsonReader::numbers(const Json& j, const std::string& pointer, std::size_t count) const {
    if (!j.is_array() || j.size() != count) fail(pointer, "expected " + std::to_string(count) + " numbers");
    std::vector<float> out;
    // Each element is read with its own pointer, so a bad second element of /size is reported at
    // /size/1; floats() reports the place of the list instead.
    for (std::size_t i = 0; i < j.size(); ++i) out.push_back(float(number(j[i], at(pointer, i))));
    return out;
}

std::vector<float> JsonReader::floats(const Json& j, const std::string& pointer, std::size_t count,
                                      std::string_view what) const {
    if (!j.is_array() || j.size() != count) fail(pointer, "expected " + std::string(what));
    std::vector<float> out;
    for (auto& n : j) {
        if (!n.is_number() || !std::isfinite(jsonFloat(n))) fail(pointer, "expected " + std::string(what));
        out.push_back(jsonFloat(n));
    }
    return out;
}

bool JsonReader::readValue(const std::string& text, std::string& error,
                           const std::function<void(const JsonReader&, const Json&)>& read) {
    const bool tooDeep = checkJsonText(text).has_value();
    // With exceptions off, the parser returns a discarded value on bad syntax. A text that
    // checkJsonText faults never reaches the parser and gets the same discarded value, so one test
    // covers both.
    const Json value = tooDeep ? Json(Json::value_t::discarded) : Json::parse(text, nullptr, false);
    if (value.is_discarded()) {
        error = "not valid JSON";
        return false;
    }
    // Only a LoadError becomes `error`; other exceptions from `read` pass on to the caller. The
    // text is rebuilt from place and fault because the reader has no file name to show. `error` is
    // left untouched on success.
    try {
        read(JsonReader(""), value);
        return true;
    } catch (const LoadError& e) {
        error = e.place.empty() ? e.fault : e.place + ": " + e.fault;
        return false;
    }
}
