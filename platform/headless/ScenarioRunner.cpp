/*
 * Plays one scenario without a window and turns the outcome into an exit code. The command line is
 * parsed into options first; a run then reads the scenario, prepares the preferences store, starts
 * the world and hands over to a driver or to the step player. The runner keeps the checked
 * scenario, the store folder and the scripted input for its whole life, because a restart rebuilds
 * the world from them. Engine state is reached through process-wide instances, so the order of the
 * set-up calls matters.
 */
#include "platform/headless/ScenarioRunner.h"
#include "platform/base/JsonTextCheck.h"

#include <cstdlib>
#include <stdexcept>
#include <iostream>
#include <string_view>
#include <system_error>

#include "platform/core/App.h"
#include "platform/core/Assets.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/World.h"
#include "platform/headless/AddressAccess.h"
#include "platform/headless/RunReport.h"
#include "platform/headless/ScenarioReader.h"
#include "platform/headless/ScriptConverter.h"
#include "platform/headless/StepPlayer.h"
#include "platform/input/Input.h"
#include "platform/services/AdRecord.h"
#include "platform/base/Log.h"
#include "platform/base/Prefs.h"
#include "platform/base/Random.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kAssetsFolderName = "assets";
constexpr const char* kStoreFileName = "prefs.json";  // the file Prefs keeps in its folder

// The first ancestor of `start` (itself included) that holds an assets folder.
std::optional<fs::path> assetsAbove(fs::path start) {
    // With an error code, is_directory answers false for a folder it cannot read, so the search
    // goes on upwards instead of throwing.
    std::error_code ignored;
    for (fs::path dir = start; !dir.empty(); dir = dir.parent_path()) {
        if (fs::is_directory(dir / kAssetsFolderName, ignored)) return dir / kAssetsFolderName;
        // The parent of "/" is "/" itself, so without this stop the loop would not end. From
        // "/a/b" it tries "/a/b", "/a" and "/".
        if (dir == dir.parent_path()) break;
    }
    return std::nullopt;
}


// mkdtemp creates the folder and overwrites the six X's in place, so `pattern` holds the real path
// only after the call.
fs::path makeTemporaryFolder() {
    std::string pattern = (fs::temp_directory_path() / "thicket-sim-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary preferences folder");
    return pattern;
}

// Reads the value in either spelling. For "--seed=5" the option is 6 characters long, so the value
// starts at index 7; for "--seed 5" the value is the next argument, and `i` moves onto it so that
// the caller's loop does not read it again.
bool takeValue(int argc, const char* const* argv, int& i, std::string_view option, std::string& value,
               std::string& error) {
    std::string_view arg = argv[i];
    if (arg.size() > option.size() && arg.substr(0, option.size()) == option && arg[option.size()] == '=') {
        value = std::string(arg.substr(option.size() + 1));
        return true;
    }
    if (i + 1 >= argc) {
        error = std::string(option) + " needs a value";
        return false;
    }
    value = argv[++i];
    return true;
}

// "--name" alone, or "--name=VALUE".
bool isOption(std::string_view arg, std::string_view option) {
    // The character after the name must be "=", so "--seeds" is not mistaken for "--seed".
    if (arg == option) return true;
    return arg.size() > option.size() && arg.substr(0, option.size()) == option && arg[option.size()] == '=';
}

}  // namespace

std::string findAssetsFolder() {
    std::error_code error;
    // On Linux this link names the running binary. Where it cannot be read, the search starts from
    // the working folder, and the plain relative name is the last resort.
    fs::path exe = fs::read_symlink("/proc/self/exe", error);
    if (!error)
        if (auto found = assetsAbove(exe.parent_path())) return found->string();
    if (auto found = assetsAbove(fs::current_path(error))) return found->string();
    return kAssetsFolderName;
}

const char* runnerUsage() { return "usage: thicket-sim SCENARIO.json [--seed N] [--verbose] [--assets DIR] [--prefs DIR] [--help]\n"
           "       thicket-sim --check SCENE.json... [--assets DIR]"; }

