// Parsing: a scene file becomes a checked plan (every class, field, kind and
// reference) that building can trust.
#include "platform/core/SceneLoader.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/base/JsonTextCheck.h"
#include "platform/core/Assets.h"
#include "platform/core/Describe.h"
#include "platform/core/JsonReader.h"
#include "platform/core/ScenePlan.h"

using json = nlohmann::ordered_json;  // file order matters: fields and overrides apply as written
namespace fs = std::filesystem;

// Turns scene JSON into a SceneDefinition: a name, an optional build index, object plans and
// templates. loadText and loadFile both end in loadJson, which has a Parser first gather the
// templates of the scene and its includes, then parse them, then parse the scene's own objects. An
// instance starts as a copy of its template's finished plan and is then changed by its own keys.
// References between objects stay as paths while parsing and are checked only when the whole
// object tree exists, because they may point forward. Code following a JsonReader fail call relies
// on that call not returning.
std::shared_ptr<const Template> SceneDefinition::findTemplate(const std::string& name) const {
    auto it = templates_.find(name);
    return it == templates_.end() ? nullptr : it->second;
}

namespace {

std::string at(const std::string& pointer, const std::string& key) { return pointerAt(pointer, key); }
std::string at(const std::string& pointer, std::size_t index) { return pointerAt(pointer, index); }

constexpr std::int64_t kIntMin = std::numeric_limits<int>::min();
constexpr std::int64_t kIntMax = std::numeric_limits<int>::max();
constexpr int kMaxTextureSide = 16384;

// Converts JSON to the loosely typed Value that the field_convert functions test. No field type is
// known here, so numbers keep their whole or fractional form and the later check decides whether
// that form suits the field.
Value plainValue(const json& j) {
    if (j.is_null()) return {};
    if (j.is_boolean()) return Value(j.get<bool>());
    // The JSON library also answers true to is_number_integer for unsigned numbers, so those are
    // excluded here and go through the overflow test below.
    if (j.is_number_integer() && !j.is_number_unsigned()) return Value(std::int64_t(j.get<long long>()));
    if (j.is_number_unsigned()) {
        // Beyond int64 it stays a number, for the range checks to refuse.
        const auto n = j.get<unsigned long long>();
        // 7 becomes an int64 7. 9223372036854775808, one past the int64 maximum, becomes a float,
        // where a plain cast would wrap it to a negative number.
        return n > static_cast<unsigned long long>(std::numeric_limits<std::int64_t>::max()) ? Value(float(n)) : Value(std::int64_t(n));
    }
    if (j.is_number_float()) return Value(jsonFloat(j));
    if (j.is_string()) return Value(j.get<std::string>());
    if (j.is_array()) {
        ValueList items;
        for (auto& item : j) items.push_back(plainValue(item));
        return Value(std::move(items));
    }
    // Reached by an object inside an array, which turns into its JSON text; parseValue refuses an
    // object standing as the whole value before it calls this.
    return Value(j.dump());
}


// Shared by the "layer" key of an object and the layer override in "set", so both keep the same
// range: 31 passes, 32 fails.
int layerNumber(const json& j, const JsonReader& in, const std::string& pointer) {
    if (!JsonReader::isWhole(j, 0, 31)) in.fail(pointer, "expected a layer number 0 to 31");
    return j.get<int>();
}

// Compares paths as text after resolving dots, so the file need not exist. With folder /g/assets,
// the file /g/assets/a/../../b.json normalises to /g/b.json, whose relative form ../b.json starts
// with ".." and counts as outside. An empty result means no relative path could be formed, which
// also counts as outside.
bool insideFolder(const std::string& file, const fs::path& folder) {
    std::error_code ec;
    const fs::path relative =
        fs::absolute(file, ec).lexically_normal().lexically_relative(fs::absolute(folder, ec).lexically_normal());
    return !relative.empty() && *relative.begin() != ".." && !relative.is_absolute();
}

// Where a template was written, kept until it is parsed. The node is borrowed from its JSON
// document, so that document must outlive the parser's use of it; file and pointer locate error
// messages.
struct TemplateSource {
    const json* node;
    std::string file;
    std::string pointer;
};

// Holds the working state for one scene. collectTemplates must finish before parseAllTemplates or
// parseObject runs, since both look templates up by name in the maps it fills.
class Parser {
public:
    explicit Parser(SceneDefinition& scene) : scene_(scene) {}

    std::map<std::string, std::shared_ptr<Template>>& templates() { return templates_; }
    std::map<std::string, TemplateSource> sources;

