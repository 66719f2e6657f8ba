/*
 * Runs a state machine over boolean flags and fades in the clip of each state it enters on the
 * object's AnimationPlayer. Scene data gives the flags and an ordered list of states; setBool only
 * stores a flag, and the frame tick looks for a state whose conditions all hold. Entering it takes
 * that state's fade time, during which no other transition starts. current_ and next_ are indices
 * into the state list, and -1 in next_ means no transition.
 */
#include "platform/components/Animator.h"

#include <cmath>
#include <map>
#include <utility>

#include "platform/components/AnimationPlayer.h"
#include "platform/core/Clock.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Describe.h"
#include "platform/core/JsonReader.h"

namespace {

constexpr float kDefaultFade = 0.25f;
// A fade counts as finished this close to its end, as waits do.
constexpr double kEndSlack = 1e-6;

// nextStateName returns a reference, so its answer for "none" needs a string that outlives the
// call.
const std::string kNoState;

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

// Ids are given in order of first request, 1, 2, 3, and are shared by all animators in the
// process. Another order of requests gives other numbers, so they hold for one run only.
int Animator::parameterId(std::string_view name) {
    static std::map<std::string, int, std::less<>> ids;
    auto it = ids.find(name);
    if (it != ids.end()) return it->second;
    const int id = int(ids.size()) + 1;
    ids.emplace(std::string(name), id);
    return id;
}

// ---------------------------------------------------------------- reading scene data

// Faults name their place as a JSON pointer into the field's value.
bool Animator::setParametersFromJson(const std::string& text, std::string& error) {
    std::vector<Parameter> parameters;
    if (!JsonReader::readValue(text, error, [&](const JsonReader& in, const Json& value) {
            in.object(value, "", "an object of flags, {\"Open\": false}");
            for (const auto& [name, flag] : value.items())
                parameters.push_back({parameterId(name), name, in.flag(flag, pointerAt("", name))});
        }))
        return false;
    parameters_ = std::move(parameters);
    return true;
}

bool Animator::setStatesFromJson(const std::string& text, std::string& error) {
    const auto readState = [](const JsonReader& in, const Json& entry, const std::string& place) {
        in.object(entry, place, "a state object");
        if (!entry.contains("name")) in.fail(place, "missing \"name\"");
        State state{"", {}, kDefaultFade, ""};
        for (const auto& [key, item] : entry.items()) {
            const std::string at = pointerAt(place, key);
            if (key == "name") {
                state.name = in.nonEmptyText(item, at, "a state name");
            } else if (key == "fade") {
                state.fade = in.nonNegativeFloat(item, at, "seconds, 0 or more");
            } else if (key == "clip") {
                state.clip = in.text(item, at, "a clip name");
            } else if (key == "when") {
                // A flag named here need not be among the parameters: getBool reads an unknown id
                // as false, so a condition of false on it holds and one of true does not.
                in.object(item, at, "an object of flags, {\"Open\": true}");
                for (const auto& [parameter, flag] : item.items())
                    state.when.push_back({parameterId(parameter), in.flag(flag, pointerAt(at, parameter))});
            } else {
                in.fail(at, "unknown key \"" + key + "\" (expected name, when, fade, clip)");
            }
        }
        return state;
    };
    std::vector<State> states;
    if (!JsonReader::readValue(text, error, [&](const JsonReader& in, const Json& value) {
            in.list(value, "", "a list of states");
            for (std::size_t i = 0; i < value.size(); ++i) {
                const std::string place = pointerAt("", i);
                State state = readState(in, value[i], place);
                for (const State& earlier : states)
                    if (earlier.name == state.name) in.fail(place + "/name", "state \"" + state.name + "\" given twice");
                states.push_back(std::move(state));
            }
        }))
        return false;
    // current_ and next_ index into the list, so they are reset with it: the first state becomes
    // current and a running transition is dropped.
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

// Layer 0 is the only one that can match. During a transition the current state is still the one
// being left. The bounds check covers an empty list, where current_ is 0.
bool Animator::currentStateIs(std::string_view name, int layer) const {
    return layer == 0 && current_ < int(states_.size()) && states_[std::size_t(current_)].name == name;
}

bool Animator::inTransition(int layer) const { return layer == 0 && next_ >= 0; }

const std::string& Animator::nextStateName() const {
    return next_ >= 0 ? states_[std::size_t(next_)].name : kNoState;
}

bool Animator::holds(const State& state) const {
    // The loop below would pass an empty condition list, and such a state would be entered at
    // every chance. With this test it can only be current by standing first in the list.
    if (state.when.empty()) return false;
    for (const Condition& c : state.when)
        if (getBool(c.parameter) != c.value) return false;
    return true;
}

// List order is priority: the first state that holds wins. The current one is left out so that it
// does not enter itself again.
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
    // A state without a clip leaves the player as it is, so the previous clip plays on.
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
        // A fade of 0.25 with ticks of 0.1 seconds ends on the third tick after the one that began
        // it, at 0.3. The tick then goes on, so the next transition can begin at once.
        if (fadeElapsed_ >= double(states_[std::size_t(next_)].fade) - kEndSlack) finishTransition();
    }
    if (next_ >= 0) return;
    const int to = stateToEnter();
    if (to < 0) return;
    beginTransition(to);
    // A fade of 0 is completed here, so current_ changes in the same tick and not one later.
    if (states_[std::size_t(to)].fade <= 0.0f) finishTransition();
}
