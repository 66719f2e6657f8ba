#pragma once
// The parsed, checked form of scene objects and templates (loader-internal).
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Registry.h"
#include "platform/core/Value.h"

struct RefPlan {
    std::string path;
    std::string componentClass;  // empty: the field's own class decides
    bool fromTemplate = false;   // written inside a template: resolves against the copy first
    std::string pointer;
};

struct ValuePlan {
    enum class Kind { Plain, ObjectRef, List };
    Kind kind = Kind::Plain;
    Value value;
    RefPlan ref;
    std::vector<ValuePlan> items;
};

struct FieldPlan {
    const FieldInfo* field = nullptr;
    ValuePlan value;
    std::string pointer;
};

struct ComponentPlan {
    const ClassInfo* cls = nullptr;
    bool enabled = true;
    std::vector<FieldPlan> fields;
    std::string pointer;
};

struct ObjectPlan {
    std::string name;
    std::string tag = "Untagged";
    int layer = 0;
    bool active = true;
    Vec3 position{};
    Quat rotation{};
    Vec3 scale{1, 1, 1};
    std::vector<ComponentPlan> components;
    std::vector<ObjectPlan> children;
    bool copyRoot = false;     // the root of a template copy
    std::string templateName;  // its template's key
    std::vector<std::string> baseTemplateNames;  // the templates it is built on, whose names its root also answers to
    std::string file;
    std::string pointer;
};

// "A/B/C" as "A" and "B/C": a path's first segment names an object anywhere.
inline std::pair<std::string, std::string> splitFirstSegment(const std::string& path) {
    auto slash = path.find('/');
    if (slash == std::string::npos) return {path, ""};
    return {path.substr(0, slash), path.substr(slash + 1)};
}
