// The game's front end. It opens the window and plays the game; `--headless`
// runs the same frames without a window, as it always has: it loads the build
// list from assets/build.json, starts a scene and plays frames.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "demo/DemoPlayer.h"
#include "platform/core/App.h"
#include "platform/core/Assets.h"
#include "platform/core/BuildList.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/World.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/navigation/NavAgent.h"
#include "platform/navigation/NavMesh.h"
#include "platform/gui/GuiCanvas.h"
#include "platform/headless/ScenarioRunner.h"
#include "platform/base/Log.h"
#include "platform/base/Prefs.h"
#include "platform/base/Random.h"
#include "platform/navigation/NavMesh.h"
#include "platform/windowed/FrameOverlay.h"
#include "platform/windowed/GuiRecordFile.h"
#include "platform/windowed/Settings.h"
#include "platform/windowed/WindowedFace.h"

namespace fs = std::filesystem;

namespace {

// Turns the command line into one of four runs: a scenario or plain frames, each with or without a
// window. parse fills Options and refuses combinations that clash before anything is started. The
// plain runs go through startGame, which sets up the engine's shared instances in order and starts
// the first scene, and then loop over World's runFrame. Scenario runs hand the options to
// ScenarioRunner instead. With a window, a screenshot or benchmark replaces real time by fixed
// steps, and a benchmark also gathers figures for each frame and prints them at the end.
#define DEFAULT_PREFS_TEXT "$XDG_DATA_HOME/thicket, or ~/.local/share/thicket"
// The folder text is a macro because string literals are joined only when they stand next to each
// other in the source; a constant could not be spliced in.
constexpr const char* kUsage =
    "usage: thicket [--scene NAME] [--windowed | --fullscreen] [--size WxH] [--prefs DIR] [--seed N]\n"
    "               [--assets DIR] [--frames N] [--screenshot FILE] [--gui-record FILE]\n"
    "               [--benchmark-frames N] [--frame-times] [--ads none|house] [--scenario FILE]\n"
    "               [--touch] [--shots DIR] [--demo] [--headless] [--help]\n"
    "  --scene NAME           start in this scene of the build list (default: build index 0)\n"
    "  --windowed             play in a window (the default); --fullscreen fills the screen\n"
    "  --size WxH             the window's size in pixels (default 1920x1080, or the desktop if smaller)\n"
    "  --prefs DIR            the preferences store and settings.json live here\n"
    "  --seed N               the random generator's seed (default 1)\n"
    "  --frames N             stop after N frames (headless: default 600)\n"
    "  --screenshot FILE      save frame N (see --frames, default 30) as a PNG and exit\n"
    "  --gui-record FILE      with --screenshot: what the GUI drew in that frame, as JSON\n"
    "  --benchmark-frames N   time N frames after a warm-up and print the frame broken down\n"
    "  --frame-times          start with the frame-time overlay up (F3 switches it)\n"
    "  --ads none|house       the advertising provider, instead of the settings file's\n"
    "  --scenario FILE        play a scenario file and report as thicket-sim does; in the window,\n"
    "                         --screenshot saves the frame after the last step\n"
    "  --touch                the on-screen touch controls, worked with the mouse\n"
    "  --shots DIR            F12 saves shot-N.png and shot-N.json (what the GUI drew, the scene,\n"
    "                         the pointer, the camera and the input) into DIR\n"
    "  --demo                 the self-playing demo plays, level after level, from the first level\n"
    "                         (or from --scene NAME)\n"
    "  --headless             no window, sound or devices: the scenario runner's frame loop\n"
    "Settings and progress live in the preferences folder (--prefs, default " DEFAULT_PREFS_TEXT ").\n"
    "Without a display the game cannot open a window and exits 3, unless --headless is given\n"
    "or SDL_VIDEODRIVER=offscreen asks for drawing without one.\n";

// Exit codes: 2 for a bad command line or a build list or scene that cannot be started, 3 when the
// window does not open.
constexpr int kBadInput = 2;
constexpr int kNoWindow = 3;
constexpr long kHeadlessFrames = 600;
constexpr int kScreenshotFrames = 30;
constexpr int kBenchmarkWarmUp = 30;
constexpr double kFixedFrame = 1.0 / 60.0;
constexpr int kDefaultFrameCap = 60;
constexpr int kLoadingHeldFrames = 45;  // three quarters of a second at 60 frames a second
constexpr double kLongestFrame = 0.1;  // a stalled frame must not launch the game forward

// seed and frames are optional so that a run can tell "not given" from a number: without --frames,
// headless play stops after 600 frames, a screenshot is taken at 30, and play in the window goes
// on until closed.
struct Options {
    std::string scene;
    std::string prefs;
    std::string assets;
    std::optional<std::uint64_t> seed;
    std::optional<long> frames;
    bool headless = false;
    bool fullscreen = false;
    bool frameTimes = false;
    bool touch = false;
    bool demo = false;  // the self-playing demo holds the controls
    std::vector<std::string> given;  // the options as written, to check how they combine
    int width = 1920, height = 1080;  // the GUI's design size; the window shrinks to the desktop
    std::string scenario;
    std::string screenshot;
    std::string guiRecord;
    std::string shots;
    std::string ads;  // overrides the settings file's advertising provider
    long benchmarkFrames = 0;
};

// Walks up from the executable's folder to the first one that holds an assets folder. For
// /opt/game/build/bin/thicket it tries bin, build, game and then opt; the root itself is not
// tried. If none has it, the result is relative to the working directory.
fs::path findAssets(const char* argv0) {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) exe = fs::absolute(argv0);
    for (fs::path dir = exe.parent_path(); !dir.empty() && dir != dir.root_path(); dir = dir.parent_path())
        if (fs::is_directory(dir / "assets")) return dir / "assets";
    return "assets";
}

