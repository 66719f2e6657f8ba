/*
 * Turns a parsed address into a check, a read or a write. describeTarget finds the type of the
 * whole target from the tables below or the class registry, and selectType narrows it by [i] and
 * .x; the static checks stop there and never touch the world. A read goes on through locate,
 * readTarget and selectValue. A write to one element reads the whole value, splices the new part
 * in and writes the whole back. Engine and preference writes skip these steps and rely on
 * checkWrite having been called first. Objects are looked up afresh on each call.
 */
#include "platform/headless/AddressAccess.h"
#include "platform/base/JsonTextCheck.h"
#include "platform/headless/StateHash.h"

#include <cmath>
#include <limits>

#include "platform/core/App.h"
#include "platform/core/Clock.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/headless/ScriptConverter.h"
#include "platform/base/Prefs.h"

namespace {

using Kind = Address::Kind;

// The messages in checkWrite and writeProperty spell out 31, so they must change along with this.
constexpr int kLastLayer = 31;

// One row of the name tables. The writable flag is enforced in checkWrite, not in write.
struct NamedKind {
    const char* name;
    FieldKind kind;
    bool writable;
};

// Each name here needs its branch in readEngine, and a writable one also in writeEngine. A name
// without a read branch would fall through and return the quit flag.
constexpr NamedKind kEngineValues[] = {
    {"timeScale", FieldKind::Float, true},   {"time", FieldKind::Float, false},
    {"realTime", FieldKind::Float, false},   {"frameCount", FieldKind::Whole, false},
    {"listenerVolume", FieldKind::Float, true}, {"scene", FieldKind::Text, false},
    {"buildIndex", FieldKind::Whole, false}, {"cursorLocked", FieldKind::Bool, true},
    {"quitRequested", FieldKind::Bool, true}, {"stateHash", FieldKind::Text, false},
};

// readTransform and writeTransform treat a name they do not test for as localRotation, so a new
// row needs a branch in both.
constexpr NamedKind kTransformParts[] = {
    {"position", FieldKind::Vec3, true},      {"localPosition", FieldKind::Vec3, true},
    {"eulerAngles", FieldKind::Vec3, true},   {"localEulerAngles", FieldKind::Vec3, true},
    {"localScale", FieldKind::Vec3, true},    {"rotation", FieldKind::Quat, true},
    {"localRotation", FieldKind::Quat, true},
};

// Must list each name that isObjectProperty in Address.cpp accepts, because describeTarget uses
// the row it finds without testing for null.
constexpr NamedKind kObjectProperties[] = {
    {"tag", FieldKind::Text, true},   {"name", FieldKind::Text, true}, {"layer", FieldKind::Whole, true},
    {"parent", FieldKind::Text, false}, {"active", FieldKind::Bool, true},
};

// Returns a pointer into the table itself; the tables are constants that live as long as the
// program, so it stays valid.
template <std::size_t N>
const NamedKind* lookup(const NamedKind (&table)[N], const std::string& name) {
    for (auto& entry : table)
        if (name == entry.name) return &entry;
    return nullptr;
}

// The elements of these kinds are plain floats, which is why selectType turns [i] or .x on one of
// them into Float.
bool isTuple(FieldKind kind) {
    return kind == FieldKind::Vec2 || kind == FieldKind::Vec3 || kind == FieldKind::Vec4 || kind == FieldKind::Quat ||
           kind == FieldKind::Color || kind == FieldKind::Rect;
}

// checkWrite uses this to refuse setting a single element of a list of such values.
bool isReference(FieldKind kind) {
    return kind == FieldKind::Object || kind == FieldKind::ComponentRef || kind == FieldKind::Template ||
           kind == FieldKind::Asset;
}

// What an address names before any [i] or .x, and whether a set may write it.
struct Target {
    FieldType type;
    bool writable = true;
    // Null unless the address names a component class; locate reads that as "the object is
    // enough".
    const ClassInfo* cls = nullptr;
    // Null for ComponentEnabled too, which goes through the component's own enabled flag.
    const FieldInfo* field = nullptr;
};

// Works from names and types alone, so it gives the same answer whether or not the object exists
// yet.
bool describeTarget(const Address& a, Target& t, std::string& error) {
    switch (a.kind) {
        case Kind::Engine: {
            const NamedKind* e = lookup(kEngineValues, a.name);
            if (!e) {
                error = "unknown engine value \"" + a.name + "\"";
                return false;
            }
            t.type = {e->kind};
            t.writable = e->writable;
            break;
        }
        // A preference's real type depends on what is stored under the key, so no narrower kind
        // can be given in advance.
        case Kind::Prefs: t.type = {FieldKind::Data}; break;
        case Kind::Transform: {
            const NamedKind* p = lookup(kTransformParts, a.name);
            if (!p) {
                error = "unknown transform part \"" + a.name + "\"";
                return false;
            }
            t.type = {p->kind};
            break;
        }
        case Kind::ObjectProperty: {
            const NamedKind* p = lookup(kObjectProperties, a.name);
            // The parser has already limited the name to the properties in the table, so the row
            // is there.
            t.type = {p->kind};
            t.writable = p->writable;
            break;
        }
        case Kind::ClassWide:
        case Kind::ComponentField:
        case Kind::ComponentEnabled: {
            t.cls = Registry::instance().find(a.className);
            if (!t.cls) {
                error = "unknown component class \"" + a.className + "\"";
                return false;
            }
            // Answered before the field lookup, because the flag has no FieldInfo to find.
            if (a.kind == Kind::ComponentEnabled) {
                t.type = {FieldKind::Bool};
                break;
            }
            t.field = t.cls->field(a.name);
            if (!t.field) {
                error = "unknown field \"" + a.name + "\" of " + a.className;
                return false;
            }
            // The Class::field form is read and written with a null component, which only a
            // class-wide field can serve.
            if (a.kind == Kind::ClassWide && !t.field->classWide) {
                error = a.className + "." + a.name + " is not a class-wide field";
                return false;
            }
            t.type = t.field->type;
            break;
        }
    }
    return true;
}

// The kind after [i] and .x: an element of a list, or one number of a tuple.
bool selectType(const FieldType& whole, const Address& a, FieldType& out, std::string& error) {
    // A list of Vec3 with [2].x goes from List to Vec3 to Float. "position[1].x" is refused, since
    // [1] has already made it a Float. Ranges are not tested here: .w on a Vec3 passes and is
    // turned down later by element.
    FieldType t = whole;
    if (a.index) {
        if (isTuple(t.kind)) {
            t = {FieldKind::Float};
        } else if (t.kind == FieldKind::List) {
            t = *whole.element;
        } else {
            error = "\"" + a.name + "\" has no elements to index";
            return false;
        }
    }
    if (a.axis) {
        if (!isTuple(t.kind)) {
            error = "\"" + a.name + "\" has no .x, .y, .z or .w";
            return false;
        }
        t = {FieldKind::Float};
    }
    out = t;
    return true;
}

// ---------------------------------------------------------------- reading and writing one target

// The object, and the component when the address names one; null when missing now.
struct Located {
    SceneObject* object = nullptr;
    Component* component = nullptr;
};

bool locate(const Address& a, const Target& t, Located& at) {
    // These kinds belong to no object, so success with both pointers null is the right answer for
    // them.
    if (a.kind == Kind::Engine || a.kind == Kind::Prefs || a.kind == Kind::ClassWide) return true;
    at.object = World::get().findPath(a.path);
    if (!at.object) return false;
    // Transform parts and object properties need only the object.
    if (!t.cls) return true;
    // componentIndex picks among several components of the class; an index with no component makes
    // the address unresolved.
    at.component = at.object->get(*t.cls, a.componentIndex);
    return at.component != nullptr;
}

// The order x, y, z must match the axis numbers from the parser, because .y is read as element 1.
Value vec(Vec3 v) { return Value(std::vector<float>{v.x, v.y, v.z}); }
// w comes last so that .w, axis 3, finds it.
Value quat(Quat q) { return Value(std::vector<float>{q.x, q.y, q.z, q.w}); }

// Compares names in turn; describeTarget has already refused names outside kEngineValues, so the
// last line can answer for quitRequested.
Value readEngine(const std::string& name) {
    World& w = World::get();
    if (name == "timeScale") return Value(w.timeScale());
    if (name == "time") return Value(float(w.time()));
    if (name == "realTime") return Value(float(w.realTime()));
    if (name == "frameCount") return Value(std::int64_t(w.frameCount()));
    if (name == "listenerVolume") return Value(App::listenerVolume());
    if (name == "scene") return Value(w.sceneName());
    if (name == "buildIndex") return Value(w.buildIndex());
    if (name == "cursorLocked") return Value(App::cursorLocked());
    // The hash is computed from the world at the moment of the read, so its cost is paid on each
    // one.
    if (name == "stateHash") return Value(stateHashText(stateHash(w)));
    return Value(App::quitRequested());
}

Value readPreference(const std::string& key) {
    Prefs& prefs = Prefs::instance();
    // The stored kind selects the getter. A missing key gives an empty Value, which read still
    // reports as resolved.
    switch (prefs.kind(key)) {
        case Prefs::Kind::Text: return Value(prefs.getString(key));
        case Prefs::Kind::Whole: return Value(prefs.getInt(key));
        case Prefs::Kind::Float: return Value(prefs.getFloat(key));
        case Prefs::Kind::None: break;
    }
    return Value();
}

Value readTransform(const SceneObject& o, const std::string& part) {
    if (part == "position") return vec(o.position());
    if (part == "localPosition") return vec(o.localPosition());
    if (part == "eulerAngles") return vec(o.eulerAngles());
    if (part == "localEulerAngles") return vec(o.localEulerAngles());
    if (part == "localScale") return vec(o.localScale());
    if (part == "rotation") return quat(o.rotation());
    // Reached for localRotation, the one table name not tested above.
    return quat(o.localRotation());
}

Value readProperty(const SceneObject& o, const std::string& name) {
    if (name == "tag") return Value(o.tag());
    if (name == "name") return Value(o.name());
    if (name == "layer") return Value(o.layer());
    if (name == "active") return Value(o.activeSelf());
    // Gives the parent's name, not its path; an object without a parent reads as an empty Value.
    return o.parent() ? Value(o.parent()->name()) : Value();
}

// Call it only after locate succeeded for the same address, as the component and object pointers
// are used unchecked.
Value readTarget(const Address& a, const Located& at, const Target& t) {
    switch (a.kind) {
        case Kind::Engine: return readEngine(a.name);
        case Kind::Prefs: return readPreference(a.name);
        case Kind::ClassWide: return t.field->get(nullptr);
        case Kind::ComponentField: return t.field->get(at.component);
        case Kind::ComponentEnabled: return Value(at.component->enabled());
        case Kind::Transform: return readTransform(*at.object, a.name);
        case Kind::ObjectProperty: return readProperty(*at.object, a.name);
    }
    return Value();
}

// A value of another type becomes an empty list, which the size tests in vec3Of and quatOf turn
// into a default value instead of reading past the end.
std::vector<float> floatsOf(const Value& v) {
    return v.is<std::vector<float>>() ? v.as<std::vector<float>>() : std::vector<float>{};
}
Vec3 vec3Of(const Value& v) {
    auto f = floatsOf(v);
    return f.size() == 3 ? Vec3{f[0], f[1], f[2]} : Vec3{};
}
Quat quatOf(const Value& v) {
    auto f = floatsOf(v);
    return f.size() == 4 ? Quat{f[0], f[1], f[2], f[3]} : Quat{};
}

// Rotations are normalized because written numbers need not have unit length: (0, 0, 0, 2) is
// stored as (0, 0, 0, 1). Setting only rotation.x can therefore shift the other three numbers as
// well.
void writeTransform(SceneObject& o, const std::string& part, const Value& v) {
    if (part == "position") o.setPosition(vec3Of(v));
    else if (part == "localPosition") o.setLocalPosition(vec3Of(v));
    else if (part == "eulerAngles") o.setEulerAngles(vec3Of(v));
    else if (part == "localEulerAngles") o.setLocalEulerAngles(vec3Of(v));
    else if (part == "localScale") o.setLocalScale(vec3Of(v));
    else if (part == "rotation") o.setRotation(normalize(quatOf(v)));
    else o.setLocalRotation(normalize(quatOf(v)));
}

bool writeProperty(SceneObject& o, const std::string& name, const Value& v, std::string& failure) {
    if (name == "tag") o.setTag(v.as<std::string>());
    else if (name == "name") o.setName(v.as<std::string>());
    else if (name == "active") o.setActive(v.as<bool>());
    else if (name == "layer") {
        // A value that is not an integer becomes -1, so the range test below refuses it too.
        auto layer = v.is<std::int64_t>() ? v.as<std::int64_t>() : -1;
        // checkWrite tests this range only for script values of kind Whole, so it is tested again
        // on the converted value.
        if (layer < 0 || layer > kLastLayer) {
            failure = "a layer number 0 to 31";
            return false;
        }
        o.setLayer(int(layer));
    }
    return true;
}

// Takes the value of the whole target, never of one element; writeSelected has spliced elements in
// before this point.
bool writeTarget(const Address& a, const Located& at, const Target& t, const Value& v, std::string& failure) {
    switch (a.kind) {
        case Kind::ClassWide: return t.field->set(nullptr, v, failure);
        case Kind::ComponentField: return t.field->set(at.component, v, failure);
        case Kind::ComponentEnabled: at.component->setEnabled(v.as<bool>()); return true;
        case Kind::Transform: writeTransform(*at.object, a.name, v); return true;
        case Kind::ObjectProperty: return writeProperty(*at.object, a.name, v, failure);
        // Engine and Prefs end here, but write handles both before it gets to writeSelected.
        default: return false;
    }
}

// ---------------------------------------------------------------- elements

// One element of a tuple or list; false when out of range or not indexable.
bool element(const Value& v, int i, Value& out) {
    // Ruled out first, since a negative int cast to size_t would become a huge index.
    if (i < 0) return false;
    if (v.is<std::vector<float>>()) {
        auto& f = v.as<std::vector<float>>();
        // Stops .w on a three-number value: axis 3 is not below size 3.
        if (std::size_t(i) >= f.size()) return false;
        out = Value(f[std::size_t(i)]);
        return true;
    }
    if (v.is<ValueList>()) {
        auto& items = v.as<ValueList>();
        if (std::size_t(i) >= items.size()) return false;
        out = items[std::size_t(i)];
        return true;
    }
    return false;
}

bool selectValue(const Address& a, const Value& whole, Value& out) {
    Value indexed;
    // Points at the whole value or at the local copy of the indexed element; the result is copied
    // out before that local goes away.
    const Value* at = &whole;
    if (a.index) {
        if (!element(whole, *a.index, indexed)) return false;
        at = &indexed;
    }
    // For [2].y on a list of Vec3, the first step yields the third vector and this one its element
    // 1.
    if (a.axis) return element(*at, *a.axis, out);
    out = *at;
    return true;
}

// Edits a copy and assigns it back last, so `whole` is unchanged on failure. With {1, 2, 3}, index
// 1 and part 5 it becomes {1, 5, 3}.
bool replaceElement(Value& whole, int i, const Value& part) {
    if (whole.is<std::vector<float>>()) {
        auto f = whole.as<std::vector<float>>();
        if (i < 0 || std::size_t(i) >= f.size() || !part.isNumber()) return false;
        f[std::size_t(i)] = float(part.number());
        whole = Value(std::move(f));
        return true;
    }
    if (whole.is<ValueList>()) {
        auto items = whole.as<ValueList>();
        if (i < 0 || std::size_t(i) >= items.size()) return false;
        items[std::size_t(i)] = part;
        whole = Value(std::move(items));
        return true;
    }
    return false;
}

// Puts `part` where [i] and .x point inside `whole`.
bool spliceValue(const Address& a, Value& whole, const Value& part) {
    if (a.index && a.axis) {
        Value inner;
        // With both [i] and .x the change is made from the inside out: copy the element, replace
        // one number in it, then put the element back. The && chain stops before `whole` is
        // touched if an earlier step fails.
        return element(whole, *a.index, inner) && replaceElement(inner, *a.axis, part) &&
               replaceElement(whole, *a.index, inner);
    }
    // Needs an index or an axis, because the axis is dereferenced when there is no index;
    // writeSelected calls this only when hasElement is true.
    return replaceElement(whole, a.index ? *a.index : *a.axis, part);
}

// ---------------------------------------------------------------- engine and preferences

std::string checkPreferenceValue(const ScriptValue& v) {
    using K = ScriptValue::Kind;
    // Null is accepted because it is how a script removes a key.
    if (v.kind == K::Text || v.kind == K::Null) return {};
    // Preferences are written as int while a script's whole number can be larger: 3000000000 is
    // refused here, so the cast in writePreference loses nothing.
    if (v.kind == K::Whole)
        return v.whole >= std::numeric_limits<int>::min() && v.whole <= std::numeric_limits<int>::max()
                   ? ""
                   : "whole number out of range";
    // The test is on the narrowed number, since a finite double such as 1e300 does not fit a
    // float.
    if (v.kind == K::Float) return std::isfinite(narrowToFloat(v.number)) ? "" : "expected a finite number";
    return "expected a text, a number or null";
}

void writePreference(const std::string& key, const ScriptValue& v) {
    Prefs& prefs = Prefs::instance();
    switch (v.kind) {
        case ScriptValue::Kind::Text: prefs.setString(key, v.text); break;
        case ScriptValue::Kind::Whole: prefs.setInt(key, int(v.whole)); break;
        case ScriptValue::Kind::Float: prefs.setFloat(key, narrowToFloat(v.number)); break;
        // Null is the only other kind that checkPreferenceValue lets through, and it removes the
        // key.
        default: prefs.remove(key); break;
    }
}

// Has no way to report a failure and reads the script value's members directly, so name and value
// must have passed checkWrite.
void writeEngine(const std::string& name, const ScriptValue& v) {
    if (name == "timeScale") World::get().setTimeScale(narrowToFloat(v.number));
    else if (name == "listenerVolume") App::setListenerVolume(narrowToFloat(v.number));
    else if (name == "cursorLocked") App::setCursorLocked(v.flag);
    else if (name == "quitRequested" && v.flag) App::quit();
}

}  // namespace

