/*
 * Keeps the table of component classes, found by name or by C++ type, and converts loosely typed
 * values into the exact types that fields hold. Registering starts with add(), which hands back an
 * empty ClassInfo to fill in; index() must follow, since field() and operation() search only the
 * indexes it builds. Message names are numbered once for the whole program, and each class
 * remembers its handler under that number. The field_convert functions answer with a bool and put
 * the reason for a refusal in error.
 */
#include "platform/core/Registry.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <mutex>
#include <unordered_map>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "platform/core/Assets.h"
#include "platform/core/Describe.h"
#include "platform/core/SceneLoader.h"

const char* fieldKindName(FieldKind kind) {
    switch (kind) {
        case FieldKind::Bool: return "a flag";
        case FieldKind::Whole: return "a whole number";
        case FieldKind::Float: return "a number";
        case FieldKind::Text: return "a text";
        case FieldKind::Enum: return "an enumeration member";
        case FieldKind::Vec2: return "a 2-vector";
        case FieldKind::Vec3: return "a 3-vector";
        case FieldKind::Vec4: return "a 4-vector";
        case FieldKind::Quat: return "a quaternion";
        case FieldKind::Color: return "a colour";
        case FieldKind::Rect: return "a rectangle";
        case FieldKind::Mask: return "a layer mask";
        case FieldKind::Object: return "an object reference";
        case FieldKind::ComponentRef: return "a component reference";
        case FieldKind::Template: return "a template reference";
        case FieldKind::Asset: return "an asset reference";
        case FieldKind::List: return "a list";
        case FieldKind::Data: return "structured data";
    }
    // Reached only by a value outside the enumeration. With no default case above, a compiler can
    // warn when a new kind is left out.
    return "a value";
}

std::int32_t MessageArg::asWhole() const {
    if (kind == Kind::Whole) return whole;
    if (!std::isfinite(real)) return 0;
    // Truncated toward zero: the heal pickup's amounts are whole numbers sent as floats.
    double r = std::trunc(double(real));
    // Clamped as a double because the largest 32-bit whole number has no exact float; converting
    // an out-of-range value would be undefined. So 3e9 gives 2147483647, and -2.7 has already
    // become -2.
    r = std::clamp(r, double(std::numeric_limits<std::int32_t>::min()), double(std::numeric_limits<std::int32_t>::max()));
    return std::int32_t(r);
}

// ---------------------------------------------------------------- classes

const FieldInfo* ClassInfo::field(std::string_view fieldName) const {
    // The index holds positions in the vector, so it is stale after fields change until index()
    // runs again. The pointer returned lasts only while the vector is not resized.
    auto it = fieldIndex_.find(fieldName);
    return it == fieldIndex_.end() ? nullptr : &fields[it->second];
}

const Operation* ClassInfo::operation(std::string_view opName) const {
    auto it = operationIndex_.find(opName);
    return it == operationIndex_.end() ? nullptr : &operations[it->second];
}

// Reached when this class has not met the name yet. A null result is remembered too, meaning the
// class has no such operation, which is why untried slots hold the address of unresolved_ instead
// of null. The remembered pointers lead into operations, so that vector must be complete before
// the first lookup.
const Operation* ClassInfo::resolve(const MessageName& message) const {
    // Grows to the number of names known now, not just to this id: with 3 slots, id 5 and 9 names,
    // slots 3 to 8 are added together. The id is always below the count, because the count is
    // raised before a new name's constructor returns.
    if (byMessage_.size() <= message.id()) byMessage_.resize(MessageName::count(), &unresolved_);
    return byMessage_[message.id()] = operation(message.name());
}

namespace {
// Interned names: each string is stored once and never moves.
struct MessageNames {
    std::mutex lock;
    // A deque leaves its elements in place when it grows at the end. The keys of ids are views
    // into these strings, and a vector would move short texts stored inside the string objects
    // themselves.
    std::deque<std::string> names;
    std::unordered_map<std::string_view, std::uint32_t> ids;
    // Atomic so that MessageName::count() can read it without taking the lock.
    std::atomic<std::uint32_t> count{0};
};
MessageNames& messageNames() {
    // Built on first use, so a MessageName that is itself a static object can be constructed
    // before main in any order.
    static MessageNames names;
    return names;
}
}  // namespace

// Equal names share one id, which is the position in the deque: "Hit", "Heal", "Hit" made in that
// order on an empty table get 0, 1, 0.
MessageName::MessageName(std::string_view name) {
    MessageNames& all = messageNames();
    std::lock_guard<std::mutex> hold(all.lock);
    auto it = all.ids.find(name);
    if (it == all.ids.end()) {
        all.names.emplace_back(name);
        // The key views the stored copy, not the caller's text, which may be gone after this call.
        it = all.ids.emplace(all.names.back(), std::uint32_t(all.names.size() - 1)).first;
        all.count.store(std::uint32_t(all.names.size()));
    }
    name_ = it->first;
    id_ = it->second;
}