bool parseSize(const std::string& text, int& w, int& h) {
    const auto x = text.find('x');
    if (x == std::string::npos) return false;
    char* end = nullptr;
    const long width = std::strtol(text.c_str(), &end, 10);
    // The first number must end exactly at the x, so "12a0x720" is refused. "x720" gets past this
    // test with a width of 0 and is refused below.
    if (end != text.c_str() + x) return false;
    const long height = std::strtol(text.c_str() + x + 1, &end, 10);
    if (*end != '\0' || width <= 0 || height <= 0 || width > 16384 || height > 16384) return false;
    // Written only once both numbers are accepted, so a refused size leaves the caller's values
    // alone.
    w = int(width);
    h = int(height);
    return true;
}

bool parseCount(const std::string& text, long& out) {
    char* end = nullptr;
    const long n = std::strtol(text.c_str(), &end, 10);
    // strtol reads an empty text as 0 and stops at its end, so that case needs its own test. 0
    // itself is accepted.
    if (text.empty() || *end != '\0' || n < 0) return false;
    out = n;
    return true;
}

// Returns false so that a caller can report and give up in one statement.
bool refuse(const std::string& what) {
    std::cerr << "thicket: " << what << "\n" << kUsage;
    return false;
}

// Looks through option names only: parse steps over an option's value, so a scene called "--touch"
// would not count as the option.
bool given(const Options& o, const char* option) {
    return std::find(o.given.begin(), o.given.end(), option) != o.given.end();
}

// Every combination either works or is refused here, with one line.
bool combines(const Options& o) {
    // Asks what was written rather than what the fields hold, so "--size 1920x1080" is refused
    // here too although it equals the default.
    if (o.headless)
        for (const char* windowOnly : {"--windowed", "--fullscreen", "--size", "--screenshot", "--gui-record",
                                       "--benchmark-frames", "--frame-times", "--touch", "--shots", "--ads", "--demo"})
            if (given(o, windowOnly)) return refuse(std::string(windowOnly) + " needs the window; it does not go with --headless");
    if (!o.scenario.empty()) {
        for (const char* own : {"--scene", "--frames", "--benchmark-frames", "--touch", "--ads", "--frame-times", "--demo"})
            if (given(o, own)) return refuse(std::string(own) + " does not go with --scenario: the scenario sets it");
    }
    if (!o.guiRecord.empty() && o.screenshot.empty()) return refuse("--gui-record goes with --screenshot");
    if (!o.screenshot.empty() && o.benchmarkFrames > 0) return refuse("--screenshot does not go with --benchmark-frames");
    // Each of the two overwrites the same field, so without this test the later one would quietly
    // win.
    if (given(o, "--windowed") && given(o, "--fullscreen")) return refuse("--windowed and --fullscreen exclude each other");
    return true;
}

