/*
 * Turns scene JSON into checked plans, and plans into live objects. loadFile and loadText end in
 * loadJson, where Parser first gathers template names from the document and its includes, then
 * parses templates and objects into ObjectPlan trees, and checkRefs tests the object paths used in
 * the scene; a fault found on the way throws LoadError with file and place. build and instantiate
 * later walk a plan with SceneBuilder, which sets plain fields at once and queues fields holding
 * references in BuildContext. Those are resolved when the whole tree exists, and creation runs
 * last.
 */
#include "platform/core/SceneLoader.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/core/Assets.h"
#include "platform/core/Describe.h"
#include "platform/core/JsonFiles.h"
#include "platform/core/ScenePlan.h"
#include "platform/core/World.h"
#include "platform/base/Log.h"

using json = nlohmann::ordered_json;  // file order matters: fields and overrides apply as written
namespace fs = std::filesystem;

// The base class is initialised before the members, so the message is put together while f, p and
// what still hold their text; the moves come after. An empty pointer means the document root and
// is shown as "/", but place keeps it empty.
LoadError::LoadError(std::string f, std::string p, std::string what)
    : std::runtime_error(f + ": " + (p.empty() ? "/" : p) + ": " + what), file(std::move(f)), place(std::move(p)),
      fault(std::move(what)) {}

std::shared_ptr<const Template> SceneDefinition::findTemplate(const std::string& name) const {
    auto it = templates_.find(name);
    return it == templates_.end() ? nullptr : it->second;
}

namespace {

std::string escapePointer(const std::string& key) { return escapeJsonPointer(key); }
// Parsing extends the pointer by one key or index at each step down, so a LoadError can name the
// exact spot in the document.
std::string at(const std::string& pointer, const std::string& key) { return pointerAt(pointer, key); }
std::string at(const std::string& pointer, std::size_t index) { return pointerAt(pointer, index); }
std::string readFile(const std::string& path) { return readTextFile(path); }
json parseText(const std::string& text, const std::string& file) { return parseJsonText(text, file); }

Value plainValue(const json& j) {
    if (j.is_null()) return {};
    if (j.is_boolean()) return Value(j.get<bool>());
    if (j.is_number_integer()) return Value(std::int64_t(j.get<long long>()));
    if (j.is_number_unsigned()) return Value(std::int64_t(j.get<unsigned long long>()));
    if (j.is_number_float()) return Value(j.get<float>());
    if (j.is_string()) return Value(j.get<std::string>());
    if (j.is_array()) {
        ValueList items;
        for (auto& item : j) items.push_back(plainValue(item));
        return Value(std::move(items));
    }
    // An object has no plain Value form here, so it is passed on as its JSON text.
    return Value(j.dump());
}

// Returns exactly count floats or throws, which is why callers index the result without checking
// its size. what completes the message "expected ...", and the pointer stays that of the list even
// when a single element is at fault.
std::vector<float> numbers(const json& j, std::size_t count, const std::string& file, const std::string& pointer,
                           const char* what) {
    if (!j.is_array() || j.size() != count)
        throw LoadError(file, pointer, std::string("expected ") + what);
    std::vector<float> out;
    for (auto& n : j) {
        if (!n.is_number()) throw LoadError(file, pointer, std::string("expected ") + what);
        out.push_back(n.get<float>());
    }
    return out;
}

// Where a template was written. node does not own the JSON: it points into the document given to
// loadJson or into one kept in documents_, so it is valid only while those live.
struct TemplateSource {
    const json* node;
    std::string file;
    std::string pointer;
};

// Works in two passes: collectTemplates registers the names, then parsing fills in the plans. That
// order lets a template or object use a template written further down or in another file.
class Parser {
public:
    explicit Parser(SceneDefinition& scene) : scene_(scene) {}

    std::map<std::string, std::shared_ptr<Template>>& templates() { return templates_; }
    std::map<std::string, TemplateSource> sources;

    // Included files are collected before the document's own templates, and all names share one
    // space. A file with templates that is reached by two separate include paths is not a cycle,
    // but its second visit fails as a duplicate definition.
    void collectTemplates(const json& doc, const std::string& file, const std::string& pointer,
                          std::vector<std::string>& includeStack) {
        if (doc.contains("include")) {
            const json& list = doc["include"];
            if (!list.is_array()) throw LoadError(file, at(pointer, "include"), "expected a list of files");
            for (std::size_t i = 0; i < list.size(); ++i) {
                if (!list[i].is_string()) throw LoadError(file, at(at(pointer, "include"), i), "expected a file name");
                includeFile(list[i].get<std::string>(), file, at(at(pointer, "include"), i), includeStack);
            }
        }
        if (doc.contains("templates")) {
            const json& map = doc["templates"];
            if (!map.is_object()) throw LoadError(file, at(pointer, "templates"), "expected an object of templates");
            for (auto& [key, node] : map.items()) {
                std::string where = at(at(pointer, "templates"), key);
                if (sources.count(key)) {
                    auto& first = sources[key];
                    throw LoadError(file, where,
                                    "template \"" + key + "\" is also defined in " + first.file + " at " + first.pointer);
                }
                // The Template is created empty, with just its name. parseTemplate later fills
                // this same object, so shared pointers handed out in between see the plan once it
                // is defined.
                sources[key] = {&node, file, where};
                auto t = std::make_shared<Template>();
                t->setName(key);
                templates_[key] = t;
            }
        }
    }

    // Parses templates that no object uses as well, so their faults also stop the load. Those
    // already parsed because another template instanced them return at once from parseTemplate.
    void parseAllTemplates() {
        for (auto& [name, source] : sources) parseTemplate(name);
    }

