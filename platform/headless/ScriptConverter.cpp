/*
 * Checks script values against engine field types and turns them into engine values, in two
 * stages. The check looks at shape, class names, templates and assets, but not at whether a scene
 * object exists; conversion looks objects up in the live world at the moment a value is needed.
 * Conversion reads members without testing for them, so a value must have passed the check for the
 * same type first. Both stages share the template lookup and the asset parsing, and both report a
 * fault as text.
 */
#include "platform/headless/ScriptConverter.h"
#include "platform/base/JsonTextCheck.h"

#include <cmath>
#include <limits>

#include "platform/core/Assets.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/World.h"
#include "platform/headless/JsonText.h"

namespace {

// As the scene loader allows.
constexpr std::int64_t kMaxTextureSide = 16384;


using Kind = ScriptValue::Kind;

// The range covers signed and unsigned 32-bit spellings, so a mask with all bits set may be
// written as -1 or as 4294967295.
constexpr std::int64_t kMaskMin = -2147483648LL;
constexpr std::int64_t kMaskMax = 4294967295LL;
constexpr int kLastLayer = 31;

// A float such as 3.0 counts as whole only under IntegralFloatsToo. Infinity equals its own floor,
// hence the separate finiteness test.
bool isIntegral(const ScriptValue& v, WholeRule rule) {
    if (v.kind == Kind::Whole) return true;
    return rule == WholeRule::IntegralFloatsToo && v.kind == Kind::Float && std::isfinite(v.number) &&
           v.number == std::floor(v.number);
}

// Reads `number` for whole values as well, so that member must be filled for both kinds. A double
// holds each int limit exactly: 2147483647 fits and 2147483648 does not.
bool fitsInt(const ScriptValue& v) {
    return v.number >= double(std::numeric_limits<int>::min()) && v.number <= double(std::numeric_limits<int>::max());
}

// Zero means the kind is not a tuple; convert() relies on that to tell tuples from other kinds.
std::size_t tupleSize(FieldKind kind) {
    switch (kind) {
        case FieldKind::Vec2: return 2;
        case FieldKind::Vec3: return 3;
        case FieldKind::Vec4:
        case FieldKind::Quat:
        case FieldKind::Color:
        case FieldKind::Rect: return 4;
        default: return 0;
    }
}

std::string checkTuple(const ScriptValue& v, FieldKind kind) {
    std::size_t size = tupleSize(kind);
    // Only a colour may be shorter than its full size: [1, 0, 0] passes without alpha, while a
    // Vec4 needs all four numbers.
    std::size_t minSize = kind == FieldKind::Color ? 3 : size;
    std::string expected = kind == FieldKind::Color ? "expected a colour [r, g, b] or [r, g, b, a] in 0..1"
                                                    : "expected " + std::to_string(size) + " numbers";
    if (v.kind != Kind::List || v.items.size() < minSize || v.items.size() > size) return expected;
    for (auto& item : v.items) {
        if (!item.isNumber() || !std::isfinite(item.number)) return expected;
        if (kind == FieldKind::Color && (item.number < 0.0 || item.number > 1.0)) return expected;
    }
    return {};
}

// A whole number is the mask itself, but a list holds layer numbers: [0, 3] means layers 0 and 3,
// not bits. An empty list passes.
std::string checkMask(const ScriptValue& v) {
    const std::string expected = "expected a layer mask (a whole number or a list of layers 0 to 31)";
    if (v.kind == Kind::Whole) return v.whole >= kMaskMin && v.whole <= kMaskMax ? "" : expected;
    if (v.kind != Kind::List) return expected;
    for (auto& layer : v.items)
        if (layer.kind != Kind::Whole || layer.whole < 0 || layer.whole > kLastLayer) return expected;
    return {};
}

// The path is checked only for being text, since whether the object exists is known only when
// convert() runs. A class name, however, must already be registered.
std::string checkObjectRef(const ScriptValue& v, const FieldType& type) {
    bool component = type.kind == FieldKind::ComponentRef;
    const std::string expected = component ? "expected {\"object\": PATH} or {\"object\": PATH, \"component\": CLASS}"
                                           : "expected {\"object\": PATH}";
    if (v.kind != Kind::Object) return expected;
    const ScriptValue* path = v.member("object");
    if (!path || path->kind != Kind::Text) return expected;
    for (auto& [key, value] : v.members) {
        if (key == "object") continue;
        // A plain object field refuses "component" as well, with the same message as for a
        // misspelt key.
        if (key != "component" || !component) return "unknown key \"" + key + "\"";
        const ClassInfo* named = value.kind == Kind::Text ? Registry::instance().find(value.text) : nullptr;
        if (!named) return "unknown component class " + (value.kind == Kind::Text ? "\"" + value.text + "\"" : "");
        const ClassInfo* wanted = type.targetClass();
        // A derived class is accepted where its base is wanted. When the field names no target
        // class, any registered component class will do.
        if (wanted && !named->isA(*wanted)) return named->name + " is not a " + wanted->name;
    }
    return {};
}

// Recognises {"asset": PATH} for each kind, and an inline form for clips, textures and skins only.
// The member counts make a reference with an extra key fail. The request is reset first, so
// nothing from an earlier use remains.
bool assetRequest(const ScriptValue& v, const std::string& kind, AssetRequest& request, std::string& error) {
    request = {};
    request.kind = kind;
    // A member that is not text is treated as if it were absent, so it ends in the general fault
    // below.
    auto text = [&](const char* key) {
        const ScriptValue* m = v.member(key);
        return m && m->kind == Kind::Text ? m : nullptr;
    };
    if (v.kind != Kind::Object) {
        error = "expected an asset reference {\"asset\": PATH}";
        return false;
    }
    if (const ScriptValue* path = text("asset"); path && v.members.size() == 1) {
        request.path = path->text;
        return true;
    }
    const ScriptValue* clip = text("clip");
    const ScriptValue* length = v.member("length");
    if (kind == "clip" && clip && length && length->isNumber() && length->number >= 0 && v.members.size() == 2) {
        request.inlineName = clip->text;
        request.length = narrowToFloat(length->number);
        return true;
    }
    const ScriptValue* texture = text("texture");
    const ScriptValue* size = v.member("size");
    // The size [64, 32] gives width 64 and height 32. Both must be whole and at least 1, and the
    // upper limit also keeps the casts to int within range.
    if (kind == "texture" && texture && size && size->kind == Kind::List && size->items.size() == 2 &&
        size->items[0].kind == Kind::Whole && size->items[1].kind == Kind::Whole && v.members.size() == 2 &&
        size->items[0].whole >= 1 && size->items[0].whole <= kMaxTextureSide && size->items[1].whole >= 1 &&
        size->items[1].whole <= kMaxTextureSide) {
        request.inlineName = texture->text;
        request.width = int(size->items[0].whole);
        request.height = int(size->items[1].whole);
        return true;
    }
    if (const ScriptValue* skin = text("skin"); kind == "skin" && skin && v.members.size() == 1) {
        request.inlineName = skin->text;
        return true;
    }
    error = "expected a " + kind + " asset reference {\"asset\": PATH}";
    return false;
}

// The kinds for which the check accepts null, meaning no reference.
bool isReferenceKind(FieldKind kind) {
    return kind == FieldKind::Object || kind == FieldKind::ComponentRef || kind == FieldKind::Template ||
           kind == FieldKind::Asset;
}

}  // namespace