// Returns false once a message has been printed. --help exits on the spot, so options after it are
// not looked at, while a fault before it is still reported.
bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        o.given.push_back(a);
        // Moves i on to the value, so the loop does not take it for an option. At the end of the
        // command line it gives null.
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (a == "--help") {
            std::cout << kUsage;
            std::exit(0);
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--windowed") {
            o.fullscreen = false;
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--frame-times") {
            o.frameTimes = true;
        } else if (a == "--touch") {
            o.touch = true;
        } else if (a == "--demo") {
            o.demo = true;
        } else if (a == "--scene" || a == "--prefs" || a == "--assets" || a == "--seed" || a == "--frames" ||
                   a == "--size" || a == "--scenario" || a == "--screenshot" || a == "--gui-record" ||
                   a == "--benchmark-frames" || a == "--ads" || a == "--shots") {
            const char* v = next();
            if (!v) return refuse(a + " needs a value");
            const std::string value = v;
            long n = 0;
            if (a == "--scene") o.scene = value;
            else if (a == "--prefs") o.prefs = value;
            else if (a == "--assets") o.assets = value;
            else if (a == "--scenario") o.scenario = value;
            else if (a == "--screenshot") o.screenshot = value;
            else if (a == "--gui-record") o.guiRecord = value;
            else if (a == "--shots") o.shots = value;
            else if (a == "--ads") {
                if (value != "none" && value != "house") return refuse("--ads expects none or house, got " + value);
                o.ads = value;
            }
            else if (a == "--seed") {
                char* end = nullptr;
                const unsigned long long seed = std::strtoull(v, &end, 10);
                // strtoull accepts a minus sign and wraps the number round, so "-1" would become
                // the largest seed; the sign is refused by hand.
                if (value.empty() || value[0] == '-' || *end != '\0')
                    return refuse("--seed expects a whole number from 0, got " + value);
                o.seed = seed;
            }
            else if (a == "--size") {
                if (!parseSize(value, o.width, o.height)) return refuse("--size expects WIDTHxHEIGHT, got " + value);
            } else if (!parseCount(value, n)) {
                return refuse(a + " expects a whole number of frames, got " + value);
            } else if (a == "--frames") {
                o.frames = n;
            } else {
                // Of the options that take a value, only this one is left at this point, and
                // parseCount has already read its number. A count of 0 is the same as not asking
                // for a benchmark.
                o.benchmarkFrames = n;
            }
        } else {
            return refuse("unknown option " + a);
        }
    }
    // Combinations are checked after the whole line is read, so the order of the options makes no
    // difference.
    return combines(o);
}

fs::path prefsFolder(const Options& o) { return o.prefs.empty() ? Prefs::defaultFolder() : fs::path(o.prefs); }

// The build list, assets/build.json: a JSON list of scene files in build order.
bool readBuildList() {
    try {
        // Each scene is read when it is first played: a start reads one level, not all of them.
        for (BuildListEntry& entry : listBuildScenes((fs::path(assetsFolder()) / "build.json").string())) {
            // An entry holds either a scene already read or just its file, name and index; the
            // second kind is registered for loading later. The parts are moved out, so the entry
            // must not be used afterwards.
            if (entry.scene) World::get().addBuildScene(std::move(entry.scene));
            else World::get().addBuildScene(std::move(entry.file), std::move(entry.name), entry.buildIndex);
        }
    } catch (const LoadError& e) {
        std::cerr << e.what() << "\n";
        return false;
    }
    return true;
}

constexpr const char* kFirstLevel = "JungleTerrain1";

