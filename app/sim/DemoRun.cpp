/*
 * Plays one level with a scripted demo player and turns the number of objectives cleared into an
 * exit code and, on request, a scenario that can be replayed. runDemo parses the arguments, finds
 * the scene file, writes a scenario without steps to a temporary file and gives it to
 * ScenarioRunner with drive as its driver. Each turn of drive's loop takes an input frame from
 * DemoPlayer, records it, runs the world for one frame and asks Tally for the count. The run and
 * its recording share one JSON head, and the recording ends by expecting the state hash reached
 * here.
 */
#include "app/sim/DemoRun.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <unistd.h>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "demo/DemoPlayer.h"
#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/gui/BarWidget.h"
#include "platform/base/TextFormat.h"
#include "platform/headless/ScenarioRunner.h"
#include "platform/headless/StateHash.h"
#include "platform/input/Input.h"

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {

// Game time, not wall-clock time: drive compares the limit with world.time().
constexpr double kDefaultMinutes = 10.0;
constexpr double kProgressEvery = 30.0;  // seconds of game time between progress lines
// At the head's frameTime of 1/60 this is a line every 2 seconds of game time.
constexpr long kTraceFrames = 120;       // frames between the verbose run's lines on what the demo does
constexpr const char* kObjectiveTags[] = {"Enemy", "MachineGun", "Enemy Tank", "Heli"};
constexpr const char* kUsage =
    "usage: thicket-sim --demo LEVEL [--seed N] [--record FILE] [--minutes M] [--assets DIR] [--verbose]\n"
    "  LEVEL is a scene file or the name of a scene under the assets folder's scenes/";

// An absent seed becomes 1 in runDemo, an empty assetsFolder falls back to findAssetsFolder(), and
// an empty recordFile means nothing is recorded.
struct DemoOptions {
    std::string level;
    std::optional<std::uint64_t> seed;
    std::string recordFile;
    std::string assetsFolder;
    double minutes = kDefaultMinutes;
    bool verbose = false;
};

// Reading starts at argv[2], so the first two entries are never looked at. Options and the level
// may come in any order. Success is judged by error being empty, so the caller must pass it in
// empty.
bool parse(int argc, char** argv, DemoOptions& o, std::string& error) {
    for (int i = 2; i < argc; ++i) {
        std::string arg = argv[i];
        // Advances i past the value, so the loop does not read it again as an option or a level.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = arg + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string v;
        if (arg == "--verbose") {
            o.verbose = true;
        } else if (arg == "--seed") {
            if (!value(v)) return false;
            char* end = nullptr;
            unsigned long long seed = std::strtoull(v.c_str(), &end, 10);
            // strtoull accepts a minus sign and wraps the number, so "-1" has to be turned away by
            // its first character. The test on end rejects trailing text, as in "12x".
            if (v.empty() || v[0] == '-' || *end != '\0') return error = "--seed expects a whole number from 0, got \"" + v + "\"", false;
            o.seed = seed;
        } else if (arg == "--minutes") {
            if (!value(v)) return false;
            char* end = nullptr;
            o.minutes = std::strtod(v.c_str(), &end);
            // Written as a negated comparison so that "nan", which strtod accepts, fails along
            // with "0" and "-5".
            if (v.empty() || *end != '\0' || !(o.minutes > 0.0)) return error = "--minutes expects a positive number, got \"" + v + "\"", false;
        } else if (arg == "--record") {
            if (!value(o.recordFile)) return false;
        } else if (arg == "--assets") {
            if (!value(o.assetsFolder)) return false;
        } else if (!arg.empty() && arg[0] == '-') {
            return error = "unknown option " + arg, false;
        } else if (o.level.empty()) {
            o.level = arg;
        } else {
            return error = "more than one level given", false;
        }
    }
    if (o.level.empty()) error = "no level given";
    return error.empty();
}

// A scene file as given, else the scene of that name among the assets' scenes.
std::optional<fs::path> findLevel(const std::string& level, const fs::path& assets) {
    std::error_code ignored;
    if (fs::is_regular_file(level, ignored)) return fs::absolute(level);
    // With the error code, a missing scenes folder gives an empty loop instead of an exception.
    // Directory order is unspecified, so scene names should be unique.
    for (const auto& entry : fs::directory_iterator(assets / "scenes", ignored)) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path());
        // With exceptions off, malformed JSON yields a discarded value, which is not an object,
        // and the search moves on to the next file.
        Json doc = Json::parse(in, nullptr, false);
        if (doc.is_object() && doc.value("scene", "") == level) return entry.path();
    }
    return std::nullopt;
}