    // Registers names only and parses no template body. With all names known beforehand, a
    // template may use another that is defined later or in a different file. Includes are followed
    // first, so when a name occurs in both places the error lands on the including file's entry
    // and cites the included one.
    void collectTemplates(const json& doc, const JsonReader& in, const std::string& pointer,
                          std::vector<std::string>& includeStack) {
        if (doc.contains("include")) {
            const std::string where = at(pointer, "include");
            const json& list = in.list(doc["include"], where, "a list of files");
            for (std::size_t i = 0; i < list.size(); ++i)
                includeFile(in.text(list[i], at(where, i), "a file name"), in, at(where, i), includeStack);
        }
        if (doc.contains("templates")) {
            const json& map = in.object(doc["templates"], at(pointer, "templates"), "an object of templates");
            for (auto& [key, node] : map.items()) {
                std::string where = at(at(pointer, "templates"), key);
                // Names are shared across the scene and its includes. A file reached twice by
                // separate, non-cyclic include paths therefore fails here too if it defines a
                // template.
                if (sources.count(key)) {
                    auto& first = sources[key];
                    in.fail(where, "template \"" + key + "\" is also defined in " + first.file + " at " + first.pointer);
                }
                sources[key] = {&node, in.file(), where};
                // An empty Template is enough for now: fields can hold this shared handle, and
                // parseTemplate later fills in the same object through define.
                auto t = std::make_shared<Template>();
                t->setName(key);
                templates_[key] = t;
            }
        }
    }

    // Goes through the templates in name order, though one needed by an earlier one is already
    // done by then and returns at once. Unused templates are parsed as well, so their mistakes
    // show up and handles held by fields get a definition.
    void parseAllTemplates() {
        for (auto& [name, source] : sources) parseTemplate(name);
    }

    // Builds one object and, by recursion, its children. The order matters: the template copy
    // comes first, then this node's own keys overwrite or append to it, then "extend", then "set".
    // inTemplate is passed down to the references, which are resolved differently when written
    // inside a template.
    ObjectPlan parseObject(const json& j, const JsonReader& in, const std::string& pointer, bool inTemplate) {
        in.object(j, pointer);
        // Templates inside templates nest without the file nesting: the cap
        // holds for the objects, before the recursion can run out of stack.
        struct Level {
            // Counts on entry and uncounts in the destructor, so the depth stays right on each way
            // out of parseObject.
            int& depth;
            explicit Level(int& d) : depth(++d) {}
            ~Level() { --depth; }
        } level(depth_);
        if (depth_ > int(kJsonDepthCap)) in.fail(pointer, tooDeep());
        ObjectPlan plan;
        if (j.contains("instance")) {
            std::string name = in.text(j["instance"], at(pointer, "instance"), "a template name");
            if (!templates_.count(name)) in.fail(at(pointer, "instance"), "unknown template \"" + name + "\"");
            // A copy of the finished plan, so the changes below affect this instance and not the
            // template or its other instances.
            plan = parseTemplate(name);
            plan.copyRoot = true;
            plan.templateName = name;
            plan.name = name;
        } else if (!j.contains("name")) {
            in.fail(pointer, "missing key \"name\"");
        }
        plan.file = in.file();
        plan.pointer = pointer;
        in.rejectUnknownKeys(j, pointer, {"name", "tag", "layer", "active", "position", "rotation", "quaternion", "scale",
                                          "components", "children", "instance", "set", "extend"});
        if (j.contains("set") && !j.contains("instance"))
            in.fail(at(pointer, "set"), "\"set\" is only allowed beside \"instance\"");
        if (j.contains("extend") && !j.contains("instance"))
            in.fail(at(pointer, "extend"), "\"extend\" is only allowed beside \"instance\"");
        if (j.contains("rotation") && j.contains("quaternion"))
            in.fail(at(pointer, "quaternion"), "give either \"rotation\" or \"quaternion\", not both");

        if (j.contains("name")) plan.name = in.text(j["name"], at(pointer, "name"));
        if (j.contains("tag")) plan.tag = in.text(j["tag"], at(pointer, "tag"));
        if (j.contains("layer")) plan.layer = layerNumber(j["layer"], in, at(pointer, "layer"));
        if (j.contains("active")) plan.active = in.flag(j["active"], at(pointer, "active"));
        if (j.contains("position")) {
            auto p = in.floats(j["position"], at(pointer, "position"), 3, "3 numbers");
            plan.position = {p[0], p[1], p[2]};
        }
        if (j.contains("rotation")) {
            auto r = in.floats(j["rotation"], at(pointer, "rotation"), 3, "3 numbers (Euler degrees)");
            plan.rotation = fromEuler({r[0], r[1], r[2]});
        }
        if (j.contains("quaternion")) {
            auto q = in.floats(j["quaternion"], at(pointer, "quaternion"), 4, "4 numbers [x, y, z, w]");
            Quat quat{q[0], q[1], q[2], q[3]};
            // A zero quaternion has no direction, and normalising it would divide by zero. Other
            // lengths are accepted and scaled: [0, 0, 0, 2] becomes [0, 0, 0, 1].
            if (dot(quat, quat) <= 0.0f) in.fail(at(pointer, "quaternion"), "a zero quaternion");
            plan.rotation = normalize(quat);
        }
        if (j.contains("scale")) {
            auto s = in.floats(j["scale"], at(pointer, "scale"), 3, "3 numbers");
            plan.scale = {s[0], s[1], s[2]};
        }
        if (j.contains("components")) {
            const json& list = in.list(j["components"], at(pointer, "components"), "a list of components");
            // Appended to whatever the template copy brought along, so an instance's own
            // components follow the inherited ones; children behave the same way. "set" counts
            // components of one class in this order.
            for (std::size_t i = 0; i < list.size(); ++i)
                plan.components.push_back(parseComponent(list[i], in, at(at(pointer, "components"), i), inTemplate));
        }
        if (j.contains("children")) {
            const json& list = in.list(j["children"], at(pointer, "children"), "a list of objects");
            for (std::size_t i = 0; i < list.size(); ++i)
                plan.children.push_back(parseObject(list[i], in, at(at(pointer, "children"), i), inTemplate));
        }
        for (const ObjectPlan& child : plan.children) plan.height = std::max(plan.height, child.height + 1);
        // The check on entry sees only objects being parsed now. An already parsed template is
        // copied without recursion, so its recorded height is added to the current depth to catch
        // a tall template placed deep in the tree.
        if (depth_ - 1 + plan.height > int(kJsonDepthCap)) in.fail(pointer, tooDeep());
        // Runs before "set", so that an override can address components and objects which "extend"
        // has just added.
        if (j.contains("extend")) applyExtends(plan, j["extend"], in, at(pointer, "extend"), inTemplate);
        if (j.contains("set")) applySets(plan, j["set"], in, at(pointer, "set"), inTemplate);
        return plan;
    }

private:
    static std::string tooDeep() {
        return "objects nested deeper than " + std::to_string(kJsonDepthCap) + " levels (templates included)";
    }

