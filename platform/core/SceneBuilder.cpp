// Building: a checked scene plan becomes objects in the world, then its
// references resolve and creation runs.
#include "platform/core/SceneLoader.h"

#include <algorithm>

#include "platform/core/Describe.h"
#include "platform/core/ScenePlan.h"
#include "platform/core/World.h"
#include "platform/base/Log.h"

namespace {

// A field that waits because its value names other objects. value and copyBases point into the
// plan, so the plan must stay alive until resolve has run. copyName is a copy because the caller
// may pass a temporary, as SceneLoader::build does with "".
struct PendingField {
    Ref<Component> component;
    const FieldInfo* field;
    const ValuePlan* value;
    SceneObject* holder;
    SceneObject* copyRoot;
    std::string copyName;
    const std::vector<std::string>* copyBases;  // the other names the copy's root answers to
};

struct BuildContext {
    std::vector<PendingField> pending;
    std::vector<SceneObject*> sceneRoots;  // where scene-level paths look; empty: the whole world
};

bool hasRefs(const ValuePlan& v) {
    if (v.kind == ValuePlan::Kind::ObjectRef) return true;
    if (v.kind == ValuePlan::Kind::List)
        for (auto& item : v.items)
            if (hasRefs(item)) return true;
    return false;
}

Value plainOf(const ValuePlan& v) {
    if (v.kind != ValuePlan::Kind::List) return v.value;
    ValueList items;
    for (auto& item : v.items) items.push_back(plainOf(item));
    return Value(std::move(items));
}

// Depth-first search that tests an object before its children, so the first match in tree order
// wins. rootName stands in for the root's own name: a copy called "Guard(Clone)" still answers to
// "Guard". Descendants are matched by their own names, since the recursion passes on neither
// rootName nor rootBases.
SceneObject* findObjectByName(SceneObject& o, const std::string& name, const std::string* rootName,
                              const std::vector<std::string>* rootBases = nullptr) {
    if ((rootName ? *rootName : o.name()) == name) return &o;
    if (rootBases && std::find(rootBases->begin(), rootBases->end(), name) != rootBases->end()) return &o;
    for (auto& c : o.children())
        if (SceneObject* f = findObjectByName(*c, name, nullptr)) return f;
    return nullptr;
}

// "." is the holder and "./" starts a path below it. For other paths searched here, the first
// segment is looked up at any depth and the rest is walked from there: "Arm/Hand" finds Arm, then
// calls findChild("Hand"). Once the first segment is found, a missing rest gives null and no later
// root is tried.
SceneObject* resolveObject(const RefPlan& ref, const PendingField& p, const BuildContext& ctx) {
    if (ref.path == ".") return p.holder;
    if (ref.path.rfind("./", 0) == 0) return p.holder->findChild(ref.path.substr(2));
    auto [first, rest] = splitFirstSegment(ref.path);
    auto descend = [&](SceneObject* o) { return !o ? nullptr : rest.empty() ? o : o->findChild(rest); };
    if (ref.fromTemplate && p.copyRoot)
        if (SceneObject* f = findObjectByName(*p.copyRoot, first, &p.copyName, p.copyBases)) return descend(f);
    // instantiate leaves sceneRoots empty, so a path not found in the copy is looked up whole in
    // the live world.
    if (ctx.sceneRoots.empty()) return World::get().findPath(ref.path);
    for (SceneObject* r : ctx.sceneRoots)
        if (SceneObject* f = findObjectByName(*r, first, nullptr)) return descend(f);
    return nullptr;
}

// The items of a list share error: a failed item becomes an empty Value, the loop goes on, and a
// later failure overwrites the text. resolve then drops the whole field, because error is not
// empty.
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
    static SceneObject* build(const ObjectPlan& plan, SceneObject* parent, BuildContext& ctx, SceneObject* copyRoot,
                              const std::string& copyName, const std::string* nameOverride,
                              const std::vector<std::string>* copyBases = nullptr) {
        auto owned = std::make_unique<SceneObject>(nameOverride ? *nameOverride : plan.name);
        SceneObject& o = *owned;
        o.tag_ = plan.tag;
        o.layer_ = plan.layer;
        o.active_ = plan.active;
        o.localPosition_ = plan.position;
        o.localRotation_ = plan.rotation;
        o.localScale_ = plan.scale;
        World::get().attach(std::move(owned), parent);
        // A nested copy takes over here for itself and its descendants, so their paths search the
        // innermost copy. Its siblings keep the outer one, as copyRoot is passed by value.
        if (plan.copyRoot) {
            copyRoot = &o;
        }
        const std::string& rootName = plan.copyRoot ? plan.templateName : copyName;
        const std::vector<std::string>* rootBases = plan.copyRoot ? &plan.baseTemplateNames : copyBases;
        for (auto& cs : plan.components) {
            std::unique_ptr<Component> c = cs.cls->create();
            c->object_ = &o;
            c->class_ = cs.cls;
            c->enabled_ = cs.enabled;
            Component* comp = c.get();
            o.components_.push_back(std::move(c));
            SceneObject::componentSetChanged();
            // The owner, class and enabled flag are set above, so a field setter already finds
            // them in place. Fields with references wait in pending, since the object they name
            // may not be built yet.
            for (auto& fs : cs.fields) {
                if (hasRefs(fs.value)) {
                    ctx.pending.push_back({Ref<Component>(comp), fs.field, &fs.value, &o, copyRoot, rootName, rootBases});
                    continue;
                }
                std::string error;
                if (!fs.field->set(comp, plainOf(fs.value), error))
                    Log::instance().error(plan.file + ": " + fs.pointer + ": " + error);
            }
        }
        for (auto& child : plan.children) build(child, &o, ctx, copyRoot, rootName, nullptr, rootBases);
        return &o;
    }

    // Run this after the whole tree is built. An entry whose Ref yields null is skipped, and a
    // failed lookup is logged without calling set, so one bad reference does not stop the others.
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

// All roots are built before resolve, so the first object may refer to the last. runCreation comes
// after that, so creation code runs with the references already set.
void SceneLoader::build(const SceneDefinition& scene) {
    BuildContext ctx;
    for (auto& plan : scene.objects_) ctx.sceneRoots.push_back(SceneBuilder::build(*plan, nullptr, ctx, nullptr, "", nullptr));
    SceneBuilder::resolve(ctx);
    for (SceneObject* root : ctx.sceneRoots) root->runCreation();
}

SceneObject* SceneLoader::instantiate(const Template& source, const Vec3* position, const Quat* rotation,
                                      SceneObject* parent, bool clone) {
    if (!source.defined()) return nullptr;
    BuildContext ctx;
    std::string name = clone ? source.name() + "(Clone)" : source.name();
    SceneObject* root = SceneBuilder::build(source.plan(), parent, ctx, nullptr, source.name(), &name);
    // Overrides the plan's placement before runCreation, so creation code does not start from the
    // template's own position.
    if (position) root->setPosition(*position);
    if (rotation) root->setRotation(*rotation);
    SceneBuilder::resolve(ctx);
    root->runCreation();
    return root;
}