const char* runnerHelp() {
    return "  --seed N        the random generator's seed, over the scenario's\n"
           "  --verbose       write each step as it plays, and the engine log, to standard error\n"
           "  --assets DIR    the assets folder (default: found beside the executable)\n"
           "  --prefs DIR     the preferences store (default: a fresh temporary folder)\n"
           "  --help          this text\n"
           "  --check SCENE.json...  check scene files without playing them: one line a problem, exit 1 if any\n"
           "  --check         check scene files instead: one line for each problem, exit 1 when there is one\n"
           "Exit codes: 0 all passed, 1 an expectation failed, 2 the scenario could not be used.\n";
}

// Success is judged by `error` being empty at the end, so the caller must pass it in empty. --help
// returns at once, which is why it needs no scenario.
bool parseRunnerArguments(int argc, const char* const* argv, RunnerOptions& options, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        std::string value;
        if (arg == "--verbose") {
            options.verbose = true;
        } else if (arg == "--help") {
            options.help = true;
            return true;
        } else if (isOption(arg, "--seed")) {
            if (!takeValue(argc, argv, i, "--seed", value, error)) return false;
            char* end = nullptr;
            unsigned long long seed = std::strtoull(value.c_str(), &end, 10);
            // strtoull accepts a minus sign and wraps the number round, so the sign is refused
            // here. An empty value also leaves `end` on the terminator and needs its own test;
            // "12x" fails because parsing stops at the x.
            if (value.empty() || value[0] == '-' || *end != '\0') {
                error = "--seed expects a whole number from 0, got \"" + value + "\"";
                return false;
            }
            options.seed = seed;
        } else if (isOption(arg, "--assets")) {
            if (!takeValue(argc, argv, i, "--assets", options.assetsFolder, error)) return false;
        } else if (isOption(arg, "--prefs")) {
            if (!takeValue(argc, argv, i, "--prefs", options.prefsFolder, error)) return false;
        } else if (arg.size() > 1 && arg[0] == '-') {
            // A lone "-" does not get here: it is one character long and counts as a scenario
            // path.
            error = "unknown option " + std::string(arg);
            return false;
        } else if (options.scenarioPath.empty()) {
            options.scenarioPath = std::string(arg);
        } else {
            error = "more than one scenario given";
            return false;
        }
    }
    if (options.scenarioPath.empty()) error = "no scenario given";
    return error.empty();
}

ScenarioRunner::ScenarioRunner(RunnerOptions options) : options_(std::move(options)) {}

// Removes only a folder this run made; one given with --prefs stays. The error code keeps a failed
// removal from throwing out of the destructor.
ScenarioRunner::~ScenarioRunner() {
    if (!ownsPrefsFolder_) return;
    std::error_code ignored;
    fs::remove_all(prefsFolder_, ignored);
}

int ScenarioRunner::run() {
    if (options_.verbose) Log::instance().setEcho(&std::cerr);
    // Has to come before readScenario, which resolves paths starting with "assets/" against this
    // folder.
    setAssetsFolder(options_.assetsFolder.empty() ? findAssetsFolder() : options_.assetsFolder);
    try {
        scenario_ = std::make_unique<Scenario>(readScenario(options_.scenarioPath));
        // Written into the set-up itself, so that the first start and each restart seed from the
        // same number.
        if (options_.seed) scenario_->setup.seed = *options_.seed;
        prepareStore();
        startWorld();
    } catch (const LoadError& e) {
        std::cerr << e.what() << std::endl;
        return kRefused;
    } catch (const std::exception& e) {
        // These exceptions carry no place of their own, so the scenario's path and the root "/"
        // are put in front to keep the one-line form.
        std::cerr << options_.scenarioPath << ": /: " << e.what() << std::endl;
        return kRefused;
    }

    // A driver replaces the steps and the report; its return value becomes the exit code
    // unchanged.
    if (driver_) return driver_(*input_);
    ScriptConverter converter(scenario_->setup.reachableScenes());
    AddressAccess access(converter);
    RunReport report(std::cout);
    // The player can call back into restart(). startWorld keeps the same input object, so the one
    // handed over here still feeds the engine afterwards.
    StepPlayer player(access, converter, report, input_, [this] { restart(); });
    if (options_.verbose) player.traceTo(&std::cerr);
    player.play(scenario_->steps);
    report.close();
    return report.failed() ? kFailed : kPassed;
}