    // Without "instance" the plan starts from defaults and needs a name. With it, the plan starts
    // as a copy of the template's, and the keys given here override or extend that copy.
    ObjectPlan parseObject(const json& j, const std::string& file, const std::string& pointer, bool inTemplate) {
        if (!j.is_object()) throw LoadError(file, pointer, "expected an object");
        ObjectPlan plan;
        if (j.contains("instance")) {
            const json& t = j["instance"];
            if (!t.is_string()) throw LoadError(file, at(pointer, "instance"), "expected a template name");
            std::string name = t.get<std::string>();
            if (!templates_.count(name)) throw LoadError(file, at(pointer, "instance"), "unknown template \"" + name + "\"");
            // The assignment copies the whole plan tree, so the overrides below change this
            // instance and leave the shared template as it was.
            plan = parseTemplate(name);
            plan.copyRoot = true;
            plan.templateName = name;
            plan.name = name;
        } else if (!j.contains("name")) {
            throw LoadError(file, pointer, "missing key \"name\"");
        }
        plan.file = file;
        plan.pointer = pointer;
        static const std::set<std::string> keys = {"name", "tag", "layer", "active", "position", "rotation", "quaternion",
                                                   "scale", "components", "children", "instance", "set"};
        // An unknown key is an error, so a misspelt one such as "postion" stops the load instead
        // of being silently ignored.
        for (auto& [key, value] : j.items())
            if (!keys.count(key)) throw LoadError(file, at(pointer, key), "unknown key \"" + key + "\"");
        if (j.contains("set") && !j.contains("instance"))
            throw LoadError(file, at(pointer, "set"), "\"set\" is only allowed beside \"instance\"");
        if (j.contains("rotation") && j.contains("quaternion"))
            throw LoadError(file, at(pointer, "quaternion"), "give either \"rotation\" or \"quaternion\", not both");

        // contains comes before each lookup because operator[] on a const json object must not be
        // given a missing key.
        if (j.contains("name")) {
            if (!j["name"].is_string()) throw LoadError(file, at(pointer, "name"), "expected a text");
            plan.name = j["name"].get<std::string>();
        }
        if (j.contains("tag")) {
            if (!j["tag"].is_string()) throw LoadError(file, at(pointer, "tag"), "expected a text");
            plan.tag = j["tag"].get<std::string>();
        }
        if (j.contains("layer")) {
            const json& l = j["layer"];
            // The type test must come first: get<int> on a text would throw the JSON library's own
            // exception, without file and pointer. 0 and 31 are both accepted, 32 is not.
            if (!l.is_number_integer() || l.get<int>() < 0 || l.get<int>() > 31)
                throw LoadError(file, at(pointer, "layer"), "expected a layer number 0 to 31");
            plan.layer = l.get<int>();
        }
        if (j.contains("active")) {
            if (!j["active"].is_boolean()) throw LoadError(file, at(pointer, "active"), "expected true or false");
            plan.active = j["active"].get<bool>();
        }
        if (j.contains("position")) {
            auto p = numbers(j["position"], 3, file, at(pointer, "position"), "3 numbers");
            plan.position = {p[0], p[1], p[2]};
        }
        if (j.contains("rotation")) {
            auto r = numbers(j["rotation"], 3, file, at(pointer, "rotation"), "3 numbers (Euler degrees)");
            plan.rotation = fromEuler({r[0], r[1], r[2]});
        }
        if (j.contains("quaternion")) {
            auto q = numbers(j["quaternion"], 4, file, at(pointer, "quaternion"), "4 numbers [x, y, z, w]");
            Quat quat{q[0], q[1], q[2], q[3]};
            // normalize needs a length above zero. [0, 0, 0, 2] has a dot product of 4 and becomes
            // [0, 0, 0, 1], while four zeros are refused.
            if (dot(quat, quat) <= 0.0f) throw LoadError(file, at(pointer, "quaternion"), "a zero quaternion");
            plan.rotation = normalize(quat);
        }
        if (j.contains("scale")) {
            auto s = numbers(j["scale"], 3, file, at(pointer, "scale"), "3 numbers");
            plan.scale = {s[0], s[1], s[2]};
        }
        // Components and children are appended, so on an instance they follow those copied from
        // the template and replace none of them.
        if (j.contains("components")) {
            const json& list = j["components"];
            if (!list.is_array()) throw LoadError(file, at(pointer, "components"), "expected a list of components");
            for (std::size_t i = 0; i < list.size(); ++i)
                plan.components.push_back(parseComponent(list[i], file, at(at(pointer, "components"), i), inTemplate));
        }
        if (j.contains("children")) {
            const json& list = j["children"];
            if (!list.is_array()) throw LoadError(file, at(pointer, "children"), "expected a list of objects");
            for (std::size_t i = 0; i < list.size(); ++i)
                plan.children.push_back(parseObject(list[i], file, at(at(pointer, "children"), i), inTemplate));
        }
        // Runs last so that addresses can also reach the components and children added just above,
        // and so that "set" wins over the template's values.
        if (j.contains("set")) applySets(plan, j["set"], file, at(pointer, "set"), inTemplate);
        return plan;
    }

private:
    // Parses a template on first use and returns the stored plan afterwards. The returned
    // reference stays valid because the Template holds the plan after define, so callers need not
    // copy it unless they mean to change it.
    const ObjectPlan& parseTemplate(const std::string& name) {
        auto& t = templates_.at(name);
        if (t->defined()) return t->plan();
        const TemplateSource& source = sources.at(name);
        // parsing_ holds the names whose parse has begun but not finished. If A instances B and B
        // instances A, the second call for A finds its name here and throws; without the test the
        // recursion would not end.
        if (parsing_.count(name)) throw LoadError(source.file, source.pointer, "template \"" + name + "\" contains itself");
        parsing_.insert(name);
        const json& node = *source.node;
        if (node.is_object() && node.contains("name") && node["name"].is_string() && node["name"].get<std::string>() != name)
            throw LoadError(source.file, at(source.pointer, "name"),
                            "a template's name must be its key \"" + name + "\"");
        // Works on a copy so the key can be filled in as the name without altering the document.
        // parseObject insists on "name" unless there is an "instance", and a template may leave it
        // out because its key says the same.
        json withName = node;
        if (withName.is_object() && !withName.contains("name") && !withName.contains("instance")) withName["name"] = name;
        auto plan = std::make_shared<ObjectPlan>(parseObject(withName, source.file, source.pointer, true));
        // Needed when the template's root is itself an instance: parseObject has then given the
        // plan the inner template's name, and the three assignments make it answer to this
        // template's key instead.
        plan->name = name;
        plan->copyRoot = true;
        plan->templateName = name;
        t->define(plan);
        parsing_.erase(name);
        return *plan;
    }

