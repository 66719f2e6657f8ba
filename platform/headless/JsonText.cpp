/*
 * Renders script values and engine values as JSON text. Both toJson() overloads recurse through
 * lists with the layout they were given and send numbers through jsonNumber(), which rounds for
 * reading. toExactJson() shares scriptJson() with the first overload but keeps full precision, so
 * its text can be parsed back to the same number.
 */
#include "platform/headless/JsonText.h"

#include <charconv>
#include <cstdio>

#include "platform/core/Assets.h"
#include "platform/core/Component.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/SceneObject.h"
#include "platform/base/TextFormat.h"

namespace {

std::string separator(JsonLayout layout) { return layout == JsonLayout::Spaced ? ", " : ","; }
std::string colon(JsonLayout layout) { return layout == JsonLayout::Spaced ? ": " : ":"; }

template <class Items, class Each>
std::string joined(const Items& items, JsonLayout layout, Each each) {
    std::string out = "[";
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i) out += separator(layout);
        out += each(items[i]);
    }
    return out + "]";
}

// to_chars without a precision writes the shortest text that parses back to the same double, 24
// characters at most, so the 32-byte buffer suffices and result.ec needs no test.
std::string exactNumber(double v) {
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
    return std::string(buffer, result.ptr);
}

std::string scriptJson(const ScriptValue& v, JsonLayout layout, bool exact) {
    using Kind = ScriptValue::Kind;
    switch (v.kind) {
        case Kind::Null: return "null";
        case Kind::Bool: return v.flag ? "true" : "false";
        // A whole value needs both fields set: the exact form prints whole, the rounded one prints
        // number.
        case Kind::Whole: return exact ? std::to_string(v.whole) : jsonNumber(v.number);
        case Kind::Float: return exact ? exactNumber(v.number) : jsonNumber(v.number);
        case Kind::Text: return jsonQuoted(v.text);
        case Kind::List:
            return joined(v.items, layout, [&](const ScriptValue& item) { return scriptJson(item, layout, exact); });
        case Kind::Object: {
            std::string out = "{";
            for (std::size_t i = 0; i < v.members.size(); ++i) {
                if (i) out += separator(layout);
                out += jsonQuoted(v.members[i].first) + colon(layout) + scriptJson(v.members[i].second, layout, exact);
            }
            return out + "}";
        }
    }
    return "null";
}

}  // namespace

std::string jsonQuoted(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned char>(c));
                    out += escaped;
                } else {
                    out += c;
                }
        }
    }
    return out + "\"";
}

// Narrowing to float first makes a double and the float nearest to it print alike.
std::string jsonNumber(double v) { return formatGeneral(float(v)); }

std::string toJson(const ScriptValue& v, JsonLayout layout) { return scriptJson(v, layout, false); }

std::string toExactJson(const ScriptValue& v) { return scriptJson(v, JsonLayout::Compact, true); }

std::string toJson(const Value& v, JsonLayout layout) {
    // std::visit selects the overload by the stored type. Objects and assets are written by name
    // or path alone, and null pointers become null, so two objects with the same name read the
    // same.
    struct Writer {
        JsonLayout layout;
        std::string operator()(std::monostate) const { return "null"; }
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(std::int64_t n) const { return jsonNumber(double(n)); }
        std::string operator()(float f) const { return jsonNumber(f); }
        std::string operator()(const std::string& s) const { return jsonQuoted(s); }
        std::string operator()(const std::vector<float>& list) const {
            return joined(list, layout, [](float f) { return jsonNumber(f); });
        }
        std::string operator()(const ValueList& list) const {
            return joined(list, layout, [this](const Value& item) { return toJson(item, layout); });
        }
        std::string operator()(SceneObject* o) const { return o ? jsonQuoted(o->name()) : "null"; }
        std::string operator()(Component* c) const { return c ? jsonQuoted(c->object().name()) : "null"; }
        std::string operator()(const std::shared_ptr<const Template>& t) const {
            return t ? jsonQuoted(t->name()) : "null";
        }
        std::string operator()(const std::shared_ptr<const Asset>& a) const { return a ? jsonQuoted(a->path) : "null"; }
    };
    return std::visit(Writer{layout}, v.data);
}
