// thicket-sim --bake-navmesh DIR SCENE.json... [--assets DIR]: builds each
// scene as a level load does and bakes its navigation mesh into DIR, in the
// cache's own format and checks, under the hash of the surfaces it was baked
// from. The game reads DIR (the "navmesh" folder beside it) before its own
// cache folder, so the shipped levels load without a bake; a mesh that no
// longer matches its level is simply not found, and the game bakes as before.
#include "app/sim/NavBake.h"

#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Assets.h"
#include "platform/core/LoadError.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/World.h"
#include "platform/engine/Engine.h"
#include "platform/navigation/NavMesh.h"

namespace {

constexpr const char* kUsage = "usage: thicket-sim --bake-navmesh DIR SCENE.json... [--assets DIR]";
constexpr int kRefused = 2;

struct NavBakeOptions {
    std::string folder;
    std::vector<std::string> scenes;
    std::string assets = "assets";
};

bool parse(int argc, char** argv, NavBakeOptions& o, std::string& error) {
    for (int i = 2; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--assets" && i + 1 < argc) o.assets = argv[++i];
        else if (arg.starts_with("--")) error = "unknown or incomplete option \"" + std::string(arg) + "\"";
        else if (o.folder.empty()) o.folder = arg;
        else o.scenes.emplace_back(arg);
    }
    if (error.empty() && (o.folder.empty() || o.scenes.empty())) error = "--bake-navmesh wants a folder and scene files";
    return error.empty();
}

}  // namespace

bool isNavBakeCommand(int argc, char** argv) { return argc > 1 && std::string_view(argv[1]) == "--bake-navmesh"; }

int runNavBake(int argc, char** argv) {
    NavBakeOptions options;
    std::string error;
    if (!parse(argc, argv, options, error)) {
        std::cerr << "thicket-sim: " << error << "; " << kUsage << std::endl;
        return kRefused;
    }
    Engine engine;
    setAssetsFolder(options.assets);
    NavMesh& mesh = NavMesh::instance();
    for (const std::string& file : options.scenes) {
        try {
            auto scene = SceneLoader::loadFile(file);
            World::get().reset();
            World::get().startScene(*scene);
        } catch (const LoadError& e) {
            std::cerr << e.what() << std::endl;
            return kRefused;
        }
        mesh.setCacheFolder(options.folder);
        if (!mesh.bake()) {
            std::cerr << "thicket-sim: " << file << ": nothing to walk on" << std::endl;
            return kRefused;
        }
        std::cout << file << ": " << mesh.polygonCount() << " polygons, "
                  << (mesh.lastBakeFromCache() ? "already in " : "baked into ") << options.folder << "\n";
        World::get().reset();
    }
    return 0;
}
