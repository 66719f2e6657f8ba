/*
 * Reads a scenario's JSON file and refuses it at the first fault, so that faults in the text
 * surface before a step runs. Reader::read() works in a fixed order: set-up values, then scenes,
 * then the converter and address access built from those scenes, and last the steps, whose calls,
 * writes and loads are checked against them. The parse methods rely on fail() not returning, since
 * they go on to use what they just tested. framesForSeconds() stands apart and turns a duration
 * into a frame count.
 */
#include "platform/headless/ScenarioReader.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/core/Assets.h"
#include "platform/core/JsonReader.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneLoader.h"
#include "platform/headless/AddressAccess.h"
#include "platform/headless/JsonText.h"
#include "platform/headless/ScriptConverter.h"

namespace fs = std::filesystem;

namespace {

constexpr double kSecondsSlack = 1e-9;
constexpr std::string_view kAssetsPrefix = "assets/";
const std::set<std::string> kGuiKinds = {"label", "box", "button", "texture", "window"};
const std::set<std::string> kAdKinds = {"banner", "interstitial", "rewarded"};
const std::vector<std::string> kCheckSubjects = {"value", "active", "exists", "log", "gui", "sound", "ads", "scene"};
// Kept as 64-bit values so whole() can check a number against them before it is narrowed to int.
constexpr std::int64_t kIntMax = std::numeric_limits<int>::max();
constexpr std::int64_t kIntMin = std::numeric_limits<int>::min();
constexpr std::int64_t kCountMax = std::numeric_limits<std::int32_t>::max();

std::string at(const std::string& pointer, const std::string& key) { return pointerAt(pointer, key); }
std::string at(const std::string& pointer, std::size_t index) { return pointerAt(pointer, index); }

// Recurses through lists and objects. nlohmann::json parses 5 as unsigned and -5 as signed, and
// is_number_integer() is true for both, hence the separate tests.
ScriptValue scriptValueOf(const Json& j) {
    if (j.is_boolean()) return ScriptValue::ofBool(j.get<bool>());
    if (j.is_number_integer() && !j.is_number_unsigned()) return ScriptValue::ofWhole(j.get<std::int64_t>());
    if (j.is_number_unsigned()) {
        auto n = j.get<std::uint64_t>();
        // A number above 9223372036854775807 does not fit std::int64_t and becomes a float,
        // perhaps losing its low digits, instead of wrapping to a negative.
        if (n <= std::uint64_t(std::numeric_limits<std::int64_t>::max())) return ScriptValue::ofWhole(std::int64_t(n));
        return ScriptValue::ofFloat(double(n));
    }
    if (j.is_number_float()) return ScriptValue::ofFloat(j.get<double>());
    if (j.is_string()) return ScriptValue::ofText(j.get<std::string>());
    if (j.is_array()) {
        std::vector<ScriptValue> items;
        for (auto& item : j) items.push_back(scriptValueOf(item));
        return ScriptValue::ofList(std::move(items));
    }
    // A JSON null reaches the end as a default-constructed value.
    ScriptValue v;
    if (j.is_object()) {
        v.kind = ScriptValue::Kind::Object;
        for (auto& [key, member] : j.items()) v.members.emplace_back(key, scriptValueOf(member));
    }
    return v;
}

// One step's or one check's keys, each read once, in a fixed vocabulary.
class Reader : JsonReader {
public:
    explicit Reader(std::string file) : JsonReader(std::move(file)) {}

    Scenario read() {
        Json doc = readFile();
        if (!doc.is_object()) fail("", "expected a scenario object");
        rejectUnknownKeys(doc, "", {"scene", "sceneData", "buildScenes", "screen", "frameTime", "physicsTime", "seed",
                                    "prefs", "prefsFile", "ads", "cursorLocked", "loadFrames", "steps"});
        Scenario scenario;
        scenario.setup.file = file();
        readSetup(doc, scenario.setup);
        readScenes(doc, scenario.setup);
        // converter_ and access_ must exist before readSteps(), because readCall() and readSet()
        // dereference them without a test. A file without steps still gets its set-up and scenes
        // checked.
        converter_ = std::make_unique<ScriptConverter>(scenario.setup.reachableScenes());
        access_ = std::make_unique<AddressAccess>(*converter_);
        if (doc.contains("steps")) readSteps(doc["steps"], scenario);
        return scenario;
    }

private:
    // ---------------------------------------------------------------- basics