// A scene named with --scene comes first. Without one, the demo begins at kFirstLevel if the build
// list has it, and other runs, or a list without that level, begin at build index 0. Needs
// readBuildList to have filled the list.
bool startScene(const Options& o) {
    std::string scene = o.scene;
    if (scene.empty() && o.demo && World::get().buildScene(kFirstLevel)) scene = kFirstLevel;
    const SceneDefinition* start = scene.empty() ? World::get().buildScene(0) : World::get().buildScene(scene);
    if (!start) {
        std::cerr << "thicket: no scene \"" << o.scene << "\" in the build list\n";
        return false;
    }
    World::get().startScene(*start);
    return true;
}

// The engine as both faces start it: log, assets, seed, preferences, build list, first scene.
bool startGame(const Options& o, const char* argv0) {
    // Set first, so that messages from the steps below are echoed to the error stream.
    Log::instance().setEcho(&std::cerr);
    // Has to come before readBuildList, which looks for build.json in this folder.
    setAssetsFolder((o.assets.empty() ? findAssets(argv0) : fs::path(o.assets)).string());
    // The game shows a fallback for a broken asset and says why; a scenario refuses it.
    setAssetFailuresFatal(!o.scenario.empty());
    // Seeded before the scene starts. Without --seed the value is 1, so plain runs begin from the
    // same random state.
    Random::instance().seed(o.seed.value_or(1));
    Prefs::instance().open(prefsFolder(o));
    // A level whose geometry is unchanged reads its navigation mesh instead of
    // baking it: the one baked with the build (a shipped level), else the user's cache.
    NavMesh::instance().setShippedFolder(NavMesh::defaultShippedFolder());
    NavMesh::instance().setCacheFolder(NavMesh::defaultCacheFolder());
    // The scene is looked up in the build list, so a list that fails to load stops the start here.
    return readBuildList() && startScene(o);
}

int runHeadless(const Options& o, const char* argv0) {
    if (!startGame(o, argv0)) return kBadInput;
    const long frames = o.frames.value_or(kHeadlessFrames);
    // No waiting between frames, so this runs as fast as the machine allows. --frames 0 plays
    // none, and the preferences are still saved.
    for (long frame = 0; frame < frames && !App::quitRequested(); ++frame) World::get().runFrame();
    Prefs::instance().save();
    return 0;
}

// Faults in the settings file are printed but do not stop the game. --ads is applied after
// loading, so it wins over the file.
Settings loadSettings(const Options& o) {
    std::vector<std::string> faults;
    Settings settings = Settings::loadOrCreate(prefsFolder(o) / Settings::kFileName, faults);
    for (const std::string& fault : faults) std::cerr << "thicket: " << fault << "\n";
    if (!o.ads.empty()) settings.advertising.provider = o.ads;
    return settings;
}

FaceOptions faceOptions(const Options& o, const Settings& settings, bool play) {
    FaceOptions face;
    face.play = play;
    face.window.width = o.width;
    face.window.height = o.height;
    // --fullscreen wins; otherwise the settings file decides, unless --windowed was written. That
    // has to be asked through given, because the field is false both for --windowed and for no
    // option at all.
    face.window.fullscreen = o.fullscreen || (settings.fullscreen && !given(o, "--windowed"));
    face.touch = o.touch;
    face.shotsFolder = o.shots;
    face.settingsFile = (prefsFolder(o) / Settings::kFileName).string();
    // Screenshots and timings want every frame drawn at once, not paced by the display.
    face.window.vsync = settings.vsync && o.screenshot.empty() && o.benchmarkFrames == 0;
    // Advertising is left out of screenshots and timings, under the same condition as vsync above.
    face.advertising = o.screenshot.empty() && o.benchmarkFrames == 0;
    face.overlay = o.frameTimes;
    return face;
}

nlohmann::json guiRecordJson(const PaintList& paint) { return paintJson(paint, GuiCanvas::current()); }

