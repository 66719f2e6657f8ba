/*
 * Builds script values of a single kind and looks up object members; each factory leaves the
 * fields its kind does not use at their defaults.
 */
#include "platform/headless/ScriptValue.h"

const ScriptValue* ScriptValue::member(std::string_view key) const {
    // Scans in file order, so the first of two equal keys wins. The pointer holds only while
    // members stays unchanged.
    for (auto& [name, value] : members)
        if (name == key) return &value;
    return nullptr;
}

ScriptValue ScriptValue::ofBool(bool v) {
    ScriptValue s;
    s.kind = Kind::Bool;
    s.flag = v;
    return s;
}

ScriptValue ScriptValue::ofWhole(std::int64_t v) {
    ScriptValue s;
    s.kind = Kind::Whole;
    s.whole = v;
    // Lets numeric readers use number for both kinds; beyond 2^53 it may round while whole stays
    // exact.
    s.number = double(v);
    return s;
}

ScriptValue ScriptValue::ofFloat(double v) {
    ScriptValue s;
    s.kind = Kind::Float;
    s.number = v;
    return s;
}

ScriptValue ScriptValue::ofText(std::string v) {
    ScriptValue s;
    s.kind = Kind::Text;
    s.text = std::move(v);
    return s;
}

ScriptValue ScriptValue::ofList(std::vector<ScriptValue> items) {
    ScriptValue s;
    s.kind = Kind::List;
    s.items = std::move(items);
    return s;
}