// "assets/..." for a file of the assets folder, so that a recording works from any folder.
std::string scenarioPath(const fs::path& file, const fs::path& assets) {
    // Both paths are made canonical first, so that symlinks or ".." in either do not hide that the
    // file lies inside the folder.
    fs::path canonical = fs::weakly_canonical(file), root = fs::weakly_canonical(assets);
    auto rel = canonical.lexically_relative(root);
    // With assets at /a/assets, /a/assets/scenes/x.json becomes "assets/scenes/x.json", while
    // /a/b.json gives "../b.json" and so keeps its full path.
    if (!rel.empty() && *rel.begin() != "..") return "assets/" + rel.generic_string();
    return canonical.string();
}

// The head of the scenario that the demo runs and that its recording replays.
Json scenarioHead(const fs::path& level, const fs::path& assets, std::uint64_t seed) {
    Json head;
    head["scene"] = scenarioPath(level, assets);
    Json build = Json::array();
    std::ifstream list(assets / "build.json");
    // A missing or malformed build.json is not an error; it leaves buildScenes an empty array.
    Json scenes = Json::parse(list, nullptr, false);
    if (scenes.is_array())
        for (auto& s : scenes)
            if (s.is_string() && fs::weakly_canonical(assets / s.get<std::string>()) != fs::weakly_canonical(level))
                build.push_back("assets/" + s.get<std::string>());
    // The level's own entry was left out above, matched by canonical path so that a different
    // spelling is still recognised.
    head["buildScenes"] = build;
    head["frameTime"] = 1.0 / 60.0;
    head["physicsTime"] = 0.02;
    head["seed"] = seed;
    return head;
}

// Consecutive equal frames become one input step.
class Recorder {
public:
    // Only the last run is compared, which keeps the order: frames A A B A become A×2, B×1, A×1.
    void add(const InputFrame& f) {
        if (!runs_.empty() && same(runs_.back().frame, f)) ++runs_.back().count;
        else runs_.push_back({f, 1});
    }
    // Empty parts are omitted, so a run with no buttons and no axes becomes a step holding just
    // its "frames" count.
    Json steps() const {
        Json steps = Json::array();
        for (const Run& r : runs_) {
            Json step;
            Json input = Json::object();
            if (!r.frame.buttons.empty()) input["hold"] = Json(std::vector<std::string>(r.frame.buttons.begin(), r.frame.buttons.end()));
            if (!r.frame.axes.empty()) {
                Json axes = Json::object();
                for (auto& [name, value] : r.frame.axes) axes[name] = double(value);
                input["axes"] = axes;
            }
            if (!input.empty()) step["input"] = input;
            step["frames"] = r.count;
            steps.push_back(step);
        }
        return steps;
    }

private:
    struct Run {
        InputFrame frame;
        long count;
    };
    static bool same(const InputFrame& a, const InputFrame& b) {
        return a.buttons == b.buttons && a.keys == b.keys && a.axes == b.axes;
    }
    std::vector<Run> runs_;
};

// How many objectives the level lists (GameUI's "objectiveList"), when it says.
std::optional<int> listedObjectives() {
    SceneObject* ui = World::get().findByName("GameUI");
    if (!ui) return std::nullopt;
    for (const auto& c : ui->components())
        if (const FieldInfo* f = c->classInfo().field("objectiveList")) {
            // Kept in a local because v points into it. An empty list or a field of another type
            // does not end the search; the next component is tried.
            const Value value = f->get(c.get());
            if (auto* v = std::get_if<ValueList>(&value.data); v && !v->empty()) return int(v->size());
        }
    return std::nullopt;
}