// ---------------------------------------------------------------- AddressAccess

std::string AddressAccess::checkRead(const Address& a) {
    // An index past the end of a list is no fault at this stage, as the length is known only when
    // the list is read.
    Target t;
    FieldType selected;
    std::string error;
    if (!describeTarget(a, t, error) || !selectType(t.type, a, selected, error)) return error;
    return {};
}

std::string AddressAccess::checkExpected(const Address& a, const ScriptValue& expected) {
    Target t;
    FieldType selected;
    std::string error;
    if (!describeTarget(a, t, error) || !selectType(t.type, a, selected, error)) return error;
    // Only an enumeration compared with a text or a number can be faulty here. A text expected
    // from a Float field passes and is left to fail in the comparison.
    if (selected.kind != FieldKind::Enum || !(expected.kind == ScriptValue::Kind::Text || expected.isNumber())) return {};
    return ScriptConverter::checkEnum(expected, selected);
}

bool AddressAccess::isScalar(const Address& a) {
    Target t;
    FieldType selected;
    std::string error;
    // A faulty address counts as not scalar, and its message is dropped.
    if (!describeTarget(a, t, error) || !selectType(t.type, a, selected, error)) return false;
    // The selected part decides: "position" is not scalar, but "position.x" is.
    return !isTuple(selected.kind) && selected.kind != FieldKind::List;
}

