/*
 * Holds one field value of any supported kind in a variant, with implicit constructors so callers
 * can pass plain C++ values. Integer types are widened to one 64-bit alternative; an empty Value
 * is null.
 */
#pragma once
// A field's value as the scene loader, the scenario runner and tests see it.
// References are carried as pointers when written and read back as names.
#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

class SceneObject;
class Component;
class Template;
class Asset;

struct Value;
using ValueList = std::vector<Value>;

struct Value {
    using Data = std::variant<std::monostate, bool, std::int64_t, float, std::string, std::vector<float>,
                              ValueList, SceneObject*, Component*, std::shared_ptr<const Template>,
                              std::shared_ptr<const Asset>>;
    Data data;

    Value() = default;
    Value(bool v) : data(v) {}
    Value(int v) : data(std::int64_t(v)) {}
    Value(std::int64_t v) : data(v) {}
    Value(std::uint32_t v) : data(std::int64_t(v)) {}
    Value(float v) : data(v) {}
    Value(std::string v) : data(std::move(v)) {}
    // Without this overload a string literal would convert to bool, since a pointer-to-bool
    // conversion ranks ahead of building a std::string.
    Value(const char* v) : data(std::string(v)) {}
    Value(std::vector<float> v) : data(std::move(v)) {}
    Value(ValueList v) : data(std::move(v)) {}
    Value(SceneObject* v) : data(v) {}
    Value(Component* v) : data(v) {}
    Value(std::shared_ptr<const Template> v) : data(std::move(v)) {}
    Value(std::shared_ptr<const Asset> v) : data(std::move(v)) {}

    bool isNull() const { return std::holds_alternative<std::monostate>(data); }
    template <class T>
    bool is() const { return std::holds_alternative<T>(data); }
    template <class T>
    const T& as() const { return std::get<T>(data); }
    bool isNumber() const { return is<std::int64_t>() || is<float>(); }
    // Check isNumber() first: on any other alternative std::get throws std::bad_variant_access.
    // Integers beyond 2^53 may be rounded.
    double number() const { return is<float>() ? double(as<float>()) : double(as<std::int64_t>()); }
};