    // Parses a template on first use and returns the stored plan afterwards. It calls parseObject,
    // which calls back here for a nested instance, so templates are finished in order of
    // dependency whatever their order in the files.
    const ObjectPlan& parseTemplate(const std::string& name) {
        auto& t = templates_.at(name);
        if (t->defined()) return t->plan();
        const TemplateSource& source = sources.at(name);
        const JsonReader in(source.file);
        // The name is in parsing_ but the template is not yet defined, so the recursion has come
        // back to its start, as when A holds an instance of B and B one of A. Without this test it
        // would go on until the depth cap. A template reference in a field does not come this way
        // and may point back to its own template.
        if (parsing_.count(name)) in.fail(source.pointer, "template \"" + name + "\" contains itself");
        parsing_.insert(name);
        const json& node = *source.node;
        if (node.is_object() && node.contains("name") && node["name"].is_string() && node["name"].get<std::string>() != name)
            in.fail(at(source.pointer, "name"), "a template's name must be its key \"" + name + "\"");
        // Works on a copy because a name may have to be added. parseObject demands "name" or
        // "instance", while a template may leave both out and take its key as its name. With
        // "instance" present nothing is added.
        json withName = node;
        if (withName.is_object() && !withName.contains("name") && !withName.contains("instance")) withName["name"] = name;
        auto plan = std::make_shared<ObjectPlan>(parseObject(withName, in, source.pointer, true));
        // A template built on another keeps answering, in that one's references, to its names.
        if (withName.is_object() && withName.contains("instance")) plan->baseTemplateNames.push_back(plan->templateName);
        plan->name = name;
        plan->copyRoot = true;
        plan->templateName = name;
        // Marks the template as defined, so later uses skip the parsing. It comes after the names
        // are final because instances copy this plan.
        t->define(plan);
        parsing_.erase(name);
        return *plan;
    }

    // Field values are converted by the declared type of each field, in file order. The checks
    // after the loop need the complete field list or compare several keys with each other.
    ComponentPlan parseComponent(const json& j, const JsonReader& in, const std::string& pointer, bool inTemplate) {
        in.object(j, pointer, "a component object");
        if (!j.contains("type") || !j["type"].is_string()) in.fail(pointer, "missing key \"type\"");
        std::string type = j["type"].get<std::string>();
        ComponentPlan plan;
        plan.pointer = pointer;
        plan.cls = Registry::instance().find(type);
        if (!plan.cls) in.fail(at(pointer, "type"), "unknown component class \"" + type + "\"");
        if (j.contains("enabled")) plan.enabled = in.flag(j["enabled"], at(pointer, "enabled"));
        for (auto& [key, value] : j.items()) {
            if (key == "type" || key == "enabled") continue;
            const FieldInfo* field = plan.cls->field(key);
            // A class-wide field belongs to the class and not to one component, so a scene object
            // cannot set it; the message is the same as for an unknown name.
            if (!field || field->classWide)
                in.fail(at(pointer, key), "unknown field \"" + key + "\" of " + type);
            plan.fields.push_back({field, parseValue(value, field->type, in, at(pointer, key), inTemplate), at(pointer, key)});
        }
        checkStructuredFields(plan, in);
        applyEnabledAliases(j, plan, in, pointer);
        for (const ExclusiveFields& pair : plan.cls->exclusiveFields)
            if (j.contains(pair.first) && j.contains(pair.second))
                in.fail(at(pointer, pair.second),
                        "give either \"" + pair.first + "\" or \"" + pair.second + "\", not both");
        return plan;
    }