    Address address(const Json& j, const std::string& pointer) const {
        Address a;
        std::string error;
        if (!parseAddress(text(j, pointer), a, error)) fail(pointer, error);
        return a;
    }

    // The prefix is tested first, then an absolute path is kept, and the rest is taken from the
    // scenario file's folder: in tests/run.json, data/a.json becomes tests/data/a.json, while
    // assets/a.json is looked up under assetsFolder(). A folder named assets beside the scenario
    // is reached only with another spelling, such as ./assets/a.json.
    std::string resolvePath(const std::string& path) const {
        if (path.substr(0, kAssetsPrefix.size()) == kAssetsPrefix)
            return (fs::path(assetsFolder()) / path.substr(kAssetsPrefix.size())).string();
        if (fs::path(path).is_absolute()) return path;
        return (fs::path(file()).parent_path() / path).string();
    }

    // ---------------------------------------------------------------- set-up

    void readSetup(const Json& doc, ScenarioSetup& s) const {
        // An absent key leaves the default from ScenarioSetup in place, here and in the tests
        // below.
        if (doc.contains("screen")) {
            const Json& screen = doc["screen"];
            if (!screen.is_array() || screen.size() != 2) fail("/screen", "expected [width, height]");
            s.screenWidth = int(whole(screen[0], "/screen/0", 1, kIntMax));
            s.screenHeight = int(whole(screen[1], "/screen/1", 1, kIntMax));
        }
        // frameTime later divides the seconds of an advance step, so zero must not get through.
        if (doc.contains("frameTime")) s.frameTime = positive(doc["frameTime"], "/frameTime");
        if (doc.contains("physicsTime")) s.physicsTime = float(positive(doc["physicsTime"], "/physicsTime"));
        // Seeds run from 0 to the signed 64-bit maximum, though the field is unsigned, as whole()
        // is given signed limits.
        if (doc.contains("seed"))
            s.seed = std::uint64_t(whole(doc["seed"], "/seed", 0, std::numeric_limits<std::int64_t>::max()));
        if (doc.contains("cursorLocked")) s.cursorLocked = flag(doc["cursorLocked"], "/cursorLocked");
        if (doc.contains("loadFrames")) s.loadFrames = int(whole(doc["loadFrames"], "/loadFrames", 1, kIntMax));
        if (doc.contains("prefs")) readPrefs(object(doc["prefs"], "/prefs"), s);
        if (doc.contains("prefsFile")) {
            s.prefsFile = resolvePath(text(doc["prefsFile"], "/prefsFile"));
            if (!fs::is_regular_file(s.prefsFile)) fail("/prefsFile", "no such file " + s.prefsFile);
        }
        if (doc.contains("ads")) {
            const Json& ads = object(doc["ads"], "/ads");
            rejectUnknownKeys(ads, "/ads", {"interstitialReady", "rewardedReady", "debug"});
            auto readFlag = [&](const char* key, bool& out) {
                if (ads.contains(key)) out = flag(ads[key], at("/ads", key));
            };
            readFlag("interstitialReady", s.interstitialReady);
            readFlag("rewardedReady", s.rewardedReady);
            readFlag("debug", s.adsDebug);
        }
    }

    // A string is text, a number written whole a whole number, any other number a float.
    void readPrefs(const Json& prefs, ScenarioSetup& s) const {
        // whole() and float32() are called for their range checks alone; their results are dropped
        // and scriptValueOf() does the conversion. Thus 3 is held to the int range, 3.0 to what
        // float32() accepts, and true, null, lists and objects are refused.
        for (auto& [key, value] : prefs.items()) {
            std::string pointer = at("/prefs", key);
            if (value.is_number_integer())
                whole(value, pointer, kIntMin, kIntMax);
            else if (value.is_number_float())
                float32(value, pointer);
            else if (!value.is_string())
                fail(pointer, "expected a text or a number");
            s.prefs.emplace_back(key, scriptValueOf(value));
        }
    }

