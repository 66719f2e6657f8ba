#pragma once
// Turns values written in a scenario (set values, call arguments) into the
// engine's Values for a field's or parameter's kind: checked against the kind
// before the run, converted with object paths resolved when the step acts.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Registry.h"
#include "platform/core/Value.h"
#include "platform/headless/ScriptValue.h"

class SceneDefinition;
class Template;

// Whether a whole-number kind takes an integral float: fields do (2.0 is 2),
// call arguments do not (a number written with a fraction is a float).
enum class WholeRule { IntegralFloatsToo, WrittenWholeOnly };

class ScriptConverter {
public:
    // The reachable scenes, which define the templates a value may name.
    explicit ScriptConverter(std::vector<std::shared_ptr<const SceneDefinition>> scenes);

    // Empty when the value fits the kind; otherwise what was expected. Loads
    // the assets named, so that a missing file is found before the run.
    std::string checkFits(const ScriptValue& v, const FieldType& type, WholeRule rule) const;
    // Empty when the value names a member, by name or number.
    static std::string checkEnum(const ScriptValue& v, const FieldType& type);
    // False with the reason when a path finds nothing now.
    bool convert(const ScriptValue& v, const FieldType& type, Value& out, std::string& error) const;

private:
    std::shared_ptr<const Template> findTemplate(const std::string& name) const;
    std::vector<std::shared_ptr<const SceneDefinition>> scenes_;
};