    // Structured values are checked by the class's own reader, on a throwaway instance.
    static void checkStructuredFields(const ComponentPlan& plan, const JsonReader& in) {
        std::unique_ptr<Component> probe;
        for (auto& f : plan.fields) {
            if (f.field->type.kind != FieldKind::Data) continue;
            // Created at the first structured field and reused for later ones, so a component
            // without such fields costs no instance.
            if (!probe) probe = plan.cls->create();
            std::string error;
            if (f.field->set(probe.get(), f.value.value, error)) continue;
            // A reason may start with a pointer inside the value: "/0/keys/1/t: expected seconds".
            auto split = error.find(": ");
            // Joins the inner pointer to the field's own, so the message names the exact spot
            // inside the value. Text without a leading slash is reported against the whole field.
            if (error.rfind('/', 0) == 0 && split != std::string::npos)
                in.fail(f.pointer + error.substr(0, split), error.substr(split + 2));
            in.fail(f.pointer, error);
        }
    }

    // A field the class table declares an alias of enabled (Renderer.visible) sets the flag too.
    static void applyEnabledAliases(const json& j, ComponentPlan& plan, const JsonReader& in, const std::string& pointer) {
        for (const FieldPlan& f : plan.fields) {
            if (!f.field->enabledAlias) continue;
            const bool value = f.value.value.as<bool>();
            // parseComponent has already passed "enabled" through the flag check, so reading it as
            // a boolean is fine here. "enabled": true beside "visible": false is refused, because
            // neither has precedence; equal values pass.
            if (j.contains("enabled") && j["enabled"].get<bool>() != value)
                in.fail(at(pointer, f.field->name), "\"" + f.field->name + "\" and \"enabled\" differ");
            plan.enabled = value;
        }
    }

    // Reads one value by its field type. For object, component, template and asset fields, null
    // gives back the plan untouched, meaning no target. Lists recurse with their element type, and
    // plain kinds fall through to the shared conversion at the end.
    ValuePlan parseValue(const json& j, const FieldType& type, const JsonReader& in, const std::string& pointer,
                         bool inTemplate) {
        ValuePlan v;
        switch (type.kind) {
            case FieldKind::Object:
            case FieldKind::ComponentRef: {
                if (j.is_null()) return v;
                if (!j.is_object() || !j.contains("object") || !j["object"].is_string())
                    in.fail(pointer, std::string("expected ") + fieldKindName(type.kind) + " {\"object\": PATH}");
                for (auto& [key, value] : j.items())
                    if (key != "object" && !(key == "component" && type.kind == FieldKind::ComponentRef))
                        in.fail(at(pointer, key), "unknown key \"" + key + "\"");
                // Only the path is stored. The target may appear later in the scene, and a
                // reference inside a template resolves from wherever each copy stands, so the
                // lookup waits for checkRefs.
                v.kind = ValuePlan::Kind::ObjectRef;
                v.ref.path = j["object"].get<std::string>();
                v.ref.fromTemplate = inTemplate;
                v.ref.pointer = pointer;
                if (j.contains("component")) {
                    if (!j["component"].is_string() || !Registry::instance().find(j["component"].get<std::string>()))
                        in.fail(at(pointer, "component"), "unknown component class " + j["component"].dump());
                    v.ref.componentClass = j["component"].get<std::string>();
                }
                return v;
            }
            case FieldKind::Template: {
                if (j.is_null()) return v;
                if (!j.is_object() || !j.contains("template") || !j["template"].is_string() || j.size() != 1)
                    in.fail(pointer, "expected a template reference {\"template\": NAME}");
                std::string name = j["template"].get<std::string>();
                auto it = templates_.find(name);
                if (it == templates_.end()) in.fail(at(pointer, "template"), "unknown template \"" + name + "\"");
                // Stores the shared handle without asking whether the template has been parsed
                // yet; parseAllTemplates defines it before the scene's objects are read.
                v.value = Value(std::shared_ptr<const Template>(it->second));
                return v;
            }
            case FieldKind::Asset: {
                if (j.is_null()) return v;
                v.value = Value(parseAsset(j, type.assetKind, in, pointer));
                return v;
            }
            case FieldKind::List: {
                if (!j.is_array()) in.fail(pointer, "expected a list");
                v.kind = ValuePlan::Kind::List;
                for (std::size_t i = 0; i < j.size(); ++i)
                    v.items.push_back(parseValue(j[i], *type.element, in, at(pointer, i), inTemplate));
                return v;
            }
            // Kept as JSON text for the class's own reader, since the structure is known only
            // there.
            case FieldKind::Data: v.value = Value(j.dump()); return v;
            default: break;
        }
        // An object is never a plain value: {"asset": ...} in a text field would go unread.
        if (j.is_object()) in.fail(pointer, std::string("expected ") + fieldKindName(type.kind) + ", not an object");
        v.value = plainValue(j);
        std::string error;
        if (!checkPlain(v.value, type, error)) in.fail(pointer, error);
        return v;
    }

