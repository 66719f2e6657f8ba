/*
 * Draws a menu button and, when it is clicked, calls one operation on a component named by its
 * onClick value. setOnClick parses that JSON into a ClickTarget, checking the class, operation and
 * argument count against the registry; click() then looks up the object and component afresh on
 * each press, so they may come and go in between, and logs what it cannot find. onClickText writes
 * the target back as JSON in the form setOnClick reads.
 */
#include "platform/gui/UIButton.h"
#include "platform/base/JsonTextCheck.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/core/Describe.h"
#include "platform/core/World.h"
#include "platform/gui/Gui.h"
#include "platform/base/Log.h"

namespace {

using json = nlohmann::json;

constexpr const char* kShape = "expected {\"to\": \"PATH:Class\", \"op\": NAME, \"args\": [...]}";

bool toArgument(const json& j, Value& out) {
    // The order matters: is_number() is also true for integers, so the integer test must come
    // first. 3 becomes a std::int64_t, 3.0 a float and [1, 2] a list of floats; an empty list is
    // refused.
    if (j.is_boolean()) out = Value(j.get<bool>());
    else if (j.is_number_integer()) out = Value(j.get<std::int64_t>());
    else if (j.is_number()) out = Value(jsonFloat(j));
    else if (j.is_string()) out = Value(j.get<std::string>());
    else if (j.is_array() && !j.empty() && std::all_of(j.begin(), j.end(), [](const json& e) { return e.is_number(); }))
        out = Value(j.get<std::vector<float>>());
    else return false;
    return true;
}

bool fail(std::string& error, std::string what) {
    error = std::move(what);
    return false;
}

bool readArgs(const json& j, ValueList& args, std::string& error) {
    if (!j.is_array()) return fail(error, "/args: expected a list");
    for (std::size_t i = 0; i < j.size(); ++i) {
        Value arg;
        if (!toArgument(j[i], arg))
            return fail(error, "/args/" + std::to_string(i) + ": expected a number, text, flag or vector");
        args.push_back(std::move(arg));
    }
    return true;
}

// Checks the shape, the class, the operation and the argument count once, at
// load. Reasons start with the JSON pointer inside the value they concern.
bool readClickTarget(const json& j, UIButton::ClickTarget& target, std::string& error) {
    if (!j.is_object() || !j.contains("to") || !j["to"].is_string() || !j.contains("op") || !j["op"].is_string())
        return fail(error, kShape);
    for (auto& [key, value] : j.items())
        if (key != "to" && key != "op" && key != "args")
            return fail(error, "/" + key + ": unknown key; " + kShape);
    const std::string to = j["to"].get<std::string>();
    // The last colon splits the text, so "A:B:Door" gives the path "A:B" and the class "Door"; an
    // empty half is refused.
    const auto colon = to.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == to.size())
        return fail(error, "/to: expected \"PATH:Class\", got \"" + to + "\"");
    target.path = to.substr(0, colon);
    target.className = to.substr(colon + 1);
    target.operation = j["op"].get<std::string>();
    // The path is not looked up here, so a missing object shows up only as a logged error in
    // click().
    const ClassInfo* cls = Registry::instance().find(target.className);
    if (!cls) return fail(error, "/to: unknown class " + target.className);
    const Operation* op = cls->operation(target.operation);
    if (!op) return fail(error, "/op: " + target.className + " has no operation " + target.operation);
    if (j.contains("args") && !readArgs(j["args"], target.args, error)) return false;
    // Without "args" the list is empty, which fits only an operation with no parameters.
    if (target.args.size() != op->params.size())
        return fail(error, "/args: " + target.className + "." + target.operation + " takes " +
                               std::to_string(op->params.size()) + " arguments, got " + std::to_string(target.args.size()));
    return true;
}

// Undoes toArgument type by type, so the text reads back with the same types: a float 3 is written
// as 3.0 and does not return as an integer.
json argumentJson(const Value& v) {
    if (v.is<bool>()) return v.as<bool>();
    if (v.is<std::int64_t>()) return v.as<std::int64_t>();
    if (v.is<float>()) return v.as<float>();
    if (v.is<std::string>()) return v.as<std::string>();
    if (v.is<std::vector<float>>()) return v.as<std::vector<float>>();
    return nullptr;
}

}  // namespace

void UIButton::describe(ClassBuilder<UIButton>& c) {
    c.field("text", &UIButton::text)
        .field("rect", &UIButton::rect)
        .dataField("onClick", [](const UIButton& b) { return b.onClickText(); },
                   [](UIButton& b, const std::string& jsonText, std::string& error) { return b.setOnClick(jsonText, error); })
        .op<&UIButton::click>("click");
}
REGISTER_COMPONENT(UIButton);

// Menu buttons are placed in the pixels of the reference canvas.
void UIButton::onGui() {
    gui::useReferenceCanvas();
    if (gui::button(rect, text)) click();
}

void UIButton::click() {
    if (!hasTarget_) return;
    const std::string where = "button \"" + text + "\" on \"" + object().name() + "\": ";
    SceneObject* target = findTarget();
    if (!target) {
        Log::instance().error(where + "no object \"" + target_.path + "\"");
        return;
    }
    const ClassInfo* cls = Registry::instance().find(target_.className);
    Component* receiver = cls ? target->get(*cls) : nullptr;
    if (!receiver) {
        Log::instance().error(where + "no " + target_.className + " on \"" + target_.path + "\"");
        return;
    }
    std::string error;
    const Operation* op = cls->operation(target_.operation);
    if (!op || !op->call(*receiver, target_.args, error))
        Log::instance().error(where + target_.className + "." + target_.operation + ": " + error);
}

std::string UIButton::onClickText() const {
    if (!hasTarget_) return "null";
    json args = json::array();
    for (const Value& v : target_.args) args.push_back(argumentJson(v));
    return json{{"to", target_.path + ":" + target_.className}, {"op", target_.operation}, {"args", args}}.dump();
}

bool UIButton::setOnClick(const std::string& jsonText, std::string& error) {
    // With exceptions turned off, bad text gives a discarded value instead of a throw.
    const json j = json::parse(jsonText, nullptr, false);
    if (j.is_discarded()) return fail(error, "not valid JSON; " + std::string(kShape));
    // "null", which onClickText writes for a button with no target, removes the target.
    if (j.is_null()) {
        hasTarget_ = false;
        target_ = {};
        return true;
    }
    // Read into a fresh target first, so a faulty text leaves the button's previous target in
    // place.
    ClickTarget parsed;
    if (!readClickTarget(j, parsed, error)) return false;
    target_ = std::move(parsed);
    hasTarget_ = true;
    return true;
}

SceneObject* UIButton::findTarget() const {
    const std::string& path = target_.path;
    if (path == ".") return &object();
    // rfind from position 0 is a prefix test: "./Panel/Ok" searches this object for "Panel/Ok",
    // while a path without the prefix is looked up in the world.
    if (path.rfind("./", 0) == 0) return object().findChild(path.substr(2));
    return World::get().findPath(path);
}