// One timed frame, part by part (milliseconds).
struct BenchmarkFrame {
    FrameBreakdown timer;
    // The time of navigation agents is counted under navigation and taken out of components, so
    // the two do not overlap.
    double components = 0, navigation = 0;
    int sceneCalls = 0, guiCalls = 0;
};

// Nearest rank from a sorted copy: with 100 values the median is index 50 and the 99th percentile
// index 98. The empty case returns first, since size() - 1 would wrap round.
double percentileOf(std::vector<double> v, double p) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[std::size_t(std::clamp(p * double(v.size() - 1) + 0.5, 0.0, double(v.size() - 1)))];
}

// Call it once after each timed runFrame, as it reads the figures of the last frame.
BenchmarkFrame benchmarkFrame(const WindowedFace& face) {
    BenchmarkFrame b;
    b.timer = face.timer().last();
    const FrameProfile& f = World::get().lastFrameProfile();
    const double agents = NavAgent::takeProfiledSeconds();
    double meshWork = 0.0;
    for (auto& [subsystem, seconds] : f.subsystems)
        if (subsystem == &NavMesh::instance()) meshWork += seconds;
    // Agents run inside the components' time, so their share is moved across, and seconds become
    // milliseconds. Components of 4 ms with 1 ms of agents and 0.5 ms of mesh work come out as 3
    // ms and 1.5 ms of navigation.
    b.components = (f.components - agents) * 1e3;
    b.navigation = (agents + meshWork) * 1e3;
    b.sceneCalls = face.sceneDrawCalls();
    b.guiCalls = face.guiDrawCalls();
    return b;
}

// Prints the means first, then median and 99th percentile for each part, draw calls, load time and
// peak memory. The percentiles show the slow frames that a mean would hide.
void printBenchmark(const std::vector<BenchmarkFrame>& frames, const WindowedFace& face, const Settings& settings,
                    double loadMs) {
    FrameBreakdown mean;
    for (const BenchmarkFrame& b : frames) {
        const FrameBreakdown& f = b.timer;
        mean.game += f.game;
        mean.physics += f.physics;
        mean.render += f.render;
        mean.gui += f.gui;
        mean.frame += f.frame;
    }
    // At least 1, so a run closed during warm-up, with no timed frames, does not divide by zero.
    const double n = double(std::max<std::size_t>(frames.size(), 1));
    // The values are assigned by position, so their order here has to follow the fields of
    // FrameBreakdown.
    mean = {mean.game / n, mean.physics / n, mean.render / n, mean.gui / n, mean.frame / n};
    std::cout << "benchmark: scene \"" << World::get().sceneName() << "\", " << face.windowWidth() << "x"
              << face.windowHeight() << ", quality " << settings.quality.name << " (render scale "
              << settings.quality.renderScale << "), " << frames.size() << " frames on " << face.rendererName() << "\n"
              << "mean per frame:\n" << FrameOverlay::report(mean);
    // Pulls one figure out of each frame. Callers pass one of the two member pointers and null for
    // the other: part reads BenchmarkFrame itself, timed reads the breakdown inside it.
    const auto column = [&](double BenchmarkFrame::*part, double FrameBreakdown::*timed) {
        std::vector<double> v;
        for (const BenchmarkFrame& b : frames) v.push_back(part ? b.*part : b.timer.*timed);
        return v;
    };
    const std::pair<const char*, std::vector<double>> parts[] = {
        {"whole frame", column(nullptr, &FrameBreakdown::frame)},
        {"game components", column(&BenchmarkFrame::components, nullptr)},
        {"physics", column(nullptr, &FrameBreakdown::physics)},
        {"navigation", column(&BenchmarkFrame::navigation, nullptr)},
        {"render", column(nullptr, &FrameBreakdown::render)},
        {"gui", column(nullptr, &FrameBreakdown::gui)},
    };
    char line[160];
    std::snprintf(line, sizeof line, "%-18s %10s %10s\n", "per frame (ms)", "median", "p99");
    std::cout << line;
    for (const auto& [name, values] : parts) {
        std::snprintf(line, sizeof line, "%-18s %10.3f %10.3f\n", name, percentileOf(values, 0.5), percentileOf(values, 0.99));
        std::cout << line;
    }
    // Converted to double so that the counts can go through percentileOf; they are printed without
    // decimals.
    std::vector<double> sceneCalls, guiCalls;
    for (const BenchmarkFrame& b : frames) {
        sceneCalls.push_back(double(b.sceneCalls));
        guiCalls.push_back(double(b.guiCalls));
    }
    std::snprintf(line, sizeof line, "%-18s %10.0f %10.0f\n", "scene draw calls", percentileOf(sceneCalls, 0.5),
                  percentileOf(sceneCalls, 0.99));
    std::cout << line;
    std::snprintf(line, sizeof line, "%-18s %10.0f %10.0f\n", "GUI draw calls", percentileOf(guiCalls, 0.5),
                  percentileOf(guiCalls, 0.99));
    std::cout << line;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::snprintf(line, sizeof line, "load (ms)          %10.1f   (the scene read and built, and its first frame drawn)\n", loadMs);
    std::cout << line;
    // Linux gives ru_maxrss in kilobytes, so 204800 prints as 200.0.
    std::snprintf(line, sizeof line, "peak memory (MB)   %10.1f\n", double(usage.ru_maxrss) / 1024.0);
    std::cout << line << "frame median " << percentileOf(column(nullptr, &FrameBreakdown::frame), 0.5)
              << " ms, 99th percentile " << percentileOf(column(nullptr, &FrameBreakdown::frame), 0.99) << " ms\n"
              << "last frame: " << face.renderCounts() << "\n";
}