    // Runs the conversion for its verdict and error text alone. The converted results are thrown
    // away and the plan keeps the original Value.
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
                // Alpha may be left out, so both three and four numbers pass. The range test stops
                // colours written on a 0 to 255 scale: [255, 0, 0] fails, [1, 0.5, 0] passes.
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

    // The key present picks the form: a path, or a clip, texture or skin described in place. Each
    // form checks its number of keys, so a stray extra one fails. The asset is loaded right here,
    // which lets a loading error carry the pointer of the reference.
    std::shared_ptr<const Asset> parseAsset(const json& j, const std::string& kind, const JsonReader& in,
                                            const std::string& pointer) {
        if (!j.is_object()) in.fail(pointer, "expected an asset reference {\"asset\": PATH}");
        AssetRequest request;
        request.kind = kind;
        if (j.contains("asset")) {
            if (!j["asset"].is_string() || j.size() != 1) in.fail(pointer, "expected {\"asset\": PATH}");
            request.path = j["asset"].get<std::string>();
        } else if (j.contains("clip")) {
            if (kind != "clip") in.fail(pointer, "expected a " + kind + " asset, got a clip");
            if (!j["clip"].is_string() || !j.contains("length") || !j["length"].is_number() || j.size() != 2 ||
                !(jsonFloat(j["length"]) >= 0.0f) || !std::isfinite(jsonFloat(j["length"])))
                in.fail(pointer, "expected {\"clip\": NAME, \"length\": SECONDS}");
            request.inlineName = j["clip"].get<std::string>();
            request.length = jsonFloat(j["length"]);
        } else if (j.contains("texture")) {
            if (kind != "texture") in.fail(pointer, "expected a " + kind + " asset, got a texture");
            if (!j["texture"].is_string() || !j.contains("size") || j.size() != 2)
                in.fail(pointer, "expected {\"texture\": NAME, \"size\": [w, h]}");
            auto size = in.floats(j["size"], at(pointer, "size"), 2, "[width, height]");
            for (float side : size)
                if (!(side >= 1.0f && side <= float(kMaxTextureSide) && side == std::floor(side)))
                    in.fail(at(pointer, "size"), "expected [width, height], whole numbers from 1 to " +
                                                     std::to_string(kMaxTextureSide));
            request.inlineName = j["texture"].get<std::string>();
            request.width = int(size[0]);
            request.height = int(size[1]);
        } else if (j.contains("skin")) {
            if (kind != "skin") in.fail(pointer, "expected a " + kind + " asset, got a skin");
            if (!j["skin"].is_string() || j.size() != 1) in.fail(pointer, "expected {\"skin\": NAME}");
            request.inlineName = j["skin"].get<std::string>();
        } else {
            in.fail(pointer, "expected an asset reference {\"asset\": PATH}");
        }
        std::string error;
        auto asset = loadAsset(request, error);
        if (!asset) in.fail(pointer, error);
        return asset;
    }

    // "Child/Path:Class[k].field", "Child:tag", ".:layer".
    // The object at PATH inside a template copy ("." is the copy itself).
    static ObjectPlan* planAt(ObjectPlan& root, std::string path) {
        ObjectPlan* target = &root;
        if (path == ".") return target;
        if (path.rfind("./", 0) == 0) path = path.substr(2);
        std::stringstream segments(path);
        std::string segment;
        while (std::getline(segments, segment, '/')) {
            ObjectPlan* next = nullptr;
            for (auto& c : target->children)
                if (c.name == segment) {
                    next = &c;
                    break;
                }
            if (!next) return nullptr;
            target = next;
        }
        return target;
    }

