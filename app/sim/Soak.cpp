/*
 * Runs a level or a scenario headless and prints a hash of the state it ends in. The soak command
 * plays a level without input for a span of game time, stops at the first transform that is not
 * finite, and samples resident memory to judge its growth. The hash command hands its arguments to
 * the scenario runner and adds the hash to the runner's result. runSoakCommand chooses between
 * them by argv[1]. Both hash the World as it stands, so this must happen before the World is
 * reset.
 */
#include "app/sim/Soak.h"

#include "platform/headless/StateHash.h"

#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Prefs.h"
#include "platform/base/Random.h"
#include "platform/core/Assets.h"
#include "platform/core/BuildList.h"
#include "platform/core/LoadError.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/engine/Engine.h"
#include "platform/headless/ScenarioRunner.h"
#include "platform/input/Input.h"

namespace fs = std::filesystem;

namespace {

constexpr int kPassed = 0;
constexpr int kProblem = 1;
constexpr int kRefused = 2;
// Game time per frame. A soak minute is 3600 frames, however long they take to compute.
constexpr double kFrameTime = 1.0 / 60.0;
// The first sample falls a tenth of the way through: in a ten-minute soak that is frame 3600, one
// minute in.
constexpr int kMemorySamples = 10;
// Growth between the first and the last sample that counts as a leak; the
// first sample is taken after the level's first minute, once caches are full.
constexpr long kLeakKilobytes = 64 * 1024;

const char* const kUsage =
    "usage: thicket-sim --soak LEVEL [--minutes N] [--seed S] [--assets DIR] | "
    "thicket-sim --hash SCENARIO [runner options]";

// The second number in statm is the resident size in pages; with 4096-byte pages each counts as 4
// kB. Returns -1 when the file cannot be read.
long residentKilobytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    if (!(statm >> pages >> resident)) return -1;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

bool finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool finite(Quat q) { return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w); }

std::string pathOf(const SceneObject& o) {
    std::string path = o.name();
    for (const SceneObject* p = o.parent(); p; p = p->parent()) path = p->name() + "/" + path;
    return path;
}

// The first object whose world transform holds a NaN or an infinity.
const SceneObject* brokenTransform() {
    for (const SceneObject* o : World::get().objectsInOrder())
        if (!finite(o->position()) || !finite(o->rotation()) || !finite(o->lossyScale())) return o;
    return nullptr;
}

// Sixteen digits and the terminator fill the buffer exactly. Leading zeros are kept, so hashes
// have one width and compare as text.
std::string hex(std::uint64_t v) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(v));
    return text;
}

struct SoakOptions {
    std::string level;
    double minutes = 1.0;
    std::uint64_t seed = Random::defaultSeed;
    std::string assets;
};

// Stops at the first error. An option without its value, or a second level name, ends up in the
// last branch as an unexpected argument.
bool parseSoak(int argc, const char* const* argv, SoakOptions& o, std::string& error) {
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        const bool hasValue = i + 1 < argc;
        char* end = nullptr;
        if (a == "--minutes" && hasValue) {
            o.minutes = std::strtod(argv[++i], &end);
            // A character left at end means trailing text, as in "5x". The range is written as a
            // negated test so that NaN fails it too; the upper limit is 1440 minutes, one day.
            if (*end || !(o.minutes > 0.0 && o.minutes <= 24.0 * 60.0)) error = "--minutes takes a number above 0";
        } else if (a == "--seed" && hasValue) {
            o.seed = std::strtoull(argv[++i], &end, 10);
            // An empty argument also leaves end at a terminator, so it needs the second test.
            if (*end || !*argv[i]) error = "--seed takes a whole number";
        } else if (a == "--assets" && hasValue) {
            o.assets = argv[++i];
        } else if (a.rfind("--", 0) != 0 && o.level.empty()) {
            o.level = a;
        } else {
            error = "unexpected argument " + a;
        }
        if (!error.empty()) return false;
    }
    if (o.level.empty()) error = "no level given";
    return error.empty();
}

// A scene file as given, else the level's name under the assets folder's scenes.
std::string levelFile(const std::string& level) {
    std::error_code ec;
    if (fs::is_regular_file(level, ec)) return level;
    // Existence is not tested here; a wrong name shows up when the loader throws, and soak() then
    // refuses the run.
    return (fs::path(assetsFolder()) / "scenes" / (level + ".scene.json")).string();
}