    // Resolves the class first, since the class decides which keys are fields and how each value
    // is read. Fields are stored in file order, and SceneBuilder sets plain ones in that order.
    ComponentPlan parseComponent(const json& j, const std::string& file, const std::string& pointer, bool inTemplate) {
        if (!j.is_object()) throw LoadError(file, pointer, "expected a component object");
        if (!j.contains("type") || !j["type"].is_string()) throw LoadError(file, pointer, "missing key \"type\"");
        std::string type = j["type"].get<std::string>();
        ComponentPlan plan;
        plan.pointer = pointer;
        plan.cls = Registry::instance().find(type);
        if (!plan.cls) throw LoadError(file, at(pointer, "type"), "unknown component class \"" + type + "\"");
        if (j.contains("enabled")) {
            if (!j["enabled"].is_boolean()) throw LoadError(file, at(pointer, "enabled"), "expected true or false");
            plan.enabled = j["enabled"].get<bool>();
        }
        for (auto& [key, value] : j.items()) {
            if (key == "type" || key == "enabled") continue;
            const FieldInfo* field = plan.cls->field(key);
            // A classWide field is reported as unknown, so a scene cannot set it through a single
            // component.
            if (!field || field->classWide)
                throw LoadError(file, at(pointer, key), "unknown field \"" + key + "\" of " + type);
            plan.fields.push_back({field, parseValue(value, field->type, file, at(pointer, key), inTemplate), at(pointer, key)});
        }
        checkStructuredFields(plan, file);
        // Runs after "enabled" has been read and checked, because the twin is compared with that
        // key and may then overwrite plan.enabled.
        checkFlagTwins(j, plan, file, pointer, "visible");
        checkFlagTwins(j, plan, file, pointer, "on");
        if (j.contains("viewport") && j.contains("pixelRect") && plan.cls->field("viewport") && plan.cls->field("pixelRect"))
            throw LoadError(file, at(pointer, "pixelRect"), "give either \"viewport\" or \"pixelRect\", not both");
        return plan;
    }

    // Structured values are checked by the class's own reader, on a throwaway instance.
    static void checkStructuredFields(const ComponentPlan& plan, const std::string& file) {
        // The instance is made when the first Data field turns up and reused for the rest, so
        // components without such fields cost no creation here. It is never attached to an object
        // and is destroyed on return.
        std::unique_ptr<Component> probe;
        for (auto& f : plan.fields) {
            if (f.field->type.kind != FieldKind::Data) continue;
            if (!probe) probe = plan.cls->create();
            std::string error;
            if (f.field->set(probe.get(), f.value.value, error)) continue;
            // A reason may start with a pointer inside the value: "/0/keys/1/t: expected seconds".
            auto split = error.find(": ");
            // Joins the two pointers. For "/0/keys/1/t: expected seconds" split is 11, so
            // "/0/keys/1/t" is appended to the field's pointer and the message starts at 13,
            // "expected seconds". A reason without that form is reported at the field itself.
            if (error.rfind('/', 0) == 0 && split != std::string::npos)
                throw LoadError(file, f.pointer + error.substr(0, split), error.substr(split + 2));
            throw LoadError(file, f.pointer, error);
        }
    }

    // Renderer.visible and Light.on are the enabled flag under another name.
    static void checkFlagTwins(const json& j, ComponentPlan& plan, const std::string& file, const std::string& pointer,
                               const char* twin) {
        const FieldInfo* f = plan.cls->field(twin);
        // Does nothing unless the class has a Bool field of this name and the component gives it
        // as true or false. A class that merely lacks the twin is therefore no error.
        if (!f || f->type.kind != FieldKind::Bool || !j.contains(twin) || !j[twin].is_boolean()) return;
        bool value = j[twin].get<bool>();
        // get<bool> cannot fail on "enabled" here, because parseComponent has already refused any
        // value that is not a boolean. "visible": false alone turns enabled off; together with
        // "enabled": true it is an error.
        if (j.contains("enabled") && j["enabled"].get<bool>() != value)
            throw LoadError(file, at(pointer, twin), std::string("\"") + twin + "\" and \"enabled\" differ");
        plan.enabled = value;
    }