// A fresh store folder of the run's own, or the one given, holding a copy of
// `prefsFile` when the scenario names one.
void ScenarioRunner::prepareStore() {
    const ScenarioSetup& s = scenario_->setup;
    if (options_.prefsFolder.empty()) {
        prefsFolder_ = makeTemporaryFolder();
        ownsPrefsFolder_ = true;
    } else {
        prefsFolder_ = options_.prefsFolder;
        std::error_code error;
        // A folder that already exists is no error here, so an earlier store can be used again.
        fs::create_directories(prefsFolder_, error);
        if (error) throw LoadError(options_.prefsFolder, "", "cannot make the preferences folder: " + error.message());
    }
    if (!s.prefsFile.empty()) {
        std::error_code error;
        // The copy is made before Prefs opens the folder. Overwriting is needed because a folder
        // given by the user may already hold a store file, and the copy would otherwise fail.
        fs::copy_file(s.prefsFile, prefsFolder_ / kStoreFileName, fs::copy_options::overwrite_existing, error);
        if (error) throw LoadError(s.file, "/prefsFile", "cannot copy " + s.prefsFile + ": " + error.message());
    }
    Random::instance().seed(s.seed);
    Prefs::instance().open(prefsFolder_);
    // Set after the store is open, so a key that is also in the copied file takes the scenario's
    // value.
    for (auto& [key, value] : s.prefs) {
        switch (value.kind) {
            case ScriptValue::Kind::Text: Prefs::instance().setString(key, value.text); break;
            case ScriptValue::Kind::Whole: Prefs::instance().setInt(key, int(value.whole)); break;
            default: Prefs::instance().setFloat(key, narrowToFloat(value.number)); break;
        }
    }
}

// The engine set-up that a restart applies again: everything but the store and the records.
void ScenarioRunner::startWorld() {
    const ScenarioSetup& s = scenario_->setup;
    App::setScreenSize(s.screenWidth, s.screenHeight);
    App::setCursorLocked(s.cursorLocked);
    AdRecord& ads = AdRecord::instance();
    ads.interstitialReady = s.interstitialReady;
    ads.rewardedReady = s.rewardedReady;
    ads.debug = s.adsDebug;
    World& world = World::get();
    world.setFrameTime(s.frameTime);
    world.setPhysicsStep(s.physicsTime);
    world.setBackgroundLoadFrames(s.loadFrames);
    // Created once and then reused, but reset to an empty frame so that input held before a
    // restart does not carry over.
    input_ = input_ ? input_ : std::make_shared<ScriptedInput>();
    input_->set(InputFrame{});
    Input::instance().setSource(input_);
    // A restart comes through here again; without clearing, each build scene would be added a
    // second time.
    world.clearBuildScenes();
    for (auto& scene : s.reachableScenes()) world.addBuildScene(scene);
    world.startScene(*s.startScene);
}

// Imitates quitting and launching again: preferences are saved, the world is dropped, and the
// store is reopened from the same folder. prepareStore is not repeated, so values saved during
// play survive and the scenario's own are not applied over them. Reseeding makes the random
// sequence start over.
void ScenarioRunner::restart() {
    Prefs::instance().save();
    World::get().reset();
    Prefs::instance().open(prefsFolder_);
    Random::instance().seed(scenario_->setup.seed);
    startWorld();
}