// A frame at most every 1/cap seconds: the settings' cap, else the display's
// rate, else 60, so that a still menu does not spin the processor when vsync
// is not honoured.
void waitForFrame(std::chrono::steady_clock::time_point last, const WindowedFace& face) {
    // A cap or rate of 0 or less counts as not set and passes the choice on to the next source.
    int cap = face.settings().frameCap;
    if (cap <= 0) cap = face.refreshRate();
    if (cap <= 0) cap = kDefaultFrameCap;
    // At a cap of 60 the next frame is due 16.7 ms after the last one began. If that moment has
    // passed, sleep_until returns at once, so a slow frame is not delayed further.
    const auto due = last + std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(1.0 / cap));
    std::this_thread::sleep_until(due);
}

// The window opens before the game starts, so a machine without a display gets its answer before
// any scene is read. The settings are loaded earlier still, because opening the window needs them.
int runWindowed(const Options& o, const char* argv0) {
    const Settings settings = loadSettings(o);
    WindowedFace face;
    std::string error;
    if (!face.open(faceOptions(o, settings, true), settings, error)) {
        std::cerr << "thicket: " << error << "\n";
        return kNoWindow;
    }
    // Taken after the window is open, so the load time covers startGame and the first frame but
    // not the window's creation.
    const auto loadStart = std::chrono::steady_clock::now();
    if (!startGame(o, argv0)) return kBadInput;
    if (o.demo) Input::instance().setSource(std::make_shared<DemoPlayer>());
    // Scenes are read at start, so a level comes up at once: its loading screen is held long enough to be seen.
    World::get().setBackgroundLoadFrames(kLoadingHeldFrames);

    // A screenshot or a benchmark plays fixed frames, so it shows the same moment on any machine.
    const bool fixedFrames = !o.screenshot.empty() || o.benchmarkFrames > 0;
    // A negative count means no limit.
    long frames = o.frames.value_or(-1);
    if (!o.screenshot.empty()) {
        frames = o.frames.value_or(kScreenshotFrames);
        // The picture is asked for at the last frame of the run, and at frame 1 at the earliest.
        // With --frames 0 the loop draws nothing, and the missing picture is reported below.
        face.requestScreenshot(o.screenshot, int(std::max(frames, 1L)));
    }
    // Replaces a count given with --frames: 100 benchmark frames make a run of 130.
    if (o.benchmarkFrames > 0) frames = kBenchmarkWarmUp + o.benchmarkFrames;

    std::vector<BenchmarkFrame> timed;
    double loadMs = 0.0;
    if (o.benchmarkFrames > 0) World::get().setProfiling(true);
    // Reset just before the loop, so that loading does not count as the first frame's elapsed
    // time.
    auto last = std::chrono::steady_clock::now();
    for (long frame = 0; frames < 0 || frame < frames; ++frame) {
        if (App::quitRequested() || face.closed()) break;
        if (!fixedFrames) waitForFrame(last, face);
        // Read after the wait, so the time slept is part of the step handed to the game.
        const auto now = std::chrono::steady_clock::now();
        // After a stall of two seconds the game moves on by 0.1 second only.
        const double real = std::min(std::chrono::duration<double>(now - last).count(), kLongestFrame);
        last = now;
        World::get().runFrame(fixedFrames ? kFixedFrame : real);
        if (frame == 0) loadMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - loadStart).count();
        // Throws away the agents' time from the warm-up, so that it is not charged to the first
        // timed frame.
        if (o.benchmarkFrames > 0 && frame < kBenchmarkWarmUp) NavAgent::takeProfiledSeconds();
        if (o.benchmarkFrames > 0 && frame >= kBenchmarkWarmUp) timed.push_back(benchmarkFrame(face));
    }
    World::get().setProfiling(false);
    Prefs::instance().save();

    int result = 0;
    // A run that ends before the requested frame, for example because the window was closed, exits
    // with 1 rather than passing without a picture.
    if (!o.screenshot.empty() && !face.screenshotTaken()) {
        std::cerr << "thicket: " << (face.screenshotError().empty() ? "no frame was drawn" : face.screenshotError()) << "\n";
        result = 1;
    }
    // combines lets this option through only with --screenshot, so the record belongs beside that
    // picture.
    if (!o.guiRecord.empty()) std::ofstream(o.guiRecord) << guiRecordJson(face.lastGuiPaint()).dump(1) << "\n";
    if (o.benchmarkFrames > 0) printBenchmark(timed, face, settings, loadMs);
    return result;
}