    // Picks the reading by the field's declared type, not by the shape of the JSON. Null is
    // accepted for object, component, template and asset fields and gives a default ValuePlan,
    // meaning no target.
    ValuePlan parseValue(const json& j, const FieldType& type, const std::string& file, const std::string& pointer,
                         bool inTemplate) {
        ValuePlan v;
        switch (type.kind) {
            case FieldKind::Object:
            case FieldKind::ComponentRef: {
                if (j.is_null()) return v;
                if (!j.is_object() || !j.contains("object") || !j["object"].is_string())
                    throw LoadError(file, pointer, std::string("expected ") + fieldKindName(type.kind) + " {\"object\": PATH}");
                // "component" is allowed only for ComponentRef fields; a plain Object field with
                // that key is refused.
                for (auto& [key, value] : j.items())
                    if (key != "object" && !(key == "component" && type.kind == FieldKind::ComponentRef))
                        throw LoadError(file, at(pointer, key), "unknown key \"" + key + "\"");
                v.kind = ValuePlan::Kind::ObjectRef;
                v.ref.path = j["object"].get<std::string>();
                // Decides later where the path is searched. Values written inside a template look
                // in their own copy first. A value given by "set" on a scene object has false
                // here, so its path is searched from the scene roots even though the component
                // came from a template.
                v.ref.fromTemplate = inTemplate;
                v.ref.pointer = pointer;
                if (j.contains("component")) {
                    // The class name can be checked now, since the registry does not depend on the
                    // scene. The path cannot, because the object it names may not be parsed yet;
                    // checkRefs does that for the scene's objects.
                    if (!j["component"].is_string() || !Registry::instance().find(j["component"].get<std::string>()))
                        throw LoadError(file, at(pointer, "component"), "unknown component class " + j["component"].dump());
                    v.ref.componentClass = j["component"].get<std::string>();
                }
                return v;
            }
            case FieldKind::Template: {
                if (j.is_null()) return v;
                if (!j.is_object() || !j.contains("template") || !j["template"].is_string() || j.size() != 1)
                    throw LoadError(file, pointer, "expected a template reference {\"template\": NAME}");
                std::string name = j["template"].get<std::string>();
                auto it = templates_.find(name);
                if (it == templates_.end()) throw LoadError(file, at(pointer, "template"), "unknown template \"" + name + "\"");
                // Takes the shared Template without parsing it, so it may still be undefined at
                // this point. Two templates can therefore name each other in fields, or one can
                // name itself, without counting as a cycle.
                v.value = Value(std::shared_ptr<const Template>(it->second));
                return v;
            }
            case FieldKind::Asset: {
                if (j.is_null()) return v;
                // The asset is loaded during parsing, so a load failure stops the whole scene here
                // and not when it is built.
                v.value = Value(parseAsset(j, type.assetKind, file, pointer));
                return v;
            }
            case FieldKind::List: {
                if (!j.is_array()) throw LoadError(file, pointer, "expected a list");
                v.kind = ValuePlan::Kind::List;
                // Each item goes back through parseValue with the element type, so lists may nest
                // and hold references, and an error pointer ends in the item's index.
                for (std::size_t i = 0; i < j.size(); ++i)
                    v.items.push_back(parseValue(j[i], *type.element, file, at(pointer, i), inTemplate));
                return v;
            }
            // Kept as JSON text. The class's own reader for the field takes it apart when the
            // field is set.
            case FieldKind::Data: v.value = Value(j.dump()); return v;
            default: break;
        }
        v.value = plainValue(j);
        std::string error;
        if (!checkPlain(v.value, type, error)) throw LoadError(file, pointer, error);
        return v;
    }

    // Tries the conversion into locals that are then thrown away; only the verdict and the error
    // text matter. The plan keeps the unconverted Value, and the field's setter receives that one
    // at build time.
    static bool checkPlain(const Value& value, const FieldType& type, std::string& error) {
        using namespace field_convert;
        bool b;
        int n;
        float f;
        std::string s;
        std::vector<float> list;
        LayerMask mask;
        switch (type.kind) {
            case FieldKind::Bool: return toBool(value, b, error);
            case FieldKind::Whole: return toWhole(value, n, error);
            case FieldKind::Float: return toFloat(value, f, error);
            case FieldKind::Text: return toText(value, s, error);
            case FieldKind::Enum: return toEnum(value, type.enumMembers, n, error);
            case FieldKind::Vec2: return toFloats(value, 2, 2, list, error);
            case FieldKind::Vec3: return toFloats(value, 3, 3, list, error);
            case FieldKind::Vec4:
            case FieldKind::Quat:
            case FieldKind::Rect: return toFloats(value, 4, 4, list, error);
            case FieldKind::Color:
                // Alpha may be left out, so three or four numbers pass. [0.5, 0, 1] is accepted;
                // [255, 0, 0] fails at its first number, as the range is 0 to 1 and not 0 to 255.
                if (!toFloats(value, 3, 4, list, error)) return false;
                for (float c : list)
                    if (c < 0.0f || c > 1.0f) {
                        error = "colour components are 0 to 1";
                        return false;
                    }
                return true;
            case FieldKind::Mask: return toMask(value, mask, error);
            default: return true;
        }
    }

