#pragma once
// A small state machine driven by flag parameters.
//
// Scene fields:
//   parameters  {"Open": false, ...}: the flags and their starting values
//   states      [{"name": "Closed"}, {"name": "Opening", "when": {"Open": true}, "fade": 0.25}, ...]
//               The first state is the entry state. Another state is entered
//               when every flag in its "when" has the given value, through a
//               fade of "fade" seconds (0.25 when not given). During the fade
//               the machine is in a transition and its current state is still
//               the one it leaves. A state without "when" is only ever the entry.
//               A state's "clip" is cross-faded in on the object's AnimationPlayer
//               over the same fade when the state is entered (an inline clip or
//               one of a model file's, by name).
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Value.h"

class Animator : public Component {
public:
    static void describe(ClassBuilder<Animator>& c);

    // The same id for the same name, in every animator.
    static int parameterId(std::string_view name);

    // Unknown parameters are ignored and read false.
    void setBool(int id, bool value);
    void setBool(std::string_view name, bool value) { setBool(parameterId(name), value); }
    bool getBool(int id) const;
    bool getBool(std::string_view name) const { return getBool(parameterId(name)); }

    // Only layer 0 exists.
    bool currentStateIs(std::string_view name, int layer = 0) const;
    bool inTransition(int layer = 0) const;
    // The state being faded to, "" when not in a transition.
    const std::string& nextStateName() const;

    void onFrameTick() override;

private:
    struct Parameter {
        int id;
        std::string name;
        bool value;
    };
    struct Condition {
        int parameter;
        bool value;
    };
    struct State {
        std::string name;
        std::vector<Condition> when;
        float fade;
        std::string clip;
    };

    bool setParametersFromJson(const std::string& text, std::string& error);
    bool setStatesFromJson(const std::string& text, std::string& error);
    ValueList parameterNames() const;
    ValueList stateNames() const;

    bool holds(const State& state) const;
    void beginTransition(int to);
    void finishTransition();
    void playClipOf(const State& state);
    int stateToEnter() const;

    std::vector<Parameter> parameters_;
    std::vector<State> states_;
    int current_ = 0;
    int next_ = -1;
    double fadeElapsed_ = 0.0;
    bool entered_ = false;
};