// The score as the screen shows it: the level's objective markers light up as
// they are cleared; a scene without markers counts its objectives by tag.
class Tally {
public:
    // Must run once the level is loaded and before its first frame, since the tag count taken here
    // is the baseline for cleared().
    void start() {
        markers_ = World::get().findPath("GameUI/Objectives");
        if (markers_ && markers_->childCount() > 0) {
            // The level's own list may be shorter than the markers GameUI carries.
            total_ = listedObjectives().value_or(markers_->childCount());
            return;
        }
        // A marker object without children is dropped, because a non-null markers_ is what makes
        // cleared() count markers instead of tags.
        markers_ = nullptr;
        for (const char* tag : kObjectiveTags) startCount_ += World::get().countActive(tag, true);
        total_ = startCount_;
    }
    int total() const { return total_; }
    // With markers, the lit children are counted, which can exceed total() when the level's list
    // is shorter. With tags, 9 at the start and 7 left gives 2; if more are active than at the
    // start, the result stays at 0.
    int cleared() const {
        if (markers_) {
            int lit = 0;
            for (int i = 0; i < markers_->childCount(); ++i) lit += markers_->child(i)->activeSelf() ? 1 : 0;
            return lit;
        }
        int left = 0;
        for (const char* tag : kObjectiveTags) left += World::get().countActive(tag, true);
        return std::max(0, startCount_ - left);
    }

private:
    // Not owned; null means that objectives are counted by tag.
    SceneObject* markers_ = nullptr;
    int startCount_ = 0;
    int total_ = 0;
};

// The player's own hit points, when it has them.
std::optional<float> hitPoints(SceneObject* player) {
    // The player must not be null. A hitPoints field that does not hold a float is passed over.
    for (const auto& c : player->components())
        if (const FieldInfo* f = c->classInfo().field("hitPoints")) {
            const Value value = f->get(c.get());
            if (auto* v = std::get_if<float>(&value.data)) return *v;
        }
    return std::nullopt;
}

// The player's health as the screen shows it: the health bar's value, else
// the player's own hit points; 0 once either has run out.
std::optional<float> playerHealth() {
    World& world = World::get();
    SceneObject* player = world.findByTag("Player");
    if (!player) return std::nullopt;
    const std::optional<float> own = hitPoints(player);
    // Checked before the bar, so a bar that still shows some health cannot hide a death from
    // drive.
    if (own && *own <= 0.0f) return 0.0f;
    if (SceneObject* bar = world.findByName("HealthBar"))
        if (auto* widget = bar->get<BarWidget>()) return float(widget->value);
    return own;
}

std::string healthText() {
    auto h = playerHealth();
    return h ? formatGeneral(*h) : std::string("none");
}