// Owns a new folder and deletes it with its contents on destruction. When it could not be made,
// path() is empty, which the user of the class has to test.
class TemporaryFolder {
public:
    TemporaryFolder() {
        std::string pattern = (fs::temp_directory_path() / "thicket-soak-XXXXXX").string();
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~TemporaryFolder() {
        std::error_code ignored;
        if (!path_.empty()) fs::remove_all(path_, ignored);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

int soak(const SoakOptions& o) {
    // Comes first because levelFile() looks for level names under the assets folder set here.
    setAssetsFolder(o.assets.empty() ? findAssetsFolder() : o.assets);
    const std::string file = levelFile(o.level);
    Engine engine;
    TemporaryFolder prefs;
    if (prefs.path().empty()) {
        std::cerr << "thicket-sim: soak: cannot make a preferences folder" << std::endl;
        return kRefused;
    }
    World& world = World::get();
    try {
        std::shared_ptr<const SceneDefinition> level = SceneLoader::loadFile(file);
        world.reset();
        // Seeding, preferences, input and frame time are set before startScene, so the level's
        // very first steps already run under them.
        Random::instance().seed(o.seed);
        Prefs::instance().open(prefs.path());
        // A scripted source that is given no steps, so the level plays without input.
        auto input = std::make_shared<ScriptedInput>();
        Input::instance().setSource(input);
        world.setFrameTime(kFrameTime);
        world.clearBuildScenes();
        const fs::path buildList = fs::path(assetsFolder()) / "build.json";
        // The build list is optional: without the file the level still runs, with no build scenes
        // registered.
        if (fs::is_regular_file(buildList))
            for (auto& scene : loadBuildList(buildList.string())) world.addBuildScene(scene);
        world.startScene(*level);
    } catch (const LoadError& e) {
        std::cerr << e.what() << std::endl;
        return kRefused;
    }

    const auto frames = static_cast<std::uint64_t>(o.minutes * 60.0 / kFrameTime);
    // The lower bound of 1 keeps the remainder below from dividing by zero in runs of fewer than
    // ten frames.
    const std::uint64_t sampleEvery = std::max<std::uint64_t>(1, frames / kMemorySamples);
    std::vector<long> samples;
    std::cout << "soak " << file << ": " << frames << " frames, seed " << o.seed << "\n";
    for (std::uint64_t frame = 1; frame <= frames; ++frame) {
        world.runFrame();
        // Testing after each frame means the frame number printed is the one in which the bad
        // value first showed.
        if (const SceneObject* broken = brokenTransform()) {
            std::cerr << file << ": frame " << frame << ": object \"" << pathOf(*broken)
                      << "\" has a transform that is not finite" << std::endl;
            return kProblem;
        }
        // The last frame is sampled even off the beat: 3605 frames give a sample every 360, the
        // tenth at 3600 and one more at 3605.
        if (frame % sampleEvery == 0 || frame == frames) {
            samples.push_back(residentKilobytes());
            std::cout << "  frame " << frame << " (" << int(double(frame) * kFrameTime) << " s): resident "
                      << samples.back() << " kB, " << world.objectsInOrder().size() << " objects\n";
        }
    }
    std::cout << "state hash: " << hex(worldStateHash()) << "\n";
    // Compares the two ends, so a peak in between does not count and the result can be negative.
    // Fewer than two samples count as no growth.
    const long growth = samples.size() > 1 ? samples.back() - samples.front() : 0;
    std::cout << "memory growth after the first sample: " << growth << " kB" << std::endl;
    world.reset();
    // Growth of exactly 65536 kB still passes.
    if (growth > kLeakKilobytes) {
        std::cerr << file << ": resident memory grew by " << growth << " kB during the soak" << std::endl;
        return kProblem;
    }
    return kPassed;
}

// The command word is dropped and argv[0] kept, so the runner's parser sees an ordinary command
// line. A request for help is answered with this command's usage and the refused code.
int hashRun(int argc, const char* const* argv) {
    // The runner's own arguments, without ours.
    std::vector<const char*> args{argv[0]};
    for (int i = 2; i < argc; ++i) args.push_back(argv[i]);
    RunnerOptions options;
    std::string error;
    if (!parseRunnerArguments(int(args.size()), args.data(), options, error) || options.help) {
        std::cerr << "thicket-sim: " << (error.empty() ? "--hash takes a scenario" : error) << "; " << kUsage << std::endl;
        return kRefused;
    }
    Engine engine;
    ScenarioRunner runner(std::move(options));
    const int code = runner.run();
    // A scenario that ran but failed still gets its hash printed; a refused one does not.
    if (code != ScenarioRunner::kRefused) std::cout << "state hash: " << hex(worldStateHash()) << std::endl;
    return code;
}

}  // namespace

// One state hash for the game: the demo's replay checks and scenarios read the same one.
std::uint64_t worldStateHash() { return stateHash(World::get()); }

bool isSoakCommand(int argc, const char* const* argv) {
    return argc > 1 && (std::string(argv[1]) == "--soak" || std::string(argv[1]) == "--hash");
}

// Reads argv[1] without a check, so isSoakCommand must have returned true first. Any word other
// than --hash is handled as a soak.
int runSoakCommand(int argc, const char* const* argv) {
    if (std::string(argv[1]) == "--hash") return hashRun(argc, argv);
    SoakOptions options;
    std::string error;
    if (!parseSoak(argc, argv, options, error)) {
        std::cerr << "thicket-sim: " << error << "; " << kUsage << std::endl;
        return kRefused;
    }
    return soak(options);
}