    // "extend": {"Child/Path": {"components": [...], "children": [...]}} adds to objects inside the copy,
    // so a template can grow a rig that another template defines without repeating it.
    void applyExtends(ObjectPlan& root, const json& extends, const JsonReader& in, const std::string& pointer,
                      bool inTemplate) {
        in.object(extends, pointer, "an object of paths");
        for (auto& [path, addition] : extends.items()) {
            const std::string where = at(pointer, path);
            in.object(addition, where, "an object with \"components\" and \"children\"");
            in.rejectUnknownKeys(addition, where, {"components", "children"});
            // Looked up afresh for each entry, because children added by an earlier entry may have
            // moved the objects in memory. It also lets a later entry extend an object that an
            // earlier one added.
            ObjectPlan* target = planAt(root, path);
            if (!target) in.fail(where, "no object \"" + path + "\" in the copy");
            if (addition.contains("components")) {
                const json& list = in.list(addition["components"], at(where, "components"), "a list of components");
                for (std::size_t i = 0; i < list.size(); ++i)
                    target->components.push_back(parseComponent(list[i], in, at(at(where, "components"), i), inTemplate));
            }
            if (addition.contains("children")) {
                const json& list = in.list(addition["children"], at(where, "children"), "a list of objects");
                for (std::size_t i = 0; i < list.size(); ++i)
                    target->children.push_back(parseObject(list[i], in, at(at(where, "children"), i), inTemplate));
            }
        }
    }

    // Changes values inside the copy. An address splits at its first colon into a path and a
    // target; the target is "tag", "layer" or Class.field, with an optional index after the class.
    // For example, "Arm:Renderer[1].visible" means field visible of the second Renderer on child
    // Arm.
    void applySets(ObjectPlan& root, const json& sets, const JsonReader& in, const std::string& pointer,
                   bool inTemplate) {
        in.object(sets, pointer, "an object of addresses");
        for (auto& [address, value] : sets.items()) {
            std::string where = at(pointer, address);
            auto colon = address.find(':');
            if (colon == std::string::npos) in.fail(where, "expected PATH:Class.field");
            std::string path = address.substr(0, colon), rest = address.substr(colon + 1);
            ObjectPlan* target = planAt(root, path);
            if (!target) {
                if (path.rfind("./", 0) == 0) path = path.substr(2);
                in.fail(where, "no object \"" + path + "\" in the copy");
            }
            if (rest == "tag") {
                target->tag = in.text(value, where);
                continue;
            }
            if (rest == "layer") {
                target->layer = layerNumber(value, in, where);
                continue;
            }
            auto dot = rest.find('.');
            if (dot == std::string::npos) in.fail(where, "expected Class.field");
            std::string cls = rest.substr(0, dot), fieldName = rest.substr(dot + 1);
            int index = 0;
            if (auto bracket = cls.find('['); bracket != std::string::npos) {
                index = std::atoi(cls.c_str() + bracket + 1);
                cls = cls.substr(0, bracket);
            }
            ComponentPlan* component = nullptr;
            int seen = 0;
            // The counter rises only when the class name matches, since the second test is skipped
            // otherwise. With components Collider, Renderer, Renderer, the address Renderer[1]
            // skips the first Renderer at count 0 and takes the last one. Names must match
            // exactly; a derived class does not count.
            for (auto& c : target->components)
                if (c.cls->name == cls && seen++ == index) {
                    component = &c;
                    break;
                }
            if (!component) in.fail(where, "no component " + cls + " there");
            // Handled ahead of the field lookup because the flag is stored on the component plan
            // and not in its field list.
            if (fieldName == "enabled") {
                component->enabled = in.flag(value, where);
                continue;
            }
            const FieldInfo* field = component->cls->field(fieldName);
            if (!field || field->classWide) in.fail(where, "unknown field \"" + fieldName + "\" of " + cls);
            FieldPlan f{field, parseValue(value, field->type, in, where, inTemplate), where};
            auto existing = std::find_if(component->fields.begin(), component->fields.end(),
                                         [&](const FieldPlan& s) { return s.field == field; });
            // Replacing in place leaves one entry per overridden field and keeps its position,
            // which matters because fields apply in order. A field the template never set goes to
            // the end.
            if (existing != component->fields.end())
                *existing = std::move(f);
            else
                component->fields.push_back(std::move(f));
        }
    }