    void readScenes(const Json& doc, ScenarioSetup& s) const {
        // Giving both keys or neither is a fault of the whole document, so the pointer is empty.
        bool fromFile = doc.contains("scene"), inline_ = doc.contains("sceneData");
        if (fromFile && inline_) fail("", "give either \"scene\" or \"sceneData\", not both");
        if (!fromFile && !inline_) fail("", "missing key \"scene\" (or \"sceneData\")");
        if (fromFile) {
            s.startScene = loadSceneFile(doc["scene"], "/scene");
        } else {
            s.startScene = SceneLoader::loadJson(&doc["sceneData"], file(), "/sceneData");
        }
        // Without buildScenes the start scene is the only one a load step can name.
        if (!doc.contains("buildScenes")) return;
        const Json& scenes = list(doc["buildScenes"], "/buildScenes");
        for (std::size_t i = 0; i < scenes.size(); ++i)
            s.buildScenes.push_back(loadSceneFile(scenes[i], at("/buildScenes", i)));
    }

    // A missing file is the scenario's fault; a broken one is the scene's.
    std::shared_ptr<const SceneDefinition> loadSceneFile(const Json& j, const std::string& pointer) const {
        std::string path = resolvePath(text(j, pointer));
        if (!fs::is_regular_file(path)) fail(pointer, "no such scene file " + path);
        return SceneLoader::loadFile(path);
    }

    // ---------------------------------------------------------------- steps

    void readSteps(const Json& steps, Scenario& scenario) {
        list(steps, "/steps");
        // Both members must be set before the loop: readLoad() searches reachable_ and
        // readAdvance() divides by frameTime_, whose initial 1/60 would otherwise be used.
        reachable_ = scenario.setup.reachableScenes();
        frameTime_ = scenario.setup.frameTime;
        // Pointers count from 0 and step numbers from 1: the entry at /steps/0 is step 1 in FAIL
        // lines.
        for (std::size_t i = 0; i < steps.size(); ++i)
            scenario.steps.push_back({int(i) + 1, readStep(steps[i], at("/steps", i))});
    }

    StepAction readStep(const Json& j, const std::string& p) {
        object(j, p);
        static const std::set<std::string> actions = {"frames", "seconds", "input", "send", "call", "set", "destroy",
                                                      "activate", "deactivate", "move", "load", "click", "restart",
                                                      "expect", "print"};
        // Unknown keys go first, so onlyAction() sees nothing but action keys and can treat a
        // second one as a conflict.
        rejectUnknownKeys(j, p, actions);
        std::string action = onlyAction(j, p);
        if (action == "advance") return readAdvance(j, p);
        // onlyAction() returned a key that j holds, which the const operator[] requires; "advance"
        // is no key and had to leave earlier.
        const Json& v = j[action];
        std::string vp = at(p, action);
        if (action == "send") return readSend(object(v, vp), vp);
        if (action == "call") return readCall(object(v, vp), vp);
        if (action == "set") return readSet(object(v, vp), vp);
        if (action == "destroy") return ObjectStep{ObjectStep::Kind::Destroy, nonEmptyText(v, vp, "an object path")};
        if (action == "activate") return ObjectStep{ObjectStep::Kind::Activate, nonEmptyText(v, vp, "an object path")};
        if (action == "deactivate") return ObjectStep{ObjectStep::Kind::Deactivate, nonEmptyText(v, vp, "an object path")};
        if (action == "move") return readMove(object(v, vp), vp);
        if (action == "load") return readLoad(v, vp);
        if (action == "click") return readClick(v, vp);
        if (action == "restart") {
            // false is refused rather than read as a step that does nothing.
            if (!v.is_boolean() || !v.get<bool>()) fail(vp, "expected true");
            return RestartStep{};
        }
        if (action == "expect") return readExpect(list(v, vp), vp);
        // print is what remains: a name added to actions needs its own branch above, or its value
        // would be read as a print list.
        return readPrint(list(v, vp), vp);
    }