// Declared ahead because the windowed variant calls it before its definition.
int runScenario(const Options& o);

// Opens the window with play set to false, then lets the runner drive the frames while the face is
// alive.
int runScenarioInWindow(const Options& o) {
    const Settings settings = loadSettings(o);
    WindowedFace face;
    std::string error;
    if (!face.open(faceOptions(o, settings, false), settings, error)) {
        std::cerr << "thicket: " << error << "\n";
        return kNoWindow;
    }
    // The last step's frame is not known in advance, so frames are kept as they come and the one
    // left at the end is saved.
    if (!o.screenshot.empty()) face.keepEveryFrame(o.screenshot);
    const int result = runScenario(o);
    if (o.screenshot.empty()) return result;
    std::string why;
    if (!face.saveKeptFrame(why)) {
        std::cerr << "thicket: " << why << "\n";
        // A scenario's own failure code is kept; a picture that cannot be saved turns only a
        // passing run into a failure.
        return result == 0 ? 1 : result;
    }
    if (!o.guiRecord.empty()) std::ofstream(o.guiRecord) << guiRecordJson(face.lastGuiPaint()).dump(1) << "\n";
    return result;
}

// Options that were not given are passed on empty, and startGame is not called: the runner gets
// the assets and preferences folders and the seed directly.
int runScenario(const Options& o) {
    RunnerOptions runner;
    runner.scenarioPath = o.scenario;
    runner.seed = o.seed;
    runner.assetsFolder = o.assets;
    runner.prefsFolder = o.prefs;
    return ScenarioRunner(std::move(runner)).run();
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse(argc, argv, options)) return kBadInput;
    // Started before the window opens and stopped after it closes: the face's parts join and leave inside.
    Engine engine;
    // The two scenario cases differ only in the window around them. Headless is tested first, so
    // the last two lines can take the window for granted.
    if (options.headless && !options.scenario.empty()) return runScenario(options);
    if (options.headless) return runHeadless(options, argv[0]);
    if (!options.scenario.empty()) return runScenarioInWindow(options);
    return runWindowed(options, argv[0]);
}