    // An "asset" path is accepted for any kind, and loadAsset gets the wanted kind along with it.
    // The inline forms "clip", "texture" and "skin" must match the field's kind. The size tests
    // reject extra keys, so the forms cannot be mixed.
    std::shared_ptr<const Asset> parseAsset(const json& j, const std::string& kind, const std::string& file,
                                            const std::string& pointer) {
        if (!j.is_object()) throw LoadError(file, pointer, "expected an asset reference {\"asset\": PATH}");
        AssetRequest request;
        request.kind = kind;
        if (j.contains("asset")) {
            if (!j["asset"].is_string() || j.size() != 1) throw LoadError(file, pointer, "expected {\"asset\": PATH}");
            request.path = j["asset"].get<std::string>();
        } else if (j.contains("clip")) {
            if (kind != "clip") throw LoadError(file, pointer, "expected a " + kind + " asset, got a clip");
            // The order of the tests matters: length is known to be present and a number before
            // get<float> reads it. A length of 0 is allowed.
            if (!j["clip"].is_string() || !j.contains("length") || !j["length"].is_number() || j.size() != 2 ||
                j["length"].get<float>() < 0.0f)
                throw LoadError(file, pointer, "expected {\"clip\": NAME, \"length\": SECONDS}");
            request.inlineName = j["clip"].get<std::string>();
            request.length = j["length"].get<float>();
        } else if (j.contains("texture")) {
            if (kind != "texture") throw LoadError(file, pointer, "expected a " + kind + " asset, got a texture");
            if (!j["texture"].is_string() || !j.contains("size") || j.size() != 2)
                throw LoadError(file, pointer, "expected {\"texture\": NAME, \"size\": [w, h]}");
            auto size = numbers(j["size"], 2, file, at(pointer, "size"), "[width, height]");
            request.inlineName = j["texture"].get<std::string>();
            // The conversion drops fractions: [64.9, 32] gives a width of 64 and a height of 32.
            request.width = int(size[0]);
            request.height = int(size[1]);
        } else if (j.contains("skin")) {
            if (kind != "skin") throw LoadError(file, pointer, "expected a " + kind + " asset, got a skin");
            if (!j["skin"].is_string() || j.size() != 1) throw LoadError(file, pointer, "expected {\"skin\": NAME}");
            request.inlineName = j["skin"].get<std::string>();
        } else {
            throw LoadError(file, pointer, "expected an asset reference {\"asset\": PATH}");
        }
        std::string error;
        auto asset = loadAsset(request, error);
        if (!asset) throw LoadError(file, pointer, error);
        return asset;
    }

    // "Child/Path:Class[k].field", "Child:tag", ".:layer".
    void applySets(ObjectPlan& root, const json& sets, const std::string& file, const std::string& pointer,
                   bool inTemplate) {
        if (!sets.is_object()) throw LoadError(file, pointer, "expected an object of addresses");
        // Addresses are applied in file order, and each walk starts again from the root of the
        // copy. They change the plan, so no live object is involved.
        for (auto& [address, value] : sets.items()) {
            std::string where = at(pointer, address);
            auto colon = address.find(':');
            if (colon == std::string::npos) throw LoadError(file, where, "expected PATH:Class.field");
            std::string path = address.substr(0, colon), rest = address.substr(colon + 1);
            ObjectPlan* target = &root;
            if (path != ".") {
                // "./Arm" and "Arm" mean the same here. An empty path has no segments to walk, so
                // ":tag" addresses the root just as ".:tag" does.
                if (path.rfind("./", 0) == 0) path = path.substr(2);
                std::stringstream segments(path);
                std::string segment;
                while (std::getline(segments, segment, '/')) {
                    ObjectPlan* next = nullptr;
                    // Each segment looks at direct children only, unlike the first segment of a
                    // reference path, which is searched at any depth. Among children of the same
                    // name the first one is taken.
                    for (auto& c : target->children)
                        if (c.name == segment) {
                            next = &c;
                            break;
                        }
                    if (!next) throw LoadError(file, where, "no object \"" + path + "\" in the copy");
                    target = next;
                }
            }
            // tag and layer belong to the object and have no class part, so they are handled
            // before the search for a dot, which would refuse them.
            if (rest == "tag") {
                if (!value.is_string()) throw LoadError(file, where, "expected a text");
                target->tag = value.get<std::string>();
                continue;
            }
            if (rest == "layer") {
                if (!value.is_number_integer()) throw LoadError(file, where, "expected a layer number");
                target->layer = value.get<int>();
                continue;
            }
            auto dot = rest.find('.');
            if (dot == std::string::npos) throw LoadError(file, where, "expected Class.field");
            std::string cls = rest.substr(0, dot), fieldName = rest.substr(dot + 1);
            int index = 0;
            // In "Arm/Hand:Light[1].field" the path is "Arm/Hand", cls starts as "Light[1]" and
            // fieldName is "field". atoi reads from just after the bracket and stops at "]",
            // giving 1, and cls is cut to "Light". Without a bracket the index is 0.
            if (auto bracket = cls.find('['); bracket != std::string::npos) {
                index = std::atoi(cls.c_str() + bracket + 1);
                cls = cls.substr(0, bracket);
            }
            ComponentPlan* component = nullptr;
            int seen = 0;
            for (auto& c : target->components)
                if (c.cls->name == cls && seen++ == index) {
                    component = &c;
                    break;
                }
            if (!component) throw LoadError(file, where, "no component " + cls + " there");
            // enabled is a flag of the component plan and not an entry in the class's field table,
            // so it must be caught before the field lookup.
            if (fieldName == "enabled") {
                if (!value.is_boolean()) throw LoadError(file, where, "expected true or false");
                component->enabled = value.get<bool>();
                continue;
            }
            const FieldInfo* field = component->cls->field(fieldName);
            if (!field || field->classWide) throw LoadError(file, where, "unknown field \"" + fieldName + "\" of " + cls);
            FieldPlan f{field, parseValue(value, field->type, file, where, inTemplate), where};
            auto existing = std::find_if(component->fields.begin(), component->fields.end(),
                                         [&](const FieldPlan& s) { return s.field == field; });
            // Replacing the entry keeps its place in the field order and makes sure the template's
            // value is not set as well. A field the template did not give is added at the end.
            if (existing != component->fields.end())
                *existing = std::move(f);
            else
                component->fields.push_back(std::move(f));
        }
    }