    // The step's one action; `frames`, `seconds` and `input` together are "advance".
    std::string onlyAction(const Json& j, const std::string& p) const {
        if (j.contains("frames") && j.contains("seconds"))
            fail(at(p, "seconds"), "give either \"frames\" or \"seconds\", not both");
        std::string found;
        for (auto& [key, value] : j.items()) {
            // frames, seconds and input fold into one name and so do not clash:
            // {"frames":3,"input":{}} is one advance, while {"frames":3,"send":{}} fails at
            // whichever key is visited second.
            std::string action = key == "frames" || key == "seconds" || key == "input" ? "advance" : key;
            if (found.empty() || found == action) {
                found = action;
                continue;
            }
            fail(at(p, key), "a step holds exactly one action, and \"" + key + "\" is a second one");
        }
        if (found.empty()) fail(p, "expected an action (frames, seconds, input, send, call, set, ...)");
        return found;
    }

    AdvanceStep readAdvance(const Json& j, const std::string& p) const {
        // Input alone advances the default single frame; an explicit 0 frames is allowed.
        AdvanceStep step;
        if (j.contains("frames")) step.frames = int(whole(j["frames"], at(p, "frames"), 0, kIntMax));
        if (j.contains("seconds")) {
            double seconds = number(j["seconds"], at(p, "seconds"));
            if (seconds < 0) fail(at(p, "seconds"), "expected a number from 0");
            // Tested in floating point before the conversion: converting a quotient too large for
            // the integer type would be undefined.
            if (seconds / frameTime_ > double(kIntMax)) fail(at(p, "seconds"), "too many frames");
            step.frames = framesForSeconds(seconds, frameTime_);
        }
        if (j.contains("input")) step.input = readInput(object(j["input"], at(p, "input")), at(p, "input"));
        return step;
    }

    InputScript readInput(const Json& j, const std::string& p) const {
        rejectUnknownKeys(j, p, {"press", "hold", "release", "keys", "mouse", "touch", "axes"});
        InputScript in;
        // Splits a mixed list by element type: ["Jump", 0] puts "Jump" in names and 0 in mouse,
        // keeping the order within each.
        auto namesOrButtons = [&](const char* key, std::vector<std::string>& names, std::vector<int>& mouse) {
            if (!j.contains(key)) return;
            const Json& l = list(j[key], at(p, key));
            for (std::size_t i = 0; i < l.size(); ++i) {
                // A number must be written as an integer from 0 to 31; 1.0 is refused as neither a
                // name nor a button number.
                if (l[i].is_string()) names.push_back(l[i].get<std::string>());
                else if (l[i].is_number_integer()) mouse.push_back(int(whole(l[i], at(at(p, key), i), 0, 31)));
                else fail(at(at(p, key), i), "expected a button or key name, or a mouse button number");
            }
        };
        namesOrButtons("press", in.pressNames, in.pressMouse);
        namesOrButtons("hold", in.holdNames, in.holdMouse);
        namesOrButtons("release", in.releaseNames, in.releaseMouse);
        auto names = [&](const char* key, std::vector<std::string>& out) {
            if (!j.contains(key)) return;
            const Json& l = list(j[key], at(p, key));
            for (std::size_t i = 0; i < l.size(); ++i) out.push_back(text(l[i], at(at(p, key), i)));
        };
        names("keys", in.keys);
        names("touch", in.touch);
        if (j.contains("mouse")) {
            const Json& l = list(j["mouse"], at(p, "mouse"));
            for (std::size_t i = 0; i < l.size(); ++i) in.mouse.push_back(int(whole(l[i], at(at(p, "mouse"), i), 0, 31)));
        }
        if (j.contains("axes"))
            for (auto& [axis, value] : object(j["axes"], at(p, "axes")).items())
                in.axes[axis] = float32(value, at(at(p, "axes"), axis));
        return in;
    }

