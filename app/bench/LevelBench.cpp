// What the first level costs per frame headless: the game's components, the
// physics and the enemies' sight and patrols, with every zombie, beast and
// sentry gun of JungleTerrain1 awake. Nothing is drawn.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "platform/core/Assets.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/World.h"

namespace fs = std::filesystem;

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kWarmUpFrames = 60;  // a second: first ticks, the waypoint graph, the first patrol legs
constexpr const char* kLevelFile = "scenes/jungle-terrain-1.scene.json";

// The assets folder beside the build, found from the benchmark's own place.
std::string findAssets() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    for (fs::path dir = exe.parent_path(); !ec && !dir.empty() && dir != dir.root_path(); dir = dir.parent_path())
        if (fs::is_regular_file(dir / "assets" / kLevelFile)) return (dir / "assets").string();
    return "assets";
}

void FrameOfTheFirstLevel(benchmark::State& state) {
    setAssetsFolder(findAssets());
    World& world = World::get();
    world.reset();
    world.setFrameTime(kFrame);
    const auto level = SceneLoader::loadFile((fs::path(assetsFolder()) / kLevelFile).string());
    world.startScene(*level);
    for (int i = 0; i < kWarmUpFrames; ++i) world.runFrame();
    for (auto _ : state) world.runFrame();
    world.reset();
}
// Ten seconds of play at 60 frames a second, from where the player lands.
BENCHMARK(FrameOfTheFirstLevel)->Iterations(600)->Unit(benchmark::kMicrosecond);

}  // namespace