std::string AddressAccess::checkWrite(const Address& a, const ScriptValue& v) const {
    Target t;
    FieldType selected;
    std::string error;
    if (!describeTarget(a, t, error) || !selectType(t.type, a, selected, error)) return error;
    // Tested before the value, so a read-only name gets this message whatever is written to it.
    if (!t.writable) return "\"" + a.text + "\" cannot be set";
    // Must come before checkFits, because a preference's described type says nothing about which
    // values can be stored.
    if (a.kind == Kind::Prefs) return checkPreferenceValue(v);
    if (a.hasElement() && isReference(selected.kind)) return "one element of a reference list cannot be set";
    // The described type is just Whole, which carries no upper limit, so the layer range needs its
    // own test.
    if (a.name == "layer" && a.kind == Kind::ObjectProperty && v.kind == ScriptValue::Kind::Whole &&
        (v.whole < 0 || v.whole > kLastLayer))
        return "expected a layer number 0 to 31";
    return converter_.checkFits(v, selected, WholeRule::IntegralFloatsToo);
}

Reading AddressAccess::read(const Address& a) const {
    Reading r;
    Target t;
    FieldType selected;
    std::string error;
    Located at;
    // An early return leaves resolved false, so a faulty address and a missing object look the
    // same to the caller.
    if (!describeTarget(a, t, error) || !selectType(t.type, a, selected, error) || !locate(a, t, at)) return r;
    if (!selectValue(a, readTarget(a, at, t), r.value)) return r;
    r.resolved = true;
    // The members travel with the reading because the value itself holds only a number. A whole
    // list of enumerations takes them from its element type.
    if (selected.kind == FieldKind::Enum) r.enumMembers = selected.enumMembers;
    if (selected.kind == FieldKind::List && selected.element->kind == FieldKind::Enum)
        r.enumMembers = selected.element->enumMembers;
    // Looks at the name only, so a single angle such as eulerAngles.y is marked as well; modulo
    // 360, 350 and -10 are then equal.
    r.angles = a.kind == Kind::Transform && (a.name == "eulerAngles" || a.name == "localEulerAngles");
    return r;
}