    // Names starting with "./" or "../" are resolved beside the including file, others from the
    // assets folder. The cycle, location and file type checks come before the file is opened.
    void includeFile(const std::string& name, const JsonReader& from, const std::string& pointer,
                     std::vector<std::string>& stack) {
        fs::path path = (name.rfind("./", 0) == 0 || name.rfind("../", 0) == 0)
                            ? fs::path(from.file()).parent_path() / name
                            : fs::path(assetsFolder()) / name;
        const JsonReader in(path.lexically_normal().string());
        // The stack holds the files open between the scene and this one, so a match means the file
        // would include itself, directly or through others.
        if (std::find(stack.begin(), stack.end(), in.file()) != stack.end())
            from.fail(pointer, "include cycle through " + in.file());
        // Includes stay among the game's files: no absolute path, no way out of
        // the assets folder, and regular files only (a device would be read forever).
        const fs::path assets = fs::path(assetsFolder()).lexically_normal();
        const bool relative = name.rfind("./", 0) == 0 || name.rfind("../", 0) == 0;
        if (fs::path(name).is_absolute()) from.fail(pointer, "an include names a file in the assets folder, not " + name);
        // Applies to names resolved from the assets folder and to relative names written in a file
        // inside it. A scene kept elsewhere can still include its neighbours by a relative name.
        if ((!relative || insideFolder(from.file(), assets)) && !insideFolder(in.file(), assets))
            from.fail(pointer, "include " + name + " leaves the assets folder");
        std::error_code ec;
        const auto type = fs::status(path, ec).type();
        if (type == fs::file_type::not_found || ec) from.fail(pointer, "no such include file " + in.file());
        if (type != fs::file_type::regular) from.fail(pointer, "include " + in.file() + " is not a regular file");
        auto doc = std::make_shared<json>(in.readFile());
        // Keeps the document alive, because the entries in sources point at nodes inside it. The
        // shared pointer holds its address steady while this vector grows.
        documents_.push_back(doc);
        in.object(*doc, "", "an object {\"templates\": {...}}");
        in.rejectUnknownKeys(*doc, "", {"templates", "include"});
        stack.push_back(in.file());
        collectTemplates(*doc, in, "", stack);
        stack.pop_back();
    }

    SceneDefinition& scene_;
    std::map<std::string, std::shared_ptr<Template>> templates_;
    // Templates whose parsing has begun but not finished; meeting one of them again means it
    // contains itself.
    std::set<std::string> parsing_;
    // Objects currently open in parseObject. It carries on through parseTemplate, so a template
    // parsed on first use is counted from the depth where it is needed.
    int depth_ = 0;
    std::vector<std::shared_ptr<json>> documents_;
};

}  // namespace


// ---------------------------------------------------------------- reference checks at load

namespace {

// Follows child names through finished plans, taking the first match at each level. An empty rest
// returns the starting object.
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

// Depth-first search, parent before children, first match wins. The root of a copy answers to its
// template's name and not its own, since the instance may be renamed: inside a copy of "Crate"
// named "Crate2", a reference to "Crate" must still find that copy.
const ObjectPlan* findPlanByName(const ObjectPlan& o, const std::string& name, bool isCopyRoot) {
    if ((isCopyRoot ? o.templateName : o.name) == name) return &o;
    // If "Tank" is built on "Vehicle", references inherited from "Vehicle" still say "Vehicle",
    // and here they find the root of the "Tank" copy.
    if (isCopyRoot && std::find(o.baseTemplateNames.begin(), o.baseTemplateNames.end(), name) != o.baseTemplateNames.end())
        return &o;
    for (auto& c : o.children)
        if (const ObjectPlan* f = findPlanByName(c, name, false)) return f;
    return nullptr;
}

// Finds the target of a path as seen from the object on top of the stack. "." is that object and
// "./A/B" goes down from it. Otherwise the first segment is searched by name and the rest is
// followed from the match. Returns null if nothing fits.
const ObjectPlan* resolvePlan(const RefPlan& ref, const std::vector<const ObjectPlan*>& stack,
                              const std::vector<std::shared_ptr<ObjectPlan>>& roots) {
    const ObjectPlan* holder = stack.back();
    if (ref.path == ".") return holder;
    if (ref.path.rfind("./", 0) == 0) return planChild(*holder, ref.path.substr(2));
    auto [first, rest] = splitFirstSegment(ref.path);
    // A reference written in a template looks inside its nearest enclosing copy first, so two
    // copies each find their own parts. Once the first segment matches there, the answer is final,
    // even if the rest leads nowhere. Only an unmatched first segment goes on to the whole scene.
    if (ref.fromTemplate)
        for (auto it = stack.rbegin(); it != stack.rend(); ++it)
            if ((*it)->copyRoot) {
                if (const ObjectPlan* f = findPlanByName(**it, first, true)) return rest.empty() ? f : planChild(*f, rest);
                break;
            }
    for (auto& r : roots)
        if (const ObjectPlan* f = findPlanByName(*r, first, false)) return rest.empty() ? f : planChild(*f, rest);
    return nullptr;
}

// A component reference names a component of the field's class, or of one derived from it.
void checkComponentClass(const RefPlan& ref, const FieldType& type, const ObjectPlan& target, const std::string& file) {
    const ClassInfo* wanted = type.targetClass();
    const ClassInfo* named = ref.componentClass.empty() ? wanted : Registry::instance().find(ref.componentClass);
    if (!named) return;  // an unregistered base (Collider): the class cannot be told before building
    // A class named in the reference may narrow the field's class but not leave it. If the field's
    // own class is unregistered, this test is skipped and only the presence of the named component
    // is checked.
    if (wanted && !named->isA(*wanted))
        throw LoadError(file, ref.pointer, "component " + named->name + " of \"" + ref.path + "\" is not a " + wanted->name);
    for (auto& c : target.components)
        if (c.cls->isA(*named)) return;
    throw LoadError(file, ref.pointer, "object \"" + ref.path + "\" has no component " + named->name);
}

// Descends through lists with the element type, so a bad reference in a nested list is found too.
// Values of other kinds hold no path and are passed over.
void checkValueRefs(const ValuePlan& v, const FieldType& type, const std::vector<const ObjectPlan*>& stack,
                    const std::vector<std::shared_ptr<ObjectPlan>>& roots) {
    if (v.kind == ValuePlan::Kind::List)
        for (auto& item : v.items) checkValueRefs(item, *type.element, stack, roots);
    if (v.kind != ValuePlan::Kind::ObjectRef) return;
    const ObjectPlan* target = resolvePlan(v.ref, stack, roots);
    if (!target) throw LoadError(stack.back()->file, v.ref.pointer, "no object \"" + v.ref.path + "\" in the scene");
    if (type.kind == FieldKind::ComponentRef) checkComponentClass(v.ref, type, *target, stack.back()->file);
}

// Keeps the stack equal to the path from a scene root down to the current object, which
// resolvePlan needs to find the holder and its enclosing copy. The pop at the end restores it for
// the next sibling.
void checkRefs(const ObjectPlan& o, std::vector<const ObjectPlan*>& stack,
               const std::vector<std::shared_ptr<ObjectPlan>>& roots) {
    stack.push_back(&o);
    for (auto& c : o.components)
        for (auto& f : c.fields) checkValueRefs(f.value, f.field->type, stack, roots);
    for (auto& child : o.children) checkRefs(child, stack, roots);
    stack.pop_back();
}

}  // namespace

