#include "platform/components/Animator.h"

#include <cmath>
#include <map>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/components/AnimationPlayer.h"
#include "platform/core/Clock.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Describe.h"

using nlohmann::json;

namespace {

constexpr float kDefaultFade = 0.25f;
// A fade counts as finished this close to its end, as waits do.
constexpr double kEndSlack = 1e-6;

const std::string kNoState;

// Faults name their place as a JSON pointer into the field's value.
using Place = json::json_pointer;

bool fail(std::string& error, const Place& place, const std::string& fault) {
    error = place.empty() ? fault : place.to_string() + ": " + fault;
    return false;
}

}  // namespace

void Animator::describe(ClassBuilder<Animator>& c) {
    c.dataField(
         "parameters", [](const Animator& a) { return a.parameterNames(); },
         [](Animator& a, const std::string& text, std::string& error) { return a.setParametersFromJson(text, error); })
        .dataField(
            "states", [](const Animator& a) { return a.stateNames(); },
            [](Animator& a, const std::string& text, std::string& error) { return a.setStatesFromJson(text, error); });
}
REGISTER_COMPONENT(Animator);

int Animator::parameterId(std::string_view name) {
    static std::map<std::string, int, std::less<>> ids;
    auto it = ids.find(name);
    if (it != ids.end()) return it->second;
    const int id = int(ids.size()) + 1;
    ids.emplace(std::string(name), id);
    return id;
}

// ---------------------------------------------------------------- reading scene data

bool Animator::setParametersFromJson(const std::string& text, std::string& error) {
    const json value = json::parse(text, nullptr, false);
    if (value.is_discarded()) return fail(error, Place(), "not valid JSON");
    if (!value.is_object()) return fail(error, Place(), "expected an object of flags, {\"Open\": false}");
    std::vector<Parameter> parameters;
    for (const auto& [name, flag] : value.items()) {
        if (!flag.is_boolean()) return fail(error, Place() / name, "expected true or false");
        parameters.push_back({parameterId(name), name, flag.get<bool>()});
    }
    parameters_ = std::move(parameters);
    return true;
}

bool Animator::setStatesFromJson(const std::string& text, std::string& error) {
    const json value = json::parse(text, nullptr, false);
    if (value.is_discarded()) return fail(error, Place(), "not valid JSON");
    if (!value.is_array()) return fail(error, Place(), "expected a list of states");
    std::vector<State> states;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const Place place = Place() / i;
        const json& entry = value[i];
        if (!entry.is_object()) return fail(error, place, "expected a state object");
        if (!entry.contains("name")) return fail(error, place, "missing \"name\"");
        State state{"", {}, kDefaultFade, ""};
        for (const auto& [key, item] : entry.items()) {
            const Place at = place / key;
            if (key == "name") {
                if (!item.is_string() || item.get<std::string>().empty()) return fail(error, at, "expected a state name");
                state.name = item.get<std::string>();
            } else if (key == "fade") {
                if (!item.is_number() || !(item.get<float>() >= 0.0f) || !std::isfinite(item.get<float>()))
                    return fail(error, at, "expected seconds, 0 or more");
                state.fade = item.get<float>();
            } else if (key == "clip") {
                if (!item.is_string()) return fail(error, at, "expected a clip name");
                state.clip = item.get<std::string>();
            } else if (key == "when") {
                if (!item.is_object()) return fail(error, at, "expected an object of flags, {\"Open\": true}");
                for (const auto& [parameter, flag] : item.items()) {
                    if (!flag.is_boolean()) return fail(error, at / parameter, "expected true or false");
                    state.when.push_back({parameterId(parameter), flag.get<bool>()});
                }
            } else {
                return fail(error, at, "unknown key \"" + key + "\" (expected name, when, fade, clip)");
            }
        }
        for (const State& earlier : states)
            if (earlier.name == state.name) return fail(error, place / "name", "state \"" + state.name + "\" given twice");
        states.push_back(std::move(state));
    }
    states_ = std::move(states);
    current_ = 0;
    next_ = -1;
    return true;
}

ValueList Animator::parameterNames() const {
    ValueList names;
    for (const Parameter& p : parameters_) names.emplace_back(p.name);
    return names;
}

ValueList Animator::stateNames() const {
    ValueList names;
    for (const State& s : states_) names.emplace_back(s.name);
    return names;
}

// ---------------------------------------------------------------- parameters and states

void Animator::setBool(int id, bool value) {
    for (Parameter& p : parameters_)
        if (p.id == id) p.value = value;
}

bool Animator::getBool(int id) const {
    for (const Parameter& p : parameters_)
        if (p.id == id) return p.value;
    return false;
}

bool Animator::currentStateIs(std::string_view name, int layer) const {
    return layer == 0 && current_ < int(states_.size()) && states_[std::size_t(current_)].name == name;
}

bool Animator::inTransition(int layer) const { return layer == 0 && next_ >= 0; }

const std::string& Animator::nextStateName() const {
    return next_ >= 0 ? states_[std::size_t(next_)].name : kNoState;
}

bool Animator::holds(const State& state) const {
    if (state.when.empty()) return false;
    for (const Condition& c : state.when)
        if (getBool(c.parameter) != c.value) return false;
    return true;
}

int Animator::stateToEnter() const {
    for (std::size_t i = 0; i < states_.size(); ++i)
        if (int(i) != current_ && holds(states_[i])) return int(i);
    return -1;
}

void Animator::beginTransition(int to) {
    next_ = to;
    fadeElapsed_ = 0.0;
    playClipOf(states_[std::size_t(to)]);
}

// The state's clip fades in on the object's animation player over the
// state's fade, whether the clip is inline or from a model file.
void Animator::playClipOf(const State& state) {
    if (state.clip.empty()) return;
    if (AnimationPlayer* player = object().get<AnimationPlayer>()) player->crossFade(state.clip, state.fade);
}

void Animator::finishTransition() {
    current_ = next_;
    next_ = -1;
}

// A transition runs to its end before the next one may start.
void Animator::onFrameTick() {
    if (!entered_ && !states_.empty()) playClipOf(states_[std::size_t(current_)]);
    entered_ = true;
    if (next_ >= 0) {
        fadeElapsed_ += Clock::deltaTime();
        if (fadeElapsed_ >= double(states_[std::size_t(next_)].fade) - kEndSlack) finishTransition();
    }
    if (next_ >= 0) return;
    const int to = stateToEnter();
    if (to < 0) return;
    beginTransition(to);
    if (states_[std::size_t(to)].fade <= 0.0f) finishTransition();
}
