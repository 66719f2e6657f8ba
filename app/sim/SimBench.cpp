// thicket-sim --bench LEVEL [--frames N] [--assets DIR] [--nav-cache DIR|none]:
// plays a level headless, with no input, and prints what a frame costs part by
// part (median and 99th percentile), the load time (navigation bake included,
// or its mesh read from the meshes shipped with the build or from the cache
// folder, as the game does; "none" reads neither) and the peak memory.
#include "app/sim/SimBench.h"

#include <sys/resource.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Log.h"
#include "platform/base/Prefs.h"
#include "platform/base/Random.h"
#include "platform/core/Assets.h"
#include "platform/core/BuildList.h"
#include "platform/core/LoadError.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/World.h"
#include "platform/engine/Engine.h"
#include "platform/navigation/NavAgent.h"
#include "platform/navigation/NavMesh.h"

namespace fs = std::filesystem;

namespace {

constexpr int kDefaultFrames = 600;
// A fixed seed gives repeated runs of a level the same random sequence, so their timings can be
// compared.
constexpr std::uint64_t kBenchSeed = 1;
constexpr const char* kUsage = "usage: thicket-sim --bench LEVEL [--frames N] [--assets DIR] [--nav-cache DIR|none]";

// An empty assets folder means assetsNear() has to find one; an empty navigation path means that
// place is not read.
struct BenchOptions {
    std::string level;  // a scene name of the build list, or a scene file
    int frames = kDefaultFrames;
    std::string assets;
    std::filesystem::path navCache = NavMesh::defaultCacheFolder();
    std::filesystem::path navShipped = NavMesh::defaultShippedFolder();
};

// Reads from argv[1], because wantsSimBench accepts --bench at any position. An option that comes
// last without its value fails the hasValue test and ends in the error branch.
bool parse(int argc, char** argv, BenchOptions& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--bench" && hasValue) {
            o.level = argv[++i];
        } else if (arg == "--frames" && hasValue) {
            const std::string_view v = argv[++i];
            // from_chars stops at the first character that is not a digit, so the end is compared
            // too: "60x" would otherwise pass as 60. Zero is refused because percentile() needs at
            // least one value.
            auto [end, fault] = std::from_chars(v.data(), v.data() + v.size(), o.frames);
            if (fault != std::errc() || end != v.data() + v.size() || o.frames < 1) {
                error = "--frames wants a whole number above 0, not \"" + std::string(v) + "\"";
                return false;
            }
        } else if (arg == "--assets" && hasValue) {
            o.assets = argv[++i];
        } else if (arg == "--nav-cache" && hasValue) {
            const std::string_view v = argv[++i];
            o.navCache = v == "none" ? std::filesystem::path() : std::filesystem::path(v);
            // "none" turns off both sources and so forces a real bake. A named folder replaces the
            // cache alone, and the shipped meshes can still be used.
            if (v == "none") o.navShipped.clear();
        } else {
            error = "unknown or incomplete option \"" + std::string(arg) + "\"";
            return false;
        }
    }
    if (o.level.empty()) error = "--bench wants a level";
    return !o.level.empty();
}

// Climbs from the executable's folder towards the root: for /a/build/sim it tries /a/build/assets,
// /a/assets, then /assets. If the link cannot be read the path is empty, the loop is skipped and
// the relative "assets" is returned.
std::string assetsNear(const std::string& given) {
    if (!given.empty()) return given;
    std::error_code ignored;
    for (fs::path dir = fs::read_symlink("/proc/self/exe", ignored).parent_path(); !dir.empty(); dir = dir.parent_path()) {
        if (fs::is_directory(dir / "assets", ignored)) return (dir / "assets").string();
        // The root is its own parent, so without this the climb would not end.
        if (dir == dir.parent_path()) break;
    }
    return "assets";
}

// The level's file: a file path as given, else the build-list scene of that name.
std::string levelFile(const std::string& level, const std::string& assets) {
    std::error_code ignored;
    if (fs::is_regular_file(level, ignored)) return level;
    // The name must match exactly. When none does, the LoadError thrown below is caught in
    // runSimBench and becomes exit code 2.
    for (auto& scene : loadBuildList((fs::path(assets) / "build.json").string()))
        if (scene->name() == level) return scene->file();
    throw LoadError(level, "", "no such scene file, nor a scene of that name in the build list");
}

// Takes a copy, so sorting leaves the caller's frame order alone. Picks the nearest rank without
// interpolating: with 600 values the median is at index 300 (299.5 + 0.5) and p99 at 593 (593.01 +
// 0.5, cut). The list must not be empty, or size() - 1 wraps around.
double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    const auto at = std::size_t(std::clamp(p * double(v.size() - 1) + 0.5, 0.0, double(v.size() - 1)));
    return v[at];
}

// One row of the table, with one value in seconds for each frame played; print() converts to
// milliseconds.
struct Part {
    const char* name;
    std::vector<double> seconds;
};