bool AddressAccess::write(const Address& a, const ScriptValue& v, std::string& failure) const {
    // Engine values and preferences have no object to locate and no elements to splice, so they
    // are written straight from the script value.
    if (a.kind == Kind::Engine) {
        writeEngine(a.name, v);
        return true;
    }
    if (a.kind == Kind::Prefs) {
        writePreference(a.name, v);
        return true;
    }
    return writeSelected(a, v, failure);
}

bool AddressAccess::writeSelected(const Address& a, const ScriptValue& v, std::string& failure) const {
    Target t;
    FieldType selected;
    Located at;
    // Repeats the static steps to get the target and its selected type, which are not kept from
    // checkWrite.
    if (!describeTarget(a, t, failure) || !selectType(t.type, a, selected, failure)) return false;
    if (!locate(a, t, at)) {
        failure = "unresolved";
        return false;
    }
    Value converted;
    // Converts to the selected type, so for an element this is the element's type and not that of
    // the whole.
    if (!converter_.convert(v, selected, converted, failure)) return false;
    if (!a.hasElement()) return writeTarget(a, at, t, converted, failure);
    // The setters take whole values, so one element needs a read first. With position at (1, 2,
    // 3), setting position.y to 5 reads all three, splices to (1, 5, 3) and passes that to
    // setPosition.
    Value whole = readTarget(a, at, t);
    // Fails when the index or axis lies outside the current value; nothing has been written by
    // then.
    if (!spliceValue(a, whole, converted)) {
        failure = "unresolved";
        return false;
    }
    return writeTarget(a, at, t, whole, failure);
}