    // Names starting with "./" or "../" are relative to the including file, others to the assets
    // folder. From "levels/a.json", "../shared/b.json" becomes "levels/../shared/b.json" and is
    // normalised to "shared/b.json".
    void includeFile(const std::string& name, const std::string& from, const std::string& pointer,
                     std::vector<std::string>& stack) {
        fs::path path = (name.rfind("./", 0) == 0 || name.rfind("../", 0) == 0)
                            ? fs::path(from).parent_path() / name
                            : fs::path(assetsFolder()) / name;
        std::string file = path.lexically_normal().string();
        // stack holds the chain of files now being read, from the outermost to this one's
        // includer. Normalised paths let different spellings of an included file compare equal.
        if (std::find(stack.begin(), stack.end(), file) != stack.end())
            throw LoadError(from, pointer, "include cycle through " + file);
        if (!fs::exists(path)) throw LoadError(from, pointer, "no such include file " + file);
        auto doc = std::make_shared<json>(parseText(readFile(file), file));
        // Keeps the document alive after this call, because collectTemplates stores pointers to
        // its nodes in sources and parseTemplate reads them later.
        documents_.push_back(doc);
        if (!doc->is_object()) throw LoadError(file, "", "expected an object {\"templates\": {...}}");
        for (auto& [key, value] : doc->items())
            if (key != "templates" && key != "include") throw LoadError(file, "/" + escapePointer(key), "unknown key \"" + key + "\"");
        stack.push_back(file);
        collectTemplates(*doc, file, "", stack);
        // Taken off again so that only files still open count as a cycle, not those already
        // finished beside this one.
        stack.pop_back();
    }

    SceneDefinition& scene_;
    std::map<std::string, std::shared_ptr<Template>> templates_;
    std::set<std::string> parsing_;
    std::vector<std::shared_ptr<json>> documents_;
};

}  // namespace


// ---------------------------------------------------------------- reference checks at load

