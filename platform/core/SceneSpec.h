#pragma once
// The parsed, checked form of scene objects and templates (loader-internal).
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Registry.h"
#include "platform/core/Value.h"

struct RefSpec {
    std::string path;
    std::string componentClass;  // empty: the field's own class decides
    bool fromTemplate = false;   // written inside a template: resolves against the copy first
    std::string pointer;
};

struct ValueSpec {
    enum class Kind { Plain, ObjectRef, List };
    Kind kind = Kind::Plain;
    Value value;
    RefSpec ref;
    std::vector<ValueSpec> items;
};

struct FieldSpec {
    const FieldInfo* field = nullptr;
    ValueSpec value;
    std::string pointer;
};

struct ComponentSpec {
    const ClassInfo* cls = nullptr;
    bool enabled = true;
    std::vector<FieldSpec> fields;
    std::string pointer;
};

struct ObjectSpec {
    std::string name;
    std::string tag = "Untagged";
    int layer = 0;
    bool active = true;
    Vec3 position{};
    Quat rotation{};
    Vec3 scale{1, 1, 1};
    std::vector<ComponentSpec> components;
    std::vector<ObjectSpec> children;
    bool copyRoot = false;     // the root of a template copy
    std::string templateName;  // its template's key
    std::string file;
    std::string pointer;
};