ScriptConverter::ScriptConverter(std::vector<std::shared_ptr<const SceneDefinition>> scenes)
    : scenes_(std::move(scenes)) {}

// The running scene is asked first, so a name defined in several scenes means its own template.
// Otherwise the first match in the order given to the constructor wins; null when there is none.
std::shared_ptr<const Template> ScriptConverter::findTemplate(const std::string& name) const {
    World& world = World::get();
    if (const SceneDefinition* active = world.buildScene(world.sceneName()))
        if (auto t = active->findTemplate(name)) return t;
    for (auto& scene : scenes_)
        if (auto t = scene->findTemplate(name)) return t;
    return nullptr;
}

std::string ScriptConverter::checkEnum(const ScriptValue& v, const FieldType& type) {
    if (v.kind == Kind::Text) {
        for (auto& m : type.enumMembers)
            if (m == v.text) return {};
        return "unknown member \"" + v.text + "\"";
    }
    // With three members, 0 to 2 pass, as does 2.0, and 3 is refused. A type without a member list
    // takes any whole number from 0.
    if (isIntegral(v, WholeRule::IntegralFloatsToo) && v.number >= 0 &&
        (type.enumMembers.empty() || v.number < double(type.enumMembers.size())))
        return {};
    return "expected an enumeration member (its name or number)";
}

// Returns an empty text when the value fits, otherwise the fault. `rule` decides whether 3.0 may
// stand for a whole number and is handed down to list elements.
std::string ScriptConverter::checkFits(const ScriptValue& v, const FieldType& type, WholeRule rule) const {
    if (v.isNull() && isReferenceKind(type.kind)) return {};
    switch (type.kind) {
        case FieldKind::Bool: return v.kind == Kind::Bool ? "" : "expected true or false";
        case FieldKind::Whole:
            return isIntegral(v, rule) && fitsInt(v) ? "" : "expected a whole number";
        case FieldKind::Float:
            return v.isNumber() && std::isfinite(v.number) ? "" : "expected a number";
        case FieldKind::Text: return v.kind == Kind::Text ? "" : "expected a text";
        case FieldKind::Enum: return checkEnum(v, type);
        case FieldKind::Vec2:
        case FieldKind::Vec3:
        case FieldKind::Vec4:
        case FieldKind::Quat:
        case FieldKind::Color:
        case FieldKind::Rect: return checkTuple(v, type.kind);
        case FieldKind::Mask: return checkMask(v);
        case FieldKind::Object:
        case FieldKind::ComponentRef: return checkObjectRef(v, type);
        case FieldKind::Template: {
            const ScriptValue* name = v.member("template");
            if (v.kind != Kind::Object || !name || name->kind != Kind::Text || v.members.size() != 1)
                return "expected a template reference {\"template\": NAME}";
            // The lookup depends on the running scene, so convert() repeats it instead of relying
            // on this result.
            return findTemplate(name->text) ? "" : "unknown template \"" + name->text + "\"";
        }
        case FieldKind::Asset: {
            AssetRequest request;
            std::string error;
            if (!assetRequest(v, type.assetKind, request, error)) return error;
            // Really loads the asset, so a reference that cannot be loaded is reported by the
            // check and not first during play.
            return loadAsset(request, error) ? "" : error;
        }
        case FieldKind::List: {
            if (v.kind != Kind::List) return "expected a list";
            // Stops at the first bad element and names its index. Nested lists add one prefix per
            // level, as in "element 1: element 0: expected a number".
            for (std::size_t i = 0; i < v.items.size(); ++i)
                if (std::string fault = checkFits(v.items[i], *type.element, rule); !fault.empty())
                    return "element " + std::to_string(i) + ": " + fault;
            return {};
        }
        // Free-form data has no shape to check; convert() stores it as JSON text.
        case FieldKind::Data: return {};
    }
    return "expected " + std::string(fieldKindName(type.kind));
}