std::uint32_t MessageName::count() { return messageNames().count.load(); }

bool ClassInfo::isA(const ClassInfo& other) const {
    if (&other == this || other.type == type) return true;
    // One flat search is enough, as bases lists the inherited ancestors and not just the nearest.
    // The relation runs one way: a base is not a derived class.
    return std::find(bases.begin(), bases.end(), other.type) != bases.end();
}

const ClassInfo* FieldType::targetClass() const {
    if (kind != FieldKind::ComponentRef && !(kind == FieldKind::List && element)) return nullptr;
    // A list answers for its elements, so a list of component references gives the class of the
    // references.
    if (kind == FieldKind::List) return element->targetClass();
    if (componentClass) return componentClass;
    // Looked up at the time of the call, so a class registered after the field's own class is
    // still found. The name is the last resort.
    if (const ClassInfo* byType = Registry::instance().find(componentType)) return byType;
    return componentClassName.empty() ? nullptr : Registry::instance().find(componentClassName);
}

void ClassInfo::index() {
    fieldIndex_.clear();
    operationIndex_.clear();
    // A later registration of the same name (a derived class's own) wins.
    for (std::size_t i = 0; i < fields.size(); ++i) fieldIndex_[fields[i].name] = i;
    for (std::size_t i = 0; i < operations.size(); ++i) operationIndex_[operations[i].name] = i;
}

Registry& Registry::instance() {
    static Registry registry;
    return registry;
}

ClassInfo& Registry::add(std::string name, std::type_index type) {
    auto info = std::make_unique<ClassInfo>();
    info->name = name;
    info->type = type;
    ClassInfo& added = *info;
    byName_[name] = std::move(info);
    // Keeps the first entry when one C++ type is registered under several names, so a lookup by
    // type gives the earliest of them. The heap-held ClassInfo stays put while other classes are
    // added.
    byType_.try_emplace(type, &added);
    return added;
}

const ClassInfo* Registry::find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second.get();
}

const ClassInfo* Registry::find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

std::vector<const ClassInfo*> Registry::all() const {
    std::vector<const ClassInfo*> list;
    // The map is sorted, so the list comes out in name order.
    for (auto& [name, info] : byName_) list.push_back(info.get());
    return list;
}

void Registry::resetClassWideFields() {
    for (auto& [name, info] : byName_)
        for (auto& f : info->fields)
            if (f.resetClassWide) f.resetClassWide();
}

// Ends the program because of() returns a reference and has no way to report a missing class.
void Registry::unregistered(const char* typeName) {
    std::fprintf(stderr, "component class %s is not registered\n", typeName);
    std::abort();
}

// ---------------------------------------------------------------- conversions

namespace field_convert {

// Like the other conversions except toFloats, it writes out only on success, so a refused value
// leaves the field as it was.
bool toBool(const Value& v, bool& out, std::string& error) {
    if (!v.is<bool>()) {
        error = "expected true or false";
        return false;
    }
    out = v.as<bool>();
    return true;
}

bool toWhole(const Value& v, int& out, std::string& error) {
    if (v.is<std::int64_t>()) {
        auto n = v.as<std::int64_t>();
        if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) {
            error = "whole number out of range";
            return false;
        }
        out = int(n);
        return true;
    }
    if (v.is<float>()) {
        float f = v.as<float>();
        // 2147483520 is the largest float below 2^31; the next one up would overflow int. 3.0
        // passes and 3.5 does not.
        if (!std::isfinite(f) || f != std::floor(f) || std::fabs(f) > 2147483520.0f) {
            error = "expected a whole number";
            return false;
        }
        out = int(f);
        return true;
    }
    error = "expected a whole number";
    return false;
}

bool toFloat(const Value& v, float& out, std::string& error) {
    if (!v.isNumber()) {
        error = "expected a number";
        return false;
    }
    float f = float(v.number());
    // Tested after the conversion to float, so it judges the number that would actually be stored.
    if (!std::isfinite(f)) {
        error = "expected a finite number";
        return false;
    }
    out = f;
    return true;
}

bool toText(const Value& v, std::string& out, std::string& error) {
    if (!v.is<std::string>()) {
        error = "expected a text";
        return false;
    }
    out = v.as<std::string>();
    return true;
}