// loadSeconds already contains bakeSeconds, so the number in brackets is a share of the load, not
// an addition to it.
void print(const std::vector<Part>& parts, int frames, double loadSeconds, double bakeSeconds, const char* meshFrom) {
    std::printf("%-18s %10s %10s\n", "per frame (ms)", "median", "p99");
    for (const Part& p : parts)
        std::printf("%-18s %10.3f %10.3f\n", p.name, percentile(p.seconds, 0.5) * 1e3, percentile(p.seconds, 0.99) * 1e3);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("frames             %10d\n", frames);
    std::printf("load (ms)          %10.1f   (parse and build, then the navigation %s: %.1f)\n", loadSeconds * 1e3,
                meshFrom, bakeSeconds * 1e3);
    // Linux gives ru_maxrss in kilobytes. It is the peak of the whole process, loading included,
    // not of the measured frames.
    std::printf("peak memory (MB)   %10.1f\n", double(usage.ru_maxrss) / 1024.0);
}

}  // namespace

bool wantsSimBench(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::string_view(argv[i]) == "--bench") return true;
    return false;
}

int runSimBench(int argc, char** argv) {
    BenchOptions options;
    std::string error;
    if (!parse(argc, argv, options, error)) {
        std::cerr << "thicket-sim: " << error << "; " << kUsage << std::endl;
        return 2;
    }
    Engine engine;
    const std::string assets = assetsNear(options.assets);
    setAssetsFolder(assets);
    // mkdtemp writes the real name over the X's in place, so from here on the string holds the
    // folder that was made.
    std::string prefs = (fs::temp_directory_path() / "thicket-bench-XXXXXX").string();
    if (!mkdtemp(prefs.data())) {
        std::cerr << "thicket-sim: cannot make a temporary preferences folder" << std::endl;
        return 2;
    }
    // A guard object, so the folder goes on each return below, including the one after a
    // LoadError. Errors are dropped because a destructor must not throw.
    struct RemoveAtExit {
        std::string folder;
        ~RemoveAtExit() {
            std::error_code ignored;
            fs::remove_all(folder, ignored);
        }
    } removeAtExit{prefs};
    // A new, empty folder keeps saved preferences from influencing the run and leaves the user's
    // own untouched.
    Prefs::instance().open(prefs);
    Random::instance().seed(kBenchSeed);
    World& world = World::get();
    double loadSeconds = 0.0, bakeSeconds = 0.0;
    try {
        const std::string file = levelFile(options.level, assets);
        // The build list is registered before the clock starts, so reading it is not part of the
        // load time.
        for (auto& scene : loadBuildList((fs::path(assets) / "build.json").string())) world.addBuildScene(scene);
        const auto start = std::chrono::steady_clock::now();
        auto scene = SceneLoader::loadFile(file);
        world.startScene(*scene);
        const auto built = std::chrono::steady_clock::now();
        // Both folders are set before bake(), which decides there whether a stored mesh can be
        // used. A 0.4 s build and a 1.1 s bake print as a load of 1500 ms, of which 1100 is
        // navigation.
        NavMesh::instance().setCacheFolder(options.navCache);
        NavMesh::instance().setShippedFolder(options.navShipped);
        NavMesh::instance().bake();
        const auto baked = std::chrono::steady_clock::now();
        loadSeconds = std::chrono::duration<double>(baked - start).count();
        bakeSeconds = std::chrono::duration<double>(baked - built).count();
    } catch (const LoadError& e) {
        std::cerr << e.what() << std::endl;
        return 2;
    }

    // The order matters: the frame loop fills these rows by index, 0 to 4. Space is reserved up
    // front so the lists do not grow while frames are being measured.
    std::vector<Part> parts{{"whole frame", {}}, {"game components", {}}, {"physics", {}}, {"navigation", {}}, {"gui", {}}};
    for (Part& p : parts) p.seconds.reserve(std::size_t(options.frames));
    const EngineSubsystem* navigation = &NavMesh::instance();
    world.setProfiling(true);
    // The result is dropped on purpose: it clears agent time gathered before the first measured
    // frame.
    NavAgent::takeProfiledSeconds();
    for (int i = 0; i < options.frames; ++i) {
        world.runFrame();
        const FrameProfile& f = world.lastFrameProfile();
        const double agents = NavAgent::takeProfiledSeconds();
        double meshWork = 0.0;
        for (auto& [s, seconds] : f.subsystems)
            if (s == navigation) meshWork += seconds;
        parts[0].seconds.push_back(f.frame);
        // Agents run as components, so their time is taken out here and added to navigation below.
        // With 3.0 ms of components, 0.8 of it agents, and 0.2 of mesh work, the rows show 2.2 and
        // 1.0.
        parts[1].seconds.push_back(f.components - agents);
        parts[2].seconds.push_back(f.physics);
        parts[3].seconds.push_back(agents + meshWork);
        parts[4].seconds.push_back(f.gui);
    }
    world.setProfiling(false);
    std::printf("level \"%s\"\n", options.level.c_str());
    const NavMesh& mesh = NavMesh::instance();
    print(parts, options.frames, loadSeconds, bakeSeconds,
          mesh.lastBakeShipped() ? "mesh read from the shipped meshes" : mesh.lastBakeFromCache() ? "mesh read from the cache" : "bake");
    return 0;
}