// `out` is assigned only on success, so a failed conversion leaves the caller's value as it was.
// Null becomes an empty Value whatever the type; refusing it where it does not belong is left to
// checkFits.
bool ScriptConverter::convert(const ScriptValue& v, const FieldType& type, Value& out, std::string& error) const {
    if (v.isNull()) {
        out = Value();
        return true;
    }
    switch (type.kind) {
        case FieldKind::Object:
        case FieldKind::ComponentRef: {
            const std::string& path = v.member("object")->text;
            // Looked up now, so the same reference can fail at one step and succeed at a later
            // one, once the object exists.
            SceneObject* target = World::get().findPath(path);
            if (!target) {
                error = "no object \"" + path + "\"";
                return false;
            }
            const ScriptValue* component = v.member("component");
            // Without a class name the object itself is the result, even for a component field.
            if (!component) {
                out = Value(target);
                return true;
            }
            const ClassInfo* wanted = Registry::instance().find(component->text);
            // Takes the first component, in the object's order, that is an instance of the class.
            // A class with no instance test matches nothing.
            for (auto& c : target->components())
                if (wanted && wanted->isInstance && wanted->isInstance(*c)) {
                    out = Value(c.get());
                    return true;
                }
            error = "no component " + component->text + " on \"" + path + "\"";
            return false;
        }
        case FieldKind::Template: {
            const std::string& name = v.member("template")->text;
            auto found = findTemplate(name);
            if (!found) {
                error = "unknown template \"" + name + "\"";
                return false;
            }
            out = Value(found);
            return true;
        }
        case FieldKind::Asset: {
            AssetRequest request;
            if (!assetRequest(v, type.assetKind, request, error)) return false;
            auto asset = loadAsset(request, error);
            if (!asset) return false;
            out = Value(asset);
            return true;
        }
        case FieldKind::List:
        case FieldKind::Mask: {
            // A mask written as a number leaves the switch here and is converted as a whole value
            // below.
            if (v.kind != Kind::List) break;
            // Layers in a mask list convert like a list of whole numbers, so [0, 3] goes out as
            // those two numbers and is not folded into bits here.
            FieldType wholeLayer{FieldKind::Whole};
            const FieldType& element = type.kind == FieldKind::List ? *type.element : wholeLayer;
            ValueList items;
            for (auto& item : v.items) {
                Value converted;
                if (!convert(item, element, converted, error)) return false;
                items.push_back(std::move(converted));
            }
            out = Value(std::move(items));
            return true;
        }
        case FieldKind::Data: out = Value(toExactJson(v)); return true;
        default: break;
    }
    // The numbers go out in their written count, so a colour without alpha yields three floats.
    if (tupleSize(type.kind) && v.kind == Kind::List) {
        std::vector<float> numbers;
        for (auto& item : v.items) numbers.push_back(float(item.number));
        out = Value(std::move(numbers));
        return true;
    }
    // From here the value's own kind decides, not the field's: 5 written for a float field goes
    // out as the whole number 5.
    switch (v.kind) {
        case Kind::Bool: out = Value(v.flag); return true;
        case Kind::Text: out = Value(v.text); return true;
        case Kind::Whole: out = Value(v.whole); return true;
        case Kind::Float:
            // For a float field 3.0 stays a float; for a whole or enumeration field it becomes the
            // whole number 3. A value with a fraction, such as 2.5, stays a float either way.
            if (type.kind == FieldKind::Float) out = Value(narrowToFloat(v.number));
            else if (isIntegral(v, WholeRule::IntegralFloatsToo)) out = Value(std::int64_t(v.number));
            else out = Value(narrowToFloat(v.number));
            return true;
        default: break;
    }
    // Reached when a list or an object meets a field kind that none of the branches above
    // converts, such as a list for a Bool.
    error = "expected " + std::string(fieldKindName(type.kind));
    return false;
}
