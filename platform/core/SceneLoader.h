#pragma once
// Scene files and templates: parsed and checked once (every class, field,
// kind and reference; SceneParser.cpp), then built as often as needed
// (SceneBuilder.cpp).
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/LoadError.h"
#include "platform/core/Math.h"

class SceneObject;
struct ObjectPlan;


// An object template: a tree of objects that instantiation copies.
class Template {
public:
    const std::string& name() const { return name_; }
    const ObjectPlan& plan() const { return *plan_; }
    bool defined() const { return bool(plan_); }
    // The loader names a template first and fills it in once parsed.
    void setName(std::string name) { name_ = std::move(name); }
    void define(std::shared_ptr<ObjectPlan> plan) { plan_ = std::move(plan); }

private:
    std::string name_;
    std::shared_ptr<ObjectPlan> plan_;
};

class SceneDefinition {
public:
    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }
    const std::string& file() const { return file_; }
    std::shared_ptr<const Template> findTemplate(const std::string& name) const;

private:
    friend class SceneLoader;
    std::string name_;
    int buildIndex_ = 0;
    std::string file_;
    std::vector<std::shared_ptr<ObjectPlan>> objects_;
    std::map<std::string, std::shared_ptr<Template>> templates_;
};

class SceneLoader {
public:
    // Throws LoadError naming the file and place of the first fault.
    static std::shared_ptr<const SceneDefinition> loadFile(const std::string& path);
    // An inline scene; `file` and `pointer` name where it stands for error messages.
    static std::shared_ptr<const SceneDefinition> loadText(const std::string& jsonText, const std::string& file);
    // `json` is a `const nlohmann::ordered_json*` (kept out of this header).
    static std::shared_ptr<const SceneDefinition> loadJson(const void* json, const std::string& file,
                                                           const std::string& pointer);

    // Builds the scene's objects into the world, resolves references, runs creation.
    static void build(const SceneDefinition& scene);
    // A run-time copy of a template, named T(Clone) when `clone`.
    static SceneObject* instantiate(const Template& source, const Vec3* position, const Quat* rotation,
                                    SceneObject* parent, bool clone);
};