    SendStep readSend(const Json& j, const std::string& p) const {
        rejectUnknownKeys(j, p, {"to", "message", "arg", "form", "required"});
        SendStep s;
        if (!j.contains("to")) fail(p, "missing key \"to\"");
        if (!j.contains("message")) fail(p, "missing key \"message\"");
        s.to = nonEmptyText(j["to"], at(p, "to"), "an object path");
        s.message = nonEmptyText(j["message"], at(p, "message"), "a message name");
        // The way the number is written picks the type: 3 is sent as a 32-bit integer and 3.0 as a
        // float. Without arg the default MessageArg stays.
        if (j.contains("arg")) {
            const Json& arg = j["arg"];
            if (arg.is_number_integer())
                s.arg = MessageArg(std::int32_t(whole(arg, at(p, "arg"), kIntMin, kIntMax)));
            else
                s.arg = MessageArg(float32(arg, at(p, "arg")));
        }
        if (j.contains("form")) {
            std::string form = text(j["form"], at(p, "form"));
            if (form == "send") s.form = MessageForm::Send;
            else if (form == "upwards") s.form = MessageForm::Upwards;
            else if (form == "broadcast") s.form = MessageForm::Broadcast;
            else fail(at(p, "form"), "expected \"send\", \"upwards\" or \"broadcast\"");
        }
        // A required of false means the same as leaving the key out.
        if (j.contains("required") && flag(j["required"], at(p, "required"))) s.receiver = Receiver::Required;
        return s;
    }

    CallStep readCall(const Json& j, const std::string& p) const {
        rejectUnknownKeys(j, p, {"to", "op", "args"});
        if (!j.contains("to")) fail(p, "missing key \"to\"");
        if (!j.contains("op")) fail(p, "missing key \"op\"");
        CallStep c;
        c.to = text(j["to"], at(p, "to"));
        // The first colon splits the text, and both sides must be non-empty: Root/Door:Lock gives
        // the path Root/Door and the class Lock.
        auto colon = c.to.find(':');
        if (colon == std::string::npos || colon == 0 || colon + 1 == c.to.size())
            fail(at(p, "to"), "expected PATH:Class");
        c.path = c.to.substr(0, colon);
        std::string className = c.to.substr(colon + 1);
        // The step stores raw pointers to the class and its operation, so it may be used only
        // while the registry keeps both alive.
        c.cls = Registry::instance().find(className);
        if (!c.cls) fail(at(p, "to"), "unknown component class \"" + className + "\"");
        std::string opName = text(j["op"], at(p, "op"));
        c.op = c.cls->operation(opName);
        // An operation entry whose call member is empty cannot be run and is reported as unknown.
        if (!c.op || !c.op->call) fail(at(p, "op"), "unknown operation \"" + opName + "\" of " + className);
        if (j.contains("args")) {
            const Json& args = list(j["args"], at(p, "args"));
            for (auto& arg : args) c.args.push_back(scriptValueOf(arg));
        }
        // The counts must agree before the loop below, which indexes params by argument position.
        // Leaving args out is right for an operation without parameters.
        if (c.args.size() != c.op->params.size())
            fail(at(p, "args"), opName + " takes " + std::to_string(c.op->params.size()) + " arguments, got " +
                                    std::to_string(c.args.size()));
        for (std::size_t i = 0; i < c.args.size(); ++i) {
            // checkFits() reports through its text, empty for a fit; the step keeps the
            // unconverted ScriptValue.
            std::string fault = converter_->checkFits(c.args[i], c.op->params[i], WholeRule::WrittenWholeOnly);
            if (!fault.empty()) fail(at(at(p, "args"), i), fault);
        }
        return c;
    }

    SetStep readSet(const Json& j, const std::string& p) const {
        SetStep s;
        for (auto& [key, value] : j.items()) {
            std::string pointer = at(p, key);
            // The key itself is the address; it is wrapped as Json because address() takes a JSON
            // text.
            Address a = address(Json(key), pointer);
            ScriptValue v = scriptValueOf(value);
            // The check has to come before the moves below, after which a and v no longer hold
            // their contents reliably.
            if (std::string fault = access_->checkWrite(a, v); !fault.empty()) fail(pointer, fault);
            s.entries.emplace_back(std::move(a), std::move(v));
        }
        return s;
    }

