#pragma once
// The headless scenario runner behind `thicket-sim`: reads and checks a
// scenario, sets the engine up as it asks, plays its steps and reports.
// Exit codes: 0 every expectation passed, 1 one failed, 2 the scenario or a
// scene could not be used (one line "FILE: PLACE: FAULT" on standard error).
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

struct Scenario;
class ScriptedInput;

struct RunnerOptions {
    std::string scenarioPath;
    std::optional<std::uint64_t> seed;  // overrides the scenario's
    bool verbose = false;               // echo the engine log to standard error
    std::string assetsFolder;           // empty: found from the executable's location
    std::string prefsFolder;            // empty: a fresh temporary folder, removed at exit
    bool help = false;                  // --help: print the usage and stop
};

// False with the fault when the command line cannot be used.
bool parseRunnerArguments(int argc, const char* const* argv, RunnerOptions& options, std::string& error);
const char* runnerUsage();
const char* runnerHelp();
// The assets folder beside or above the executable, else above the working folder.
std::string findAssetsFolder();

class ScenarioRunner {
public:
    static constexpr int kPassed = 0;
    static constexpr int kFailed = 1;
    static constexpr int kRefused = 2;

    explicit ScenarioRunner(RunnerOptions options);
    ~ScenarioRunner();
    ScenarioRunner(const ScenarioRunner&) = delete;
    ScenarioRunner& operator=(const ScenarioRunner&) = delete;

    int run();
    // Plays frames itself in place of the scenario's steps (the self-playing
    // demo): it sets the scripted source before each frame and returns the
    // exit code. The world is set up exactly as for the steps.
    using FrameDriver = std::function<int(ScriptedInput& input)>;
    void setDriver(FrameDriver driver) { driver_ = std::move(driver); }

private:
    void prepareStore();
    void openStore();
    void startWorld();
    void restart();

    RunnerOptions options_;
    std::unique_ptr<Scenario> scenario_;
    std::filesystem::path prefsFolder_;
    bool ownsPrefsFolder_ = false;
    std::shared_ptr<ScriptedInput> input_;
    FrameDriver driver_;
};