// Runs the loop until one of the endings applies, then prints the result, writes the recording if
// asked and returns a ScenarioRunner code.
int drive(ScriptedInput& input, const DemoOptions& o, const Json& head, const fs::path& level) {
    World& world = World::get();
    // A copy from the start, compared after each frame to notice that the world has moved to
    // another scene.
    const std::string sceneName = world.sceneName();
    DemoPlayer demo;
    Recorder recorder;
    Tally tally;
    tally.start();
    const double limit = o.minutes * 60.0;
    double nextProgress = kProgressEvery;
    int shown = 0;
    std::string ending;
    std::cout << "demo: " << sceneName << ", " << tally.total() << " objectives, seed " << head["seed"] << std::endl;
    while (ending.empty()) {
        // The same frame is recorded and set as input before runFrame, so the recording holds
        // exactly one entry per frame run.
        InputFrame frame = demo.next();
        recorder.add(frame);
        input.set(frame);
        world.runFrame();
        const int cleared = tally.cleared();
        if (cleared != shown) {
            shown = cleared;
            std::cout << "objective cleared: " << cleared << "/" << tally.total() << " at "
                      << formatGeneral(float(world.time())) << " s, health " << healthText() << std::endl;
        }
        if (world.time() >= nextProgress) {
            // Stepping from the previous mark rather than the current time keeps the marks at 30,
            // 60, 90 without drift.
            nextProgress += kProgressEvery;
            std::cout << "progress: " << cleared << "/" << tally.total() << " objectives, "
                      << formatGeneral(float(world.time())) << " s, health " << healthText() << std::endl;
        }
        if (o.verbose && world.frameCount() % kTraceFrames == 0)
            if (SceneObject* player = world.findByTag("Player")) {
                const Vec3 p = player->position();
                std::cerr << "demo at " << formatGeneral(float(world.time())) << " s: (" << formatGeneral(p.x) << ", "
                          << formatGeneral(p.y) << ", " << formatGeneral(p.z) << "), " << demo.doing() << std::endl;
            }
        auto health = playerHealth();
        // The order decides ties: clearing the last objective counts even if the player dies in
        // that frame. Without the total() > 0 test, a level with no objectives would end as
        // cleared after one frame. A missing player gives no health value and so does not count as
        // dead.
        if (tally.total() > 0 && cleared >= tally.total()) ending = "level cleared";
        else if (world.sceneName() != sceneName) ending = "left the level for \"" + world.sceneName() + "\"";
        else if (health && *health <= 0.0f) ending = "gave up: the player is dead";
        else if (world.time() >= limit) ending = "gave up: out of time";
    }
    const int cleared = tally.cleared();
    const std::string hash = stateHashText(stateHash(world));
    std::cout << ending << " at " << formatGeneral(float(world.time())) << " s of game time, health " << healthText()
              << "\nstate hash " << hash << std::endl;
    if (!o.recordFile.empty()) {
        Json scenario = head;
        Json steps = recorder.steps();
        // The closing step carries no input or frames; it makes a replay compare its final state
        // with this run's hash.
        steps.push_back({{"expect", Json::array({{{"value", "engine::stateHash"}, {"equals", hash}}})}});
        scenario["steps"] = steps;
        std::ofstream out(o.recordFile);
        out << scenario.dump(1) << "\n";
        // A file that could not be opened also leaves the stream failed. The run then returns
        // kRefused without the summary line, even if the level was cleared.
        if (!out) {
            std::cerr << "thicket-sim: cannot write " << o.recordFile << std::endl;
            return ScenarioRunner::kRefused;
        }
        std::cout << "recorded " << world.frameCount() << " frames of " << level.filename().string() << " to "
                  << o.recordFile << std::endl;
    }
    // Lit markers can outnumber the listed objectives: 5 lit of 3 listed gives 0 here, not -2.
    const int failed = std::max(0, tally.total() - cleared);
    std::cout << cleared << " passed, " << failed << " failed" << std::endl;
    // A level with no objectives has none failed, yet it returns kFailed because nothing was
    // proved.
    return failed == 0 && tally.total() > 0 ? ScenarioRunner::kPassed : ScenarioRunner::kFailed;
}

}  // namespace

int runDemo(int argc, char** argv) {
    DemoOptions o;
    std::string error;
    if (!parse(argc, argv, o, error)) {
        std::cerr << "thicket-sim: " << error << "; " << kUsage << std::endl;
        return ScenarioRunner::kRefused;
    }
    const fs::path assets = o.assetsFolder.empty() ? fs::path(findAssetsFolder()) : fs::path(o.assetsFolder);
    auto level = findLevel(o.level, assets);
    if (!level) {
        std::cerr << "thicket-sim: no level \"" << o.level << "\": neither a file nor a scene under "
                  << (assets / "scenes").string() << std::endl;
        return ScenarioRunner::kRefused;
    }
    // Without --seed the seed is fixed at 1, so plain runs start alike.
    const Json head = scenarioHead(*level, assets, o.seed.value_or(1));

    // The runner reads the head as it would read the recording, so both start alike.
    std::error_code ignored;
    // The process id keeps runs going on at the same time from overwriting each other's head file.
    fs::path headFile = fs::temp_directory_path() / ("thicket-demo-" + std::to_string(::getpid()) + ".json");
    {
        // The enclosing block closes the stream, and so flushes the file, before the runner reads
        // it.
        std::ofstream out(headFile);
        Json runnable = head;
        // No steps are needed here, since the input comes from the driver set below.
        runnable["steps"] = Json::array();
        out << runnable.dump(1);
    }
    RunnerOptions options;
    options.scenarioPath = headFile.string();
    options.assetsFolder = assets.string();
    options.verbose = o.verbose;
    ScenarioRunner runner(std::move(options));
    // Captures by reference, which holds because o, head and level outlive the call to run().
    runner.setDriver([&](ScriptedInput& input) { return drive(input, o, head, *level); });
    const int code = runner.run();
    // Goes through the error code so that a failed delete neither throws nor changes the result.
    fs::remove(headFile, ignored);
    return code;
}