    MoveStep readMove(const Json& j, const std::string& p) const {
        rejectUnknownKeys(j, p, {"to", "position"});
        if (!j.contains("to")) fail(p, "missing key \"to\"");
        if (!j.contains("position")) fail(p, "missing key \"position\"");
        // Asking for exactly 3 numbers is what makes the indexes 0 to 2 below valid.
        auto position = numbers(j["position"], at(p, "position"), 3);
        return MoveStep{nonEmptyText(j["to"], at(p, "to"), "an object path"), {position[0], position[1], position[2]}};
    }

    LoadStep readLoad(const Json& j, const std::string& p) const {
        LoadStep load;
        if (j.is_string()) {
            load.name = j.get<std::string>();
            // The step keeps the name, not the scene found; the search only proves that some
            // reachable scene bears it, the start scene included.
            for (auto& scene : reachable_)
                if (scene->name() == *load.name) return load;
            fail(p, "scene \"" + *load.name + "\" is not in the build list");
        }
        if (!j.is_number_integer()) fail(p, "expected a scene name or a build index");
        // Negative indexes pass the range test and are left to the search, so one succeeds if a
        // reachable scene carries it.
        load.buildIndex = int(whole(j, p, kIntMin, kIntMax));
        for (auto& scene : reachable_)
            if (scene->buildIndex() == load.buildIndex) return load;
        fail(p, "no scene with build index " + std::to_string(load.buildIndex) + " is in the build list");
    }

    ClickStep readClick(const Json& j, const std::string& p) const {
        ClickStep click;
        if (j.is_string()) {
            click.text = j.get<std::string>();
            return click;
        }
        // Any string was accepted above as button text, the empty one included; a point needs
        // exactly two numbers.
        if (!j.is_array()) fail(p, "expected a button's text or a point [x, y]");
        auto point = numbers(j, p, 2);
        click.point = {point[0], point[1]};
        return click;
    }

    PrintStep readPrint(const Json& j, const std::string& p) const {
        PrintStep print;
        for (std::size_t i = 0; i < j.size(); ++i) {
            Address a = address(j[i], at(p, i));
            // checkRead() gets the address alone, so it cannot tell whether the object will exist
            // when the step runs.
            if (std::string fault = AddressAccess::checkRead(a); !fault.empty()) fail(at(p, i), fault);
            print.addresses.push_back(std::move(a));
        }
        return print;
    }

    // ---------------------------------------------------------------- checks

    ExpectStep readExpect(const Json& j, const std::string& p) const {
        ExpectStep expect;
        // An empty list is accepted and gives a step without checks.
        for (std::size_t i = 0; i < j.size(); ++i) expect.checks.push_back(readCheck(object(j[i], at(p, i)), at(p, i)));
        return expect;
    }

    // The check's subject key; `count` is the subject only when no log, gui, sound or ads check owns it.
    std::string subjectOf(const Json& j, const std::string& p) const {
        std::string found;
        for (auto& [key, value] : j.items()) {
            // Modifiers such as equals or since are passed over here; the reader of the chosen
            // subject rejects those it does not know.
            if (std::find(kCheckSubjects.begin(), kCheckSubjects.end(), key) == kCheckSubjects.end()) continue;
            if (!found.empty())
                fail(at(p, key), "a check has one subject, and \"" + key + "\" is a second one beside \"" + found + "\"");
            found = key;
        }
        // {"log":"x","count":2} is a log check with a count, while {"count":"#Enemy","equals":2}
        // arrives here with nothing found and is a count check.
        if (found.empty() && j.contains("count")) found = "count";
        if (found.empty()) fail(p, "expected a check: value, count, active, exists, log, gui, sound, ads or scene");
        return found;
    }

