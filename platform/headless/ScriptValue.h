#pragma once
// A value written in a scenario file (a set value, a call argument, an
// expected value), kept as the file wrote it: a number remembers whether it
// was written whole ("2") or with a fraction or exponent ("2.0", "1e3").
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct ScriptValue {
    enum class Kind { Null, Bool, Whole, Float, Text, List, Object };

    Kind kind = Kind::Null;
    bool flag = false;
    std::int64_t whole = 0;
    double number = 0.0;  // set for Whole too
    std::string text;
    std::vector<ScriptValue> items;                            // List
    struct Member;
    std::vector<Member> members;  // Object, in file order

    bool isNull() const { return kind == Kind::Null; }
    bool isNumber() const { return kind == Kind::Whole || kind == Kind::Float; }
    // Null when the object has no such member.
    const ScriptValue* member(std::string_view key) const;

    static ScriptValue ofBool(bool v);
    static ScriptValue ofWhole(std::int64_t v);
    static ScriptValue ofFloat(double v);
    static ScriptValue ofText(std::string v);
    static ScriptValue ofList(std::vector<ScriptValue> items);
};

// A pair in all but name: a std::pair of a type still being defined is refused by clang.
struct ScriptValue::Member {
    Member() = default;
    Member(std::string key, ScriptValue value) : first(std::move(key)), second(std::move(value)) {}
    std::string first;
    ScriptValue second;
};