// The node must point to an ordered_json; the void pointer carries no type, so a different JSON
// type would be undefined behaviour. The document has to live only until this returns, as the
// parser that borrows its nodes is gone by then.
std::shared_ptr<const SceneDefinition> SceneLoader::loadJson(const void* node, const std::string& file,
                                                             const std::string& pointer) {
    const json& doc = *static_cast<const json*>(node);
    const JsonReader in(file);
    auto scene = std::make_shared<SceneDefinition>();
    scene->file_ = file;
    in.object(doc, pointer, "a scene object");
    in.rejectUnknownKeys(doc, pointer, {"scene", "buildIndex", "include", "templates", "objects"});
    if (!doc.contains("scene") || !doc["scene"].is_string()) in.fail(pointer, "missing key \"scene\" (the scene's name)");
    scene->name_ = doc["scene"].get<std::string>();
    if (doc.contains("buildIndex")) {
        // The range is checked before the conversion to int, which would otherwise cut off a
        // larger number without a word.
        if (!JsonReader::isWhole(doc["buildIndex"], kIntMin, kIntMax))
            in.fail(at(pointer, "buildIndex"), "expected a whole number");
        scene->buildIndex_ = doc["buildIndex"].get<int>();
    }
    Parser parser(*scene);
    // Starts with the scene's own file, so an include leading back to it is reported as a cycle.
    std::vector<std::string> stack{file};
    parser.collectTemplates(doc, in, pointer, stack);
    parser.parseAllTemplates();
    if (doc.contains("objects")) {
        const json& list = in.list(doc["objects"], at(pointer, "objects"), "a list of objects");
        for (std::size_t i = 0; i < list.size(); ++i)
            scene->objects_.push_back(
                std::make_shared<ObjectPlan>(parser.parseObject(list[i], in, at(at(pointer, "objects"), i), false)));
    }
    std::vector<const ObjectPlan*> stackPlans;
    // Has to wait until the last object is parsed, because a path may name any root. Template
    // references are checked through the copies placed in the scene, since their targets depend on
    // where a copy stands.
    for (auto& o : scene->objects_) checkRefs(*o, stackPlans, scene->objects_);
    scene->templates_ = parser.templates();
    return scene;
}

// The file name serves the error messages and is also the base for relative includes, so it
// matters even though the text is already in memory.
std::shared_ptr<const SceneDefinition> SceneLoader::loadText(const std::string& text, const std::string& file) {
    json doc = JsonReader(file).parse(text);
    return loadJson(&doc, file, "");
}

std::shared_ptr<const SceneDefinition> SceneLoader::loadFile(const std::string& path) {
    json doc = JsonReader(path).readFile();
    return loadJson(&doc, path, "");
}
