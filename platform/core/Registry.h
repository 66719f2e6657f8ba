#pragma once
// Every component class registers its fields and operations by their exact
// names, so that scene files, templates, the scenario runner and tests can
// create it, read and write its fields and call it by name.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/Messages.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Value.h"

enum class FieldKind {
    Bool, Whole, Float, Text, Enum, Vec2, Vec3, Vec4, Quat, Color, Rect, Mask,
    Object, ComponentRef, Template, Asset, List,
    Data  // structured: the setter receives the JSON text of the value
};

const char* fieldKindName(FieldKind kind);

struct FieldType {
    FieldType() = default;
    FieldType(FieldKind k) : kind(k) {}
    FieldKind kind = FieldKind::Float;
    std::vector<std::string> enumMembers;       // Enum
    const ClassInfo* componentClass = nullptr;  // ComponentRef, when registered before the field's class
    std::string componentClassName;
    std::type_index componentType = typeid(void);  // ComponentRef: the C++ class it holds
    // The registered class a component reference holds; null when it holds an
    // unregistered base (Collider) or nothing.
    const ClassInfo* targetClass() const;
    std::string assetKind;                      // Asset: "clip", "texture", "font", "skin", "mesh"
    std::shared_ptr<FieldType> element;         // List
};

struct FieldInfo {
    std::string name;
    FieldType type;
    bool classWide = false;
    // For class-wide fields the component is null.
    std::function<Value(const Component*)> get;
    // Converts and stores; false with a reason when the value does not fit.
    std::function<bool(Component*, const Value&, std::string& error)> set;
    std::function<void()> resetClassWide;
    // The component's enabled flag under another name (Renderer.visible, Light.on):
    // a scene that gives both with different values is refused.
    bool enabledAlias = false;
};

// Two fields that say the same thing two ways (Camera.viewport and pixelRect):
// a scene gives one or the other.
struct ExclusiveFields {
    std::string first, second;
};

struct Operation {
    std::string name;
    std::vector<FieldType> params;
    bool returnsSequence = false;
    // Message delivery: present when the operation takes no parameter or one number.
    std::function<void(Component&, const MessageArg&)> receive;
    // The same for a run of components of one class on one object, from
    // `first` until the class changes or `end`, as a plain function over a
    // copy of the registered callable kept in `target`: one indirect call per
    // run, the handler called directly inside it, the argument converted once.
    // Reads the list afresh each time, as a handler may add components;
    // `end` is at most the list's size. Returns where the run ended; null
    // when the callable does not fit.
    using ComponentList = std::vector<std::unique_ptr<Component>>;
    using DeliverRun = std::size_t (*)(const void* target, const ComponentList&, std::size_t first, std::size_t end,
                                       const MessageArg&);
    DeliverRun deliverRun = nullptr;
    alignas(void*) unsigned char target[4 * sizeof(void*)]{};
    // `call` from scenarios and buttons: converts the arguments; false with a reason when they do not fit.
    std::function<bool(Component&, const ValueList&, std::string& error)> call;
    // For sequence operations without parameters: builds the sequence without starting it.
    std::function<Sequence(Component&)> makeSequence;
};

class ClassInfo {
public:
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> create;
    std::vector<FieldInfo> fields;
    std::vector<Operation> operations;
    std::vector<ExclusiveFields> exclusiveFields;
    // Every C++ base class whose table this one inherits, nearest first.
    std::vector<std::type_index> bases;

    const FieldInfo* field(std::string_view fieldName) const;
    const Operation* operation(std::string_view opName) const;
    // The same, remembered per name: a lookup by number after the first.
    const Operation* operation(const MessageName& message) const {
        if (message.id() < byMessage_.size() && byMessage_[message.id()] != &unresolved_) return byMessage_[message.id()];
        return resolve(message);
    }
    // True when instances of this class are also instances of `other`: the
    // same C++ type, or one of the bases it inherits the table of.
    bool isA(const ClassInfo& other) const;
    std::function<bool(const Component&)> isInstance;
    // Whether the class answers "stay" reports at all: physics builds none for
    // pairs whose components all keep the empty default.
    bool answersContactStay = true;
    bool answersTriggerStay = true;
    // Which ticks the class overrides: the frame calls no empty default.
    bool physicsTicks = true;
    bool frameTicks = true;
    bool lateTicks = true;
    bool guiTicks = true;

    void index();

private:
    // Looked up by string_view without building a string: messages do this on every send.
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    using NameIndex = std::unordered_map<std::string, std::size_t, NameHash, std::equal_to<>>;
    NameIndex fieldIndex_;
    NameIndex operationIndex_;
    static inline const Operation unresolved_{};
    const Operation* resolve(const MessageName& message) const;
    mutable std::vector<const Operation*> byMessage_;
};

class Registry {
public:
    static Registry& instance();
    ClassInfo& add(std::string name, std::type_index type);
    const ClassInfo* find(std::string_view name) const;
    const ClassInfo* find(std::type_index type) const;
    template <class T>
    const ClassInfo& of() const {
        const ClassInfo* info = find(std::type_index(typeid(T)));
        if (!info) unregistered(typeid(T).name());
        return *info;
    }
    std::vector<const ClassInfo*> all() const;
    // A restart puts class-wide fields back to their starting values.
    void resetClassWideFields();

private:
    [[noreturn]] static void unregistered(const char* typeName);
    std::map<std::string, std::unique_ptr<ClassInfo>, std::less<>> byName_;
    std::unordered_map<std::type_index, ClassInfo*> byType_;
};

template <class T>
T* SceneObject::add() {
    return static_cast<T*>(add(Registry::instance().of<T>()));
}