    Check readCheck(const Json& j, const std::string& p) const {
        std::string subject = subjectOf(j, p);
        const Json& v = j[subject];
        std::string vp = at(p, subject);
        if (subject == "value") return readValueCheck(j, p);
        if (subject == "count") return readCountCheck(j, p);
        if (subject == "active" || subject == "exists") {
            rejectUnknownKeys(j, p, {subject, "equals"});
            std::string path = nonEmptyText(v, vp, "an object path");
            bool equals = j.contains("equals") ? flag(j["equals"], at(p, "equals")) : true;
            if (subject == "active") return ActiveCheck{path, equals};
            return ExistsCheck{path, equals};
        }
        if (subject == "log") {
            rejectUnknownKeys(j, p, {"log", "count", "since"});
            return LogCheck{text(v, vp), count(j, p), since(j, p)};
        }
        if (subject == "gui") return readGuiCheck(j, p);
        if (subject == "sound") return readSoundCheck(j, p);
        if (subject == "ads") {
            rejectUnknownKeys(j, p, {"ads", "count", "since"});
            std::string kind = text(v, vp);
            if (!kAdKinds.count(kind)) fail(vp, "expected \"banner\", \"interstitial\" or \"rewarded\"");
            return AdsCheck{kind, count(j, p), since(j, p)};
        }
        // scene is the last of the subjects; one added to kCheckSubjects needs a branch above, or
        // it ends up here and fails as an unknown key.
        rejectUnknownKeys(j, p, {"scene"});
        return SceneCheck{text(v, vp)};
    }

    // The range starts at 0, so a check can demand that nothing matched.
    std::optional<std::int64_t> count(const Json& j, const std::string& p) const {
        if (!j.contains("count")) return std::nullopt;
        return whole(j["count"], at(p, "count"), 0, kCountMax);
    }

    // Absent means the whole record is searched. "step" is the single accepted value, so a
    // misspelling fails instead of widening the search.
    bool since(const Json& j, const std::string& p) const {
        if (!j.contains("since")) return false;
        if (!j["since"].is_string() || j["since"].get<std::string>() != "step") fail(at(p, "since"), "expected \"step\"");
        return true;
    }

    void readBounds(const Json& j, const std::string& p, std::optional<double>& above, std::optional<double>& below) const {
        if (j.contains("above")) above = number(j["above"], at(p, "above"));
        if (j.contains("below")) below = number(j["below"], at(p, "below"));
    }

    ValueCheck readValueCheck(const Json& j, const std::string& p) const {
        rejectUnknownKeys(j, p, {"value", "equals", "tol", "above", "below"});
        ValueCheck c;
        c.address = address(j["value"], at(p, "value"));
        if (std::string fault = AddressAccess::checkRead(c.address); !fault.empty()) fail(at(p, "value"), fault);
        if (j.contains("equals")) {
            c.equals = scriptValueOf(j["equals"]);
            if (std::string fault = AddressAccess::checkExpected(c.address, *c.equals); !fault.empty())
                fail(at(p, "equals"), fault);
        }
        if (j.contains("tol")) {
            c.tol = number(j["tol"], at(p, "tol"));
            if (c.tol < 0) fail(at(p, "tol"), "expected a tolerance from 0");
        }
        readBounds(j, p, c.above, c.below);
        // tol alone is no condition: without this test, a check with neither equals nor bound
        // would pass for any address that resolves.
        if (!c.equals && !c.above && !c.below) fail(p, "expected \"equals\", \"above\" or \"below\"");
        // With both bounds given, the fault is placed at above.
        if ((c.above || c.below) && !AddressAccess::isScalar(c.address))
            fail(at(p, c.above ? "above" : "below"),
                 "\"above\" and \"below\" need one number: name an element with .x, .y, .z or [i]");
        return c;
    }

    CountCheck readCountCheck(const Json& j, const std::string& p) const {
        rejectUnknownKeys(j, p, {"count", "equals", "above", "below"});
        CountCheck c;
        c.subject = nonEmptyText(j["count"], at(p, "count"), "#Tag or an object name");
        // evaluateCount() strips the #, so a lone one would search for an empty tag.
        if (c.subject == "#") fail(at(p, "count"), "expected #Tag or an object name");
        // Stored as a whole value because evaluateCount() compares against the whole field.
        if (j.contains("equals"))
            c.equals = ScriptValue::ofWhole(whole(j["equals"], at(p, "equals"), 0, kCountMax));
        readBounds(j, p, c.above, c.below);
        if (!c.equals && !c.above && !c.below) fail(p, "expected \"equals\", \"above\" or \"below\"");
        return c;
    }