// Takes packed floats or a list of numbers, with both counts inclusive. On failure out may be
// cleared or partly filled, so callers pass a scratch vector or discard it.
bool toFloats(const Value& v, std::size_t minCount, std::size_t maxCount, std::vector<float>& out, std::string& error) {
    // Returns false so that each refusal is a single return. A non-finite element gets this same
    // message about the count.
    auto expected = [&] {
        error = minCount == maxCount ? "expected " + std::to_string(maxCount) + " numbers"
                                     : "expected " + std::to_string(minCount) + " to " + std::to_string(maxCount) + " numbers";
        return false;
    };
    out.clear();
    if (v.is<std::vector<float>>()) {
        out = v.as<std::vector<float>>();
    } else if (v.is<ValueList>()) {
        for (const Value& item : v.as<ValueList>()) {
            if (!item.isNumber()) return expected();
            out.push_back(float(item.number()));
        }
    } else {
        return expected();
    }
    if (out.size() < minCount || out.size() > maxCount) return expected();
    for (float f : out)
        if (!std::isfinite(f)) return expected();
    return true;
}

bool toMask(const Value& v, LayerMask& out, std::string& error) {
    if (v.is<std::int64_t>()) {
        auto n = v.as<std::int64_t>();
        if (n < -2147483648LL || n > 4294967295LL) {
            error = "layer mask out of range";
            return false;
        }
        // Signed and unsigned spellings of the same 32 bits are both accepted: -1 becomes
        // 4294967295, all layers, and -2147483648 becomes 2147483648, layer 31 alone.
        out.bits = std::uint32_t(n < 0 ? n + 4294967296LL : n);
        return true;
    }
    if (v.is<float>()) {
        float f = v.as<float>();
        if (f != std::floor(f)) {
            error = "expected a whole-number layer mask";
            return false;
        }
        return toMask(Value(std::int64_t(f)), out, error);
    }
    std::vector<float> layers;
    // A bare number is the mask itself, but a list holds layer numbers: 3 means layers 0 and 1,
    // while [3] means layer 3, bits 8. An empty list selects no layer, and a repeated layer
    // changes nothing.
    if (v.is<ValueList>() || v.is<std::vector<float>>()) {
        if (!toFloats(v, 0, 32, layers, error)) return false;
        LayerMask m{0};
        for (float l : layers) {
            // Must precede the shift, which is undefined for negative counts and for 32 or more.
            if (l < 0 || l > 31 || l != std::floor(l)) {
                error = "layer numbers are 0 to 31";
                return false;
            }
            m.bits |= 1u << int(l);
        }
        out = m;
        return true;
    }
    error = "expected a layer mask";
    return false;
}

// Takes a member's exact name or its position in members, and stores the position.
bool toEnum(const Value& v, const std::vector<std::string>& members, int& out, std::string& error) {
    if (v.is<std::string>()) {
        for (std::size_t i = 0; i < members.size(); ++i)
            if (members[i] == v.as<std::string>()) {
                out = int(i);
                return true;
            }
        error = "unknown member \"" + v.as<std::string>() + "\"";
        return false;
    }
    int n = 0;
    // With no member names listed there is no upper limit, and any non-negative whole number
    // passes. The reason from toWhole is replaced by the one below.
    if (!toWhole(v, n, error) || n < 0 || (!members.empty() && n >= int(members.size()))) {
        error = "unknown member";
        return false;
    }
    out = n;
    return true;
}

bool toObject(const Value& v, SceneObject*& out, std::string& error) {
    if (v.isNull()) {
        out = nullptr;
        return true;
    }
    if (v.is<SceneObject*>()) {
        out = v.as<SceneObject*>();
        return true;
    }
    // A component stands for the object it sits on. A null component pointer has no object to ask
    // and falls through to the error.
    if (v.is<Component*>() && v.as<Component*>()) {
        out = &v.as<Component*>()->object();
        return true;
    }
    error = "expected an object reference";
    return false;
}

bool toTemplate(const Value& v, std::shared_ptr<const Template>& out, std::string& error) {
    if (v.isNull()) {
        out = nullptr;
        return true;
    }
    if (!v.is<std::shared_ptr<const Template>>()) {
        error = "expected a template reference";
        return false;
    }
    // Shares ownership, so the template lives at least as long as the field refers to it.
    out = v.as<std::shared_ptr<const Template>>();
    return true;
}

bool toAsset(const Value& v, std::shared_ptr<const Asset>& out, std::string& error) {
    if (v.isNull()) {
        out = nullptr;
        return true;
    }
    if (!v.is<std::shared_ptr<const Asset>>()) {
        error = "expected an asset reference";
        return false;
    }
    out = v.as<std::shared_ptr<const Asset>>();
    return true;
}

// These three give a name or path rather than the reference itself, so the result cannot be passed
// back through toObject, toAsset or toTemplate. A null pointer gives a default Value.
Value fromObject(const SceneObject* o) { return o ? Value(o->name()) : Value(); }
Value fromAsset(const Asset* a) { return a ? Value(a->path) : Value(); }
Value fromTemplate(const Template* t) { return t ? Value(t->name()) : Value(); }

}  // namespace field_convert
