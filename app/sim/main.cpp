// thicket-sim: plays a scenario file headless and checks its expectations.
#include <iostream>
#include <string>

#include "app/sim/DemoRun.h"
#include "app/sim/NavBake.h"
#include "app/sim/SceneCheck.h"
#include "app/sim/SimBench.h"
#include "app/sim/Soak.h"
#include "platform/engine/Engine.h"
#include "platform/headless/ScenarioRunner.h"

// Picks one mode from the command line and returns that mode's result as the exit code. The modes
// are tried in order and the first match wins; whatever no earlier test claims goes to
// parseRunnerArguments, so a new command has to be tested before it.
int main(int argc, char** argv) {
    if (isSoakCommand(argc, argv)) return runSoakCommand(argc, argv);
    if (isNavBakeCommand(argc, argv)) return runNavBake(argc, argv);
    // The argc test comes first: with no arguments argv[1] is null, and a std::string must not be
    // built from null.
    if (argc > 1 && std::string(argv[1]) == "--demo") {
        Engine engine;
        return runDemo(argc, argv);
    }
    if (argc > 1 && std::string(argv[1]) == "--check") {
        SceneCheckOptions check;
        std::string error;
        if (!parseSceneCheckArguments(argc, argv, check, error)) {
            std::cerr << "thicket-sim: " << error << "; " << runnerUsage() << std::endl;
            return ScenarioRunner::kRefused;
        }
        // Built only once the arguments are accepted, so a refused command line returns without
        // starting an engine.
        Engine engine;
        return runSceneCheck(check, std::cout);
    }
    if (wantsSimBench(argc, argv)) return runSimBench(argc, argv);
    RunnerOptions options;
    std::string error;
    if (!parseRunnerArguments(argc, argv, options, error)) {
        std::cerr << "thicket-sim: " << error << "; " << runnerUsage() << std::endl;
        return ScenarioRunner::kRefused;
    }
    if (options.help) {
        std::cout << runnerUsage() << "\n" << runnerHelp();
        return ScenarioRunner::kPassed;
    }
    // Declared before the runner, a temporary that is destroyed first, so the engine outlives it.
    Engine engine;
    return ScenarioRunner(std::move(options)).run();
}