    GuiCheck readGuiCheck(const Json& j, const std::string& p) const {
        rejectUnknownKeys(j, p, {"gui", "count"});
        std::string gp = at(p, "gui");
        const Json& g = object(j["gui"], gp);
        rejectUnknownKeys(g, gp, {"text", "contains", "matches", "kind", "rect", "alpha"});
        GuiCheck c;
        // Built from the gui object as a whole, so the FAIL line repeats the conditions without
        // the count beside them.
        c.what = toJson(scriptValueOf(g));
        if (g.contains("text")) c.text = text(g["text"], at(gp, "text"));
        if (g.contains("contains")) c.contains = text(g["contains"], at(gp, "contains"));
        if (g.contains("matches")) {
            std::string pattern = text(g["matches"], at(gp, "matches"));
            // Compiling here turns a bad pattern into a fault at its key, and lets copies of the
            // check share one compiled regex.
            try {
                c.matches = std::make_shared<const std::regex>(pattern, std::regex::ECMAScript);
            } catch (const std::regex_error& e) {
                fail(at(gp, "matches"), std::string("not a regular expression: ") + e.what());
            }
        }
        if (g.contains("kind")) {
            c.kind = text(g["kind"], at(gp, "kind"));
            if (!kGuiKinds.count(*c.kind))
                fail(at(gp, "kind"), "expected \"label\", \"box\", \"button\", \"texture\" or \"window\"");
        }
        if (g.contains("rect")) {
            auto r = numbers(g["rect"], at(gp, "rect"), 4);
            c.rect = Rect{r[0], r[1], r[2], r[3]};
        }
        if (g.contains("alpha")) c.alpha = float32(g["alpha"], at(gp, "alpha"));
        // count is read from the check j, not from the gui object g, where it would be an unknown
        // key.
        c.count = count(j, p);
        return c;
    }

    SoundCheck readSoundCheck(const Json& j, const std::string& p) const {
        rejectUnknownKeys(j, p, {"sound", "count", "since"});
        std::string sp = at(p, "sound");
        const Json& s = object(j["sound"], sp);
        rejectUnknownKeys(s, sp, {"clip", "at"});
        if (!s.contains("clip")) fail(sp, "missing key \"clip\"");
        SoundCheck c;
        c.what = toJson(scriptValueOf(s));
        c.clip = text(s["clip"], at(sp, "clip"));
        // Without at, a play of the clip counts wherever it happened.
        if (s.contains("at")) {
            auto position = numbers(s["at"], at(sp, "at"), 3);
            c.at = Vec3{position[0], position[1], position[2]};
        }
        c.count = count(j, p);
        c.sinceStep = since(j, p);
        return c;
    }

    std::vector<std::shared_ptr<const SceneDefinition>> reachable_;
    double frameTime_ = 1.0 / 60.0;
    // Declared before access_, which is built on *converter_: members are destroyed in reverse
    // order, so access_ goes first.
    std::unique_ptr<ScriptConverter> converter_;
    std::unique_ptr<AddressAccess> access_;
};

}  // namespace

// The Reader lives for this call alone; the returned scenario holds its scenes through shared
// pointers, so they outlast it.
Scenario readScenario(const std::string& file) { return Reader(file).read(); }

// Finds the smallest n for which n times frameTime reaches seconds less the slack, so a partial
// frame counts as a whole one: 0.05 s at 0.02 gives 0.049999999 / 0.02 = 2.49999995, rounded up to
// 3. frameTime must be above zero, or the product never gets there.
int framesForSeconds(double seconds, double frameTime) {
    // The slack absorbs rounding in the written duration: 0.0166666667 s at 1/60 lies just over
    // one frame and would cost a second one without it.
    double target = seconds - kSecondsSlack;
    // Zero, and durations up to the slack, take no frame.
    if (target <= 0.0) return 0;
    auto n = std::int64_t(std::ceil(target / frameTime));
    // Division may land one off; the definition is by multiplication.
    while (n > 0 && double(n - 1) * frameTime >= target) --n;
    while (double(n) * frameTime < target) ++n;
    // Narrowing relies on the caller having bounded the quotient, as readAdvance() does.
    return int(n);
}
