#pragma once
// A scenario as the runner plays it: set-up values and steps, every one
// checked against the registry and the scenes before step 1 runs.
#include <cstdint>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Messages.h"
#include "platform/headless/Address.h"
#include "platform/headless/InputScript.h"
#include "platform/headless/ScriptValue.h"

class SceneDefinition;
class ClassInfo;
struct Operation;

struct ScenarioSetup {
    std::string file;  // as named on the command line
    std::shared_ptr<const SceneDefinition> startScene;
    std::vector<std::shared_ptr<const SceneDefinition>> buildScenes;  // in list order, without the start scene
    int screenWidth = 1920;
    int screenHeight = 1080;
    double frameTime = 1.0 / 60.0;
    float physicsTime = 0.02f;
    std::uint64_t seed = 1;
    std::vector<std::pair<std::string, ScriptValue>> prefs;
    std::string prefsFile;  // resolved path; empty for none
    bool interstitialReady = false;
    bool rewardedReady = false;
    bool adsDebug = false;
    bool cursorLocked = true;
    int loadFrames = 10;

    // The start scene first, then the build scenes: the order in which clashes resolve.
    std::vector<std::shared_ptr<const SceneDefinition>> reachableScenes() const;
};

// ---------------------------------------------------------------- checks

struct ValueCheck {
    Address address;
    std::optional<ScriptValue> equals;
    double tol = 1e-4;
    std::optional<double> above, below;
};

struct CountCheck {
    std::string subject;  // "#Tag" or a name, as written
    std::optional<ScriptValue> equals;
    std::optional<double> above, below;
};

struct ActiveCheck {
    std::string path;
    bool equals = true;
};

struct ExistsCheck {
    std::string path;
    bool equals = true;
};

struct LogCheck {
    std::string text;
    std::optional<std::int64_t> count;
    bool sinceStep = false;
};

struct GuiCheck {
    std::string what;  // the gui object as compact JSON
    std::optional<std::string> text, contains, kind;
    std::shared_ptr<const std::regex> matches;
    std::optional<Rect> rect;
    std::optional<float> alpha;
    std::optional<std::int64_t> count;
};

struct SoundCheck {
    std::string what;  // the sound object as compact JSON
    std::string clip;
    std::optional<Vec3> at;
    std::optional<std::int64_t> count;
    bool sinceStep = false;
};

struct AdsCheck {
    std::string kind;  // "banner", "interstitial", "rewarded"
    std::optional<std::int64_t> count;
    bool sinceStep = false;
};

struct SceneCheck {
    std::string name;
};

using Check = std::variant<ValueCheck, CountCheck, ActiveCheck, ExistsCheck, LogCheck, GuiCheck, SoundCheck, AdsCheck,
                           SceneCheck>;

// ---------------------------------------------------------------- steps

struct AdvanceStep {
    int frames = 1;
    std::optional<InputScript> input;
};

struct SendStep {
    std::string to, message;
    MessageArg arg;
    MessageForm form = MessageForm::Send;
    Receiver receiver = Receiver::Optional;
};

struct CallStep {
    std::string to;  // "PATH:Class", as written
    std::string path;
    const ClassInfo* cls = nullptr;
    const Operation* op = nullptr;
    std::vector<ScriptValue> args;
};

struct SetStep {
    std::vector<std::pair<Address, ScriptValue>> entries;  // in file order
};

struct ObjectStep {
    enum class Kind { Destroy, Activate, Deactivate };
    Kind kind = Kind::Destroy;
    std::string path;
};

struct MoveStep {
    std::string path;
    Vec3 position;
};

struct LoadStep {
    std::optional<std::string> name;  // else the build index
    int buildIndex = 0;
};

struct ClickStep {
    std::optional<std::string> text;  // else the point
    Vec2 point;
};

struct RestartStep {};

struct ExpectStep {
    std::vector<Check> checks;
};

struct PrintStep {
    std::vector<Address> addresses;
};

using StepAction = std::variant<AdvanceStep, SendStep, CallStep, SetStep, ObjectStep, MoveStep, LoadStep, ClickStep,
                                RestartStep, ExpectStep, PrintStep>;

struct Step {
    int number = 0;  // 1-based, as FAIL lines name it
    StepAction action;
};

struct Scenario {
    ScenarioSetup setup;
    std::vector<Step> steps;
};
