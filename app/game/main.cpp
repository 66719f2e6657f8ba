// The game's front end. Until the windowed face lands it runs the game headless:
// it loads the build list from assets/build.json, starts a scene and plays frames.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "platform/core/App.h"
#include "platform/core/Assets.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/World.h"
#include "platform/services/Log.h"
#include "platform/services/Prefs.h"
#include "platform/services/Random.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kUsage =
    "usage: thicket [--scene NAME] [--prefs DIR] [--seed N] [--frames N] [--assets DIR] [--headless] [--help]\n";

struct Options {
    std::string scene;
    std::string prefs;
    std::string assets;
    std::uint64_t seed = 1;
    long frames = 600;
};

fs::path findAssets(const char* argv0) {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) exe = fs::absolute(argv0);
    for (fs::path dir = exe.parent_path(); !dir.empty() && dir != dir.root_path(); dir = dir.parent_path())
        if (fs::is_directory(dir / "assets")) return dir / "assets";
    return "assets";
}

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (a == "--help") {
            std::cout << kUsage;
            std::exit(0);
        } else if (a == "--headless") {
        } else if (a == "--scene" || a == "--prefs" || a == "--assets" || a == "--seed" || a == "--frames") {
            const char* v = next();
            if (!v) {
                std::cerr << "thicket: " << a << " needs a value\n" << kUsage;
                return false;
            }
            if (a == "--scene") o.scene = v;
            else if (a == "--prefs") o.prefs = v;
            else if (a == "--assets") o.assets = v;
            else if (a == "--seed") o.seed = std::strtoull(v, nullptr, 10);
            else o.frames = std::strtol(v, nullptr, 10);
        } else {
            std::cerr << "thicket: unknown option " << a << "\n" << kUsage;
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse(argc, argv, options)) return 2;
    Log::instance().setEcho(&std::cerr);
    setAssetsFolder((options.assets.empty() ? findAssets(argv[0]) : fs::path(options.assets)).string());
    Random::instance().seed(options.seed);
    Prefs::instance().open(options.prefs.empty() ? Prefs::defaultFolder() : fs::path(options.prefs));

    fs::path buildList = fs::path(assetsFolder()) / "build.json";
    std::ifstream in(buildList);
    std::string scenes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in && scenes.empty()) {
        std::cerr << "thicket: " << buildList.string() << ": cannot read the build list\n";
        return 2;
    }
    try {
        std::string line;
        std::istringstream list(scenes);
        // One scene file per line, relative to the assets folder, in build order.
        while (std::getline(list, line))
            if (!line.empty() && line[0] != '#')
                World::get().addBuildScene(SceneLoader::loadFile((fs::path(assetsFolder()) / line).string()));
    } catch (const LoadError& e) {
        std::cerr << e.what() << "\n";
        return 2;
    }
    const SceneDefinition* start =
        options.scene.empty() ? World::get().buildScene(0) : World::get().buildScene(options.scene);
    if (!start) {
        std::cerr << "thicket: no scene \"" << options.scene << "\" in the build list\n";
        return 2;
    }
    World::get().startScene(*start);
    for (long frame = 0; frame < options.frames && !App::quitRequested(); ++frame) World::get().runFrame();
    Prefs::instance().save();
    return 0;
}