namespace {

// "Arm/Hand/Tip" gives "Arm" and "Hand/Tip"; "Arm" gives "Arm" and an empty rest, which callers
// read as the found object itself.
std::pair<std::string, std::string> splitFirst(const std::string& path) {
    auto slash = path.find('/');
    if (slash == std::string::npos) return {path, ""};
    return {path.substr(0, slash), path.substr(slash + 1)};
}

// Walks direct children, one name per segment, and returns null at the first one missing. An empty
// rest returns the starting plan, so "./" means the same as ".".
const ObjectPlan* planChild(const ObjectPlan& from, const std::string& rest) {
    const ObjectPlan* at = &from;
    std::stringstream segments(rest);
    std::string segment;
    while (std::getline(segments, segment, '/')) {
        const ObjectPlan* next = nullptr;
        for (auto& c : at->children)
            if (c.name == segment) {
                next = &c;
                break;
            }
        if (!next) return nullptr;
        at = next;
    }
    return at;
}

// isCopyRoot makes the top plan answer to its template's name, because paths inside a template
// were written before the copy got its own name. An instance named "Guard1" of template "Guard" is
// found as "Guard". Below the top, own names count.
const ObjectPlan* findPlanByName(const ObjectPlan& o, const std::string& name, bool isCopyRoot) {
    if ((isCopyRoot ? o.templateName : o.name) == name) return &o;
    for (auto& c : o.children)
        if (const ObjectPlan* f = findPlanByName(c, name, false)) return f;
    return nullptr;
}

// Does on plans what resolveObject does on live objects, with the same search order, so the two
// must be changed together. stack runs from the scene root down to the holder, which is its last
// entry and must be there.
const ObjectPlan* resolvePlan(const RefPlan& ref, const std::vector<const ObjectPlan*>& stack,
                              const std::vector<std::shared_ptr<ObjectPlan>>& roots) {
    const ObjectPlan* holder = stack.back();
    if (ref.path == ".") return holder;
    if (ref.path.rfind("./", 0) == 0) return planChild(*holder, ref.path.substr(2));
    auto [first, rest] = splitFirst(ref.path);
    if (ref.fromTemplate)
        for (auto it = stack.rbegin(); it != stack.rend(); ++it)
            if ((*it)->copyRoot) {
                if (const ObjectPlan* f = findPlanByName(**it, first, true)) return rest.empty() ? f : planChild(*f, rest);
                // Only the innermost enclosing copy is searched. If the name is not in it, the
                // search moves on to the scene roots instead of trying outer copies first.
                break;
            }
    for (auto& r : roots)
        if (const ObjectPlan* f = findPlanByName(*r, first, false)) return rest.empty() ? f : planChild(*f, rest);
    return nullptr;
}

// Lists are checked item by item, and the first path that leads nowhere stops the load. Plain
// values pass straight through.
void checkValueRefs(const ValuePlan& v, const std::vector<const ObjectPlan*>& stack,
                    const std::vector<std::shared_ptr<ObjectPlan>>& roots) {
    if (v.kind == ValuePlan::Kind::List)
        for (auto& item : v.items) checkValueRefs(item, stack, roots);
    if (v.kind != ValuePlan::Kind::ObjectRef) return;
    const ObjectPlan* target = resolvePlan(v.ref, stack, roots);
    if (!target) throw LoadError(stack.back()->file, v.ref.pointer, "no object \"" + v.ref.path + "\" in the scene");
    if (!v.ref.componentClass.empty()) {
        const ClassInfo* wanted = Registry::instance().find(v.ref.componentClass);
        bool found = false;
        for (auto& c : target->components) found = found || c.cls == wanted || c.cls->name == v.ref.componentClass;
        if (!found)
            throw LoadError(stack.back()->file, v.ref.pointer,
                            "object \"" + v.ref.path + "\" has no component " + v.ref.componentClass);
    }
}

void checkRefs(const ObjectPlan& o, std::vector<const ObjectPlan*>& stack,
               const std::vector<std::shared_ptr<ObjectPlan>>& roots) {
    // The object must be on the stack while its own fields and its children are checked, and off
    // again before its siblings, or their paths would be searched from the wrong ancestors.
    stack.push_back(&o);
    for (auto& c : o.components)
        for (auto& f : c.fields) checkValueRefs(f.value, stack, roots);
    for (auto& child : o.children) checkRefs(child, stack, roots);
    stack.pop_back();
}

// ---------------------------------------------------------------- building

struct PendingField {
    // Held as a Ref and asked again in resolve, which skips the entry if it then yields null.
    Ref<Component> component;
    const FieldInfo* field;
    const ValuePlan* value;
    SceneObject* holder;
    SceneObject* copyRoot;
    // Held by value because the string passed down can be a temporary: the "" from
    // SceneLoader::build is gone by the time resolve reads this.
    std::string copyName;
};

struct BuildContext {
    std::vector<PendingField> pending;
    std::vector<SceneObject*> sceneRoots;  // where scene-level paths look; empty: the whole world
};

// One reference anywhere in a nested list is enough to defer the whole field, as a field is set
// with a single complete value.
bool hasRefs(const ValuePlan& v) {
    if (v.kind == ValuePlan::Kind::ObjectRef) return true;
    if (v.kind == ValuePlan::Kind::List)
        for (auto& item : v.items)
            if (hasRefs(item)) return true;
    return false;
}

// Meant for values that hasRefs has turned down. It does no lookup, so a reference would come out
// as whatever v.value holds.
Value plainOf(const ValuePlan& v) {
    if (v.kind != ValuePlan::Kind::List) return v.value;
    ValueList items;
    for (auto& item : v.items) items.push_back(plainOf(item));
    return Value(std::move(items));
}

// Gives the first match in depth-first order, so with duplicate names the one met earlier in the
// tree hides the others. rootName applies to the starting object alone; null there means its real
// name.
SceneObject* findObjectByName(SceneObject& o, const std::string& name, const std::string* rootName) {
    if ((rootName ? *rootName : o.name()) == name) return &o;
    for (auto& c : o.children())
        if (SceneObject* f = findObjectByName(*c, name, nullptr)) return f;
    return nullptr;
}

// A path written in a template prefers its own copy, which keeps two copies of one template from
// picking up each other's parts. When the copy has no such name, the search widens to the scene
// roots, or to the world if there are none.
SceneObject* resolveObject(const RefPlan& ref, const PendingField& p, const BuildContext& ctx) {
    if (ref.path == ".") return p.holder;
    if (ref.path.rfind("./", 0) == 0) return p.holder->findChild(ref.path.substr(2));
    auto [first, rest] = splitFirst(ref.path);
    auto descend = [&](SceneObject* o) { return !o ? nullptr : rest.empty() ? o : o->findChild(rest); };
    if (ref.fromTemplate && p.copyRoot)
        if (SceneObject* f = findObjectByName(*p.copyRoot, first, &p.copyName)) return descend(f);
    if (ctx.sceneRoots.empty()) return World::get().findPath(ref.path);
    for (SceneObject* r : ctx.sceneRoots)
        if (SceneObject* f = findObjectByName(*r, first, nullptr)) return descend(f);
    return nullptr;
}

// Reports failure through error and not through the result, since an empty Value is also what a
// null reference may give. error must be empty on entry, as nothing here clears it.
Value resolveValue(const ValuePlan& v, const PendingField& p, const BuildContext& ctx, std::string& error) {
    if (v.kind == ValuePlan::Kind::List) {
        ValueList items;
        for (auto& item : v.items) items.push_back(resolveValue(item, p, ctx, error));
        return Value(std::move(items));
    }
    if (v.kind != ValuePlan::Kind::ObjectRef) return v.value;
    SceneObject* target = resolveObject(v.ref, p, ctx);
    if (!target) {
        error = "no object \"" + v.ref.path + "\"";
        return {};
    }
    if (v.ref.componentClass.empty()) return Value(target);
    const ClassInfo* wanted = Registry::instance().find(v.ref.componentClass);
    for (auto& c : target->components())
        if (wanted && wanted->isInstance && wanted->isInstance(*c)) return Value(c.get());
    error = "no component " + v.ref.componentClass + " on \"" + v.ref.path + "\"";
    return {};
}

}  // namespace

class SceneBuilder {
public:
    // Builds parents before children. ctx collects the deferred fields of the whole tree, while
    // copyRoot and copyName describe the nearest enclosing copy. nameOverride applies to this
    // object only; the children get null and keep their planned names.
    static SceneObject* build(const ObjectPlan& plan, SceneObject* parent, BuildContext& ctx, SceneObject* copyRoot,
                              const std::string& copyName, const std::string* nameOverride) {
        auto owned = std::make_unique<SceneObject>(nameOverride ? *nameOverride : plan.name);
        SceneObject& o = *owned;
        o.tag_ = plan.tag;
        o.layer_ = plan.layer;
        o.active_ = plan.active;
        o.localPosition_ = plan.position;
        o.localRotation_ = plan.rotation;
        o.localScale_ = plan.scale;
        // o stays usable after the move, because moving a unique_ptr hands over ownership without
        // relocating the object.
        World::get().attach(std::move(owned), parent);
        if (plan.copyRoot) {
            copyRoot = &o;
        }
        // Uses the template's name and not the object's, so paths still match when the copy is
        // called "Guard1" or "Guard(Clone)".
        const std::string& rootName = plan.copyRoot ? plan.templateName : copyName;
        for (auto& cs : plan.components) {
            std::unique_ptr<Component> c = cs.cls->create();
            c->object_ = &o;
            c->class_ = cs.cls;
            c->enabled_ = cs.enabled;
            Component* comp = c.get();
            o.components_.push_back(std::move(c));
            for (auto& fs : cs.fields) {
                if (hasRefs(fs.value)) {
                    ctx.pending.push_back({Ref<Component>(comp), fs.field, &fs.value, &o, copyRoot, rootName});
                    continue;
                }
                std::string error;
                // A refused value is logged and building goes on; unlike loading, this stage does
                // not throw LoadError for a bad field.
                if (!fs.field->set(comp, plainOf(fs.value), error))
                    Log::instance().error(plan.file + ": " + fs.pointer + ": " + error);
            }
        }
        for (auto& child : plan.children) build(child, &o, ctx, copyRoot, rootName, nullptr);
        return &o;
    }

    // Works through pending in the order it was filled: a parent's fields before those of its
    // children. The plans must still be alive, because p.value points into them.
    static void resolve(BuildContext& ctx) {
        for (auto& p : ctx.pending) {
            Component* c = p.component.get();
            if (!c) continue;
            std::string error;
            Value v = resolveValue(*p.value, p, ctx, error);
            if (!error.empty()) {
                Log::instance().error("unresolved reference in " + p.holder->name() + ":" + c->className() + "." +
                                      p.field->name + ": " + error);
                continue;
            }
            if (!p.field->set(c, v, error))
                Log::instance().error(p.holder->name() + ":" + c->className() + "." + p.field->name + ": " + error);
        }
    }
};

// node must point to a nlohmann::ordered_json, since the cast cannot check it. It has to live
// until this returns. The scene is handed out only after all checks have passed, so a caller gets
// a complete scene or an exception.
std::shared_ptr<const SceneDefinition> SceneLoader::loadJson(const void* node, const std::string& file,
                                                             const std::string& pointer) {
    const json& doc = *static_cast<const json*>(node);
    auto scene = std::make_shared<SceneDefinition>();
    scene->file_ = file;
    if (!doc.is_object()) throw LoadError(file, pointer, "expected a scene object");
    static const std::set<std::string> keys = {"scene", "buildIndex", "include", "templates", "objects"};
    for (auto& [key, value] : doc.items())
        if (!keys.count(key)) throw LoadError(file, at(pointer, key), "unknown key \"" + key + "\"");
    if (!doc.contains("scene") || !doc["scene"].is_string()) throw LoadError(file, pointer, "missing key \"scene\" (the scene's name)");
    scene->name_ = doc["scene"].get<std::string>();
    if (doc.contains("buildIndex")) {
        if (!doc["buildIndex"].is_number_integer()) throw LoadError(file, at(pointer, "buildIndex"), "expected a whole number");
        scene->buildIndex_ = doc["buildIndex"].get<int>();
    }
    Parser parser(*scene);
    std::vector<std::string> stack{file};
    // Must come before any parsing: "instance" and template fields are looked up among the
    // collected names and fail if a name is not there yet.
    parser.collectTemplates(doc, file, pointer, stack);
    parser.parseAllTemplates();
    if (doc.contains("objects")) {
        const json& list = doc["objects"];
        if (!list.is_array()) throw LoadError(file, at(pointer, "objects"), "expected a list of objects");
        for (std::size_t i = 0; i < list.size(); ++i)
            scene->objects_.push_back(
                std::make_shared<ObjectPlan>(parser.parseObject(list[i], file, at(at(pointer, "objects"), i), false)));
    }
    // Waits until all objects are parsed, as a path may name a later one. Template contents are
    // checked through the copies placed in the scene; a template that is only instantiated at run
    // time has its paths looked up then, and failures are logged.
    std::vector<const ObjectPlan*> stackPlans;
    for (auto& o : scene->objects_) checkRefs(*o, stackPlans, scene->objects_);
    scene->templates_ = parser.templates();
    return scene;
}

// doc may go away on return, because the plans hold copies of what they need and the pointers into
// the JSON end with the Parser.
std::shared_ptr<const SceneDefinition> SceneLoader::loadText(const std::string& text, const std::string& file) {
    json doc = parseText(text, file);
    return loadJson(&doc, file, "");
}

// The path serves twice: it names the file in error messages, and its folder is the base for
// relative includes.
std::shared_ptr<const SceneDefinition> SceneLoader::loadFile(const std::string& path) {
    return loadText(readFile(path), path);
}

// Three stages whose order matters: create all trees, connect references across them, then run
// creation. Filling sceneRoots limits the path search to this scene's own objects, so equal names
// elsewhere in the world are not picked up.
void SceneLoader::build(const SceneDefinition& scene) {
    BuildContext ctx;
    for (auto& plan : scene.objects_) ctx.sceneRoots.push_back(SceneBuilder::build(*plan, nullptr, ctx, nullptr, "", nullptr));
    SceneBuilder::resolve(ctx);
    for (SceneObject* root : ctx.sceneRoots) root->runCreation();
}

// Returns null for a template that has no plan yet. sceneRoots stays empty, so paths that miss the
// copy go to the whole world. A null position or rotation keeps the template's own.
SceneObject* SceneLoader::instantiate(const Template& source, const Vec3* position, const Quat* rotation,
                                      SceneObject* parent, bool clone) {
    if (!source.defined()) return nullptr;
    BuildContext ctx;
    // "Guard" becomes "Guard(Clone)" for the root only, while source.name() is passed on as the
    // copy's name for lookups.
    std::string name = clone ? source.name() + "(Clone)" : source.name();
    SceneObject* root = SceneBuilder::build(source.plan(), parent, ctx, nullptr, source.name(), &name);
    if (position) root->setPosition(*position);
    if (rotation) root->setRotation(*rotation);
    SceneBuilder::resolve(ctx);
    root->runCreation();
    return root;
}
