/*
 * Builds scene files one after another in the single World and prints a line for each thing that
 * would trouble the game there. The argument parser fills the options, and runSceneCheck makes one
 * SceneChecker per file and turns the summed problem counts into an exit code. A checker loads and
 * builds its scene, takes the World's object list, then runs the level, buried and walker checks
 * over that list. Findings end in report(), which prints and counts in one step, so output and
 * exit code agree. The listed objects belong to the World, so the checks must run between the
 * build and the closing reset.
 */
#include "app/sim/SceneCheck.h"

#include <cmath>
#include <functional>
#include <ostream>
#include <string_view>

#include "flow/GameController.h"
#include "flow/GameNames.h"
#include "platform/components/Renderer.h"
#include "platform/core/Assets.h"
#include "platform/core/LoadError.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/World.h"
#include "platform/headless/ScenarioRunner.h"
#include "platform/navigation/NavAgent.h"
#include "platform/navigation/NavMesh.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/TerrainCollider.h"

namespace {

constexpr int kClean = 0;
constexpr int kProblems = 1;
constexpr int kBadArguments = 2;

// An object this far below the ground at its feet is buried, not resting on it.
constexpr float kBuriedDepth = 0.5f;
// Probe rays start at this height and go straight down, so they meet the ground from above even
// when the object itself lies beneath it. Terrain higher than this would be missed.
constexpr float kGroundProbeHeight = 10000.0f;
// A walker this far from the navigation mesh cannot find its way.
constexpr float kNavSearchDistance = 2.0f;

// Searched for one object each in every level (the searchers expect one).
struct UniqueMark {
    // Tag is compared through hasTag, Name by equality with the object's whole name.
    enum class By { Tag, Name } by;
    const char* text;
};
// The player, main camera and score manager are listed by tag and by name because each way of
// searching is checked separately: an object with the right name but no tag still gives one line.
constexpr UniqueMark kLevelMarks[] = {
    {UniqueMark::By::Tag, Tag::Player},       {UniqueMark::By::Tag, Tag::UI},
    {UniqueMark::By::Tag, Tag::Radar},        {UniqueMark::By::Tag, Tag::MainCamera},
    {UniqueMark::By::Tag, Tag::WeaponCamera}, {UniqueMark::By::Tag, Tag::ScoreManager},
    {UniqueMark::By::Name, ObjectName::Player}, {UniqueMark::By::Name, ObjectName::MainCamera},
    {UniqueMark::By::Name, ObjectName::GameUI}, {UniqueMark::By::Name, ObjectName::ScoreManager},
    {UniqueMark::By::Name, ObjectName::LoadingObject},
};
// At most one, when there is one at all.
constexpr UniqueMark kLevelOptionalMarks[] = {{UniqueMark::By::Tag, Tag::EnemyTank}};

// How the mission controller tells that an objective kind is in the level.
struct ObjectiveKindRule {
    // What counts as the objective being in the level: at least one active object with this mark.
    UniqueMark presence;
    // The name an entry of objectiveList must have to stand for this kind.
    const char* marker;
};
constexpr ObjectiveKindRule kObjectiveKinds[] = {
    {{UniqueMark::By::Tag, Tag::Enemy}, ObjectiveMarker::Enemy},
    {{UniqueMark::By::Tag, Tag::Vehicle}, ObjectiveMarker::Vehicle},
    {{UniqueMark::By::Name, ObjectName::SentryGun}, ObjectiveMarker::MachineGun},
    {{UniqueMark::By::Name, ObjectName::EnemyTank}, ObjectiveMarker::EnemyTank},
    {{UniqueMark::By::Name, ObjectName::Movement}, ObjectiveMarker::Heli},
};

// Checks one scene file. The problem count is not cleared by check(), so each file gets its own
// checker; the output stream is held by reference and must outlive it.
class SceneChecker {
public:
    SceneChecker(std::string file, std::ostream& out) : file_(std::move(file)), out_(out) {}

    int problems() const { return problems_; }

    // A LoadError from reading or building counts as one problem and ends the check, since there
    // is no complete scene to examine. The World is shared by the whole run, so it is emptied
    // before the build, which also removes anything an earlier file left behind.
    void check() {
        std::shared_ptr<const SceneDefinition> scene;
        try {
            scene = SceneLoader::loadFile(file_);
            World::get().reset();
            SceneLoader::build(*scene);
        } catch (const LoadError& e) {
            // The loader's message is printed as it stands, without the file prefix that problem()
            // would put before it.
            report(e.what());
            return;
        }
        objects_ = World::get().objectsInOrder();
        checkLevel();
        checkBuried();
        checkWalkers();
        World::get().reset();
    }

private:
    void problem(const std::string& what) { report(file_ + ": " + what); }
    void report(const std::string& line) {
        out_ << line << "\n";
        ++problems_;
    }

    // An object under an inactive parent is not live either, even when it is switched on itself.
    bool live(const SceneObject& o) const { return o.activeInHierarchy(); }
    bool marked(const SceneObject& o, const UniqueMark& mark) const {
        return mark.by == UniqueMark::By::Tag ? o.hasTag(mark.text) : o.name() == mark.text;
    }
    // Inactive objects are left out, so a level whose one player object is switched off is
    // reported as having none.
    int count(const UniqueMark& mark) const {
        int n = 0;
        for (const SceneObject* o : objects_)
            if (live(*o) && marked(*o, mark)) ++n;
        return n;
    }
    static std::string describe(const UniqueMark& mark) {
        return std::string(mark.by == UniqueMark::By::Tag ? "tag" : "name") + " \"" + mark.text + "\"";
    }

    // Activity is not asked for here: an inactive object with a controller still makes the scene a
    // level.
    GameController* missionController() const {
        for (const SceneObject* o : objects_)
            if (auto* c = o->get<GameController>()) return c;
        return nullptr;
    }

    // Only levels carry a mission controller; the other scenes have nothing to search for.
    void checkLevel() {
        GameController* mission = missionController();
        if (!mission) return;
        for (const UniqueMark& mark : kLevelMarks) {
            int n = count(mark);
            if (n == 0) problem("no object with the " + describe(mark) + " that the game searches for");
            if (n > 1) problem(std::to_string(n) + " objects with the " + describe(mark) + ", where one is expected");
        }
        for (const UniqueMark& mark : kLevelOptionalMarks)
            if (int n = count(mark); n > 1)
                problem(std::to_string(n) + " objects with the " + describe(mark) + ", where one is expected");
        checkObjectiveList(*mission);
    }

    // One line at most per kind from the three tests: present without a marker, present with
    // several, or absent with a marker. The number of objects does not matter, so five enemies and
    // one enemy marker pass. Presence looks at active objects, while markers count whether active
    // or not.
    void checkObjectiveList(const GameController& mission) {
        for (const ObjectiveKindRule& kind : kObjectiveKinds) {
            const bool present = count(kind.presence) > 0;
            int markers = 0;
            // An entry can be empty, so get() is tested before its name is read; empty entries get
            // their own line in the loop below.
            for (const auto& entry : mission.objectiveList)
                if (entry.get() && entry->name() == kind.marker) ++markers;
            if (present && markers == 0)
                problem("objective \"" + std::string(kind.marker) + "\" is in the level (" +
                        describe(kind.presence) + ") but objectiveList has no marker named \"" + kind.marker + "\"");
            if (present && markers > 1)
                problem("objectiveList holds " + std::to_string(markers) + " markers named \"" + kind.marker +
                        "\", where one is expected");
            if (!present && markers > 0)
                problem("objectiveList has a marker \"" + std::string(kind.marker) +
                        "\" but the level has no such objective (" + describe(kind.presence) +
                        "), so it can never be won");
        }
        for (const auto& entry : mission.objectiveList)
            if (!entry.get()) problem("objectiveList has an empty entry");
        checkMarkerNamesakes(mission);
    }

    // The tank is found by its name "EnemyTank", and so is its hidden marker. A path or a
    // scene reference takes the first object of a name in file order: when that is the
    // marker, whatever addresses the tank by name (a reference, a scenario) gets the
    // untagged marker instead, and rockets aimed by it never reach the tank.
    void checkMarkerNamesakes(const GameController& mission) {
        for (const ObjectiveKindRule& kind : kObjectiveKinds) {
            // The mix-up needs a kind that is found by name and whose marker has that same name;
            // kinds found by tag are passed over.
            if (kind.presence.by != UniqueMark::By::Name || std::string_view(kind.presence.text) != kind.marker)
                continue;
            // With no active object of that name there is nothing to confuse, and a marker without
            // its objective was already reported by checkObjectiveList.
            if (count(kind.presence) == 0) continue;
            const SceneObject* first = nullptr;
            // Inactive objects are included on purpose, unlike in count(): a lookup by name takes
            // the first in file order, hidden or not.
            for (const SceneObject* o : objects_)
                if (o->name() == kind.marker) {
                    first = o;
                    break;
                }
            for (const auto& entry : mission.objectiveList)
                if (first && entry.get() == first)
                    problem("the objective marker " + pathOf(*first) + " comes before the object named \"" +
                            kind.marker + "\" in file order, so paths and references to \"" + kind.marker +
                            "\" find the marker; list " + rootOf(*first).name() + " after that object");
        }
    }

    // The advice names the topmost ancestor because a marker moves in the file together with its
    // whole branch. For a marker at "Canvas/List/EnemyTank" it says to list "Canvas" later.
    static const SceneObject& rootOf(const SceneObject& o) { return o.parent() ? rootOf(*o.parent()) : o; }
    static std::string pathOf(const SceneObject& o) {
        return o.parent() ? pathOf(*o.parent()) + "/" + o.name() : o.name();
    }

    // Ancestors are searched too, so whatever is parented under a terrain is treated as part of it
    // and skipped by the buried check.
    static bool isTerrain(const SceneObject& o) {
        for (const SceneObject* p = &o; p; p = p->parent())
            if (p->get<TerrainCollider>()) return true;
        return false;
    }
    // Things that stand in the world: drawn, solid, moving or walking.
    static bool standsInWorld(const SceneObject& o) {
        if (o.get<Renderer>() || o.get<RigidBody>() || o.get<NavAgent>()) return true;
        // A trigger does not block anything, so an object with trigger colliders alone does not
        // stand in the world and may lie underground.
        for (const Collider* c : o.getAll<Collider>())
            if (!c->trigger()) return true;
        return false;
    }
    // Other colliders on the way down, such as roofs or the object itself, are passed over until a
    // terrain is hit. Returns false and leaves groundY untouched where no terrain lies under the
    // point.
    bool groundBelow(Vec3 point, float& groundY) const {
        for (const RayHit& hit : Physics::raycastAll(Vec3{point.x, kGroundProbeHeight, point.z}, Vec3{0, -1, 0})) {
            if (hit.collider && hit.collider->object().get<TerrainCollider>()) {
                groundY = hit.point.y;
                return true;
            }
        }
        return false;
    }

    void checkBuried() {
        bool hasTerrain = false;
        for (const SceneObject* o : objects_) hasTerrain = hasTerrain || o->get<TerrainCollider>();
        if (!hasTerrain) return;
        // No frame has run since the build, so physics is brought up to date with the scene before
        // rays are cast into it.
        Physics::catchUpWithScene();
        for (const SceneObject* o : objects_) {
            if (!live(*o) || isTerrain(*o) || !standsInWorld(*o)) continue;
            // A part sits where its whole does: only the topmost standing object counts.
            if (o->parent() && standsInWorld(*o->parent())) continue;
            // The object's position is compared, not its bounds. With ground at 12.0 the limit is
            // 11.5: an object at 11.6 passes, one at 11.2 is reported as 0.8 m under.
            Vec3 p = o->position();
            float groundY = 0.0f;
            if (groundBelow(p, groundY) && p.y < groundY - kBuriedDepth)
                problem("\"" + o->name() + "\" at " + place(p) + " is " + metres(groundY - p.y) +
                        " under the terrain");
        }
    }

    void checkWalkers() {
        std::vector<const SceneObject*> walkers;
        for (const SceneObject* o : objects_)
            if (live(*o) && o->get<NavAgent>()) walkers.push_back(o);
        // Leaving here spares scenes without walkers the cost of a navigation bake.
        if (walkers.empty()) return;
        NavMesh& mesh = NavMesh::instance();
        mesh.ensureBaked();
        for (const SceneObject* o : walkers) {
            Vec3 onMesh;
            if (!mesh.nearestPoint(o->position(), onMesh, kNavSearchDistance))
                problem("\"" + o->name() + "\" at " + place(o->position()) +
                        " walks by navigation but stands off the navigation mesh");
        }
    }

    static std::string metres(float v) {
        char text[32];
        std::snprintf(text, sizeof text, "%.1f m", double(v));
        return text;
    }
    static std::string place(Vec3 p) {
        char text[64];
        std::snprintf(text, sizeof text, "(%.1f, %.1f, %.1f)", double(p.x), double(p.y), double(p.z));
        return text;
    }

    std::string file_;
    std::ostream& out_;
    std::vector<SceneObject*> objects_;
    // Grows in report() alone, one per printed line.
    int problems_ = 0;
};

}  // namespace

// Reads from argv[2], after the program and the command word. The result is whether error is
// empty, so the caller must pass an empty string. A lone "-" is taken as a file name, and a
// repeated --assets replaces the earlier one.
bool parseSceneCheckArguments(int argc, char** argv, SceneCheckOptions& options, std::string& error) {
    for (int i = 2; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--assets") {
            if (i + 1 >= argc) {
                error = "--assets expects a folder";
                return false;
            }
            options.assetsFolder = argv[++i];
        } else if (arg.size() > 1 && arg[0] == '-') {
            error = "unknown option " + std::string(arg) + " with --check";
            return false;
        } else {
            options.files.emplace_back(arg);
        }
    }
    if (options.files.empty()) error = "--check expects one or more scene files";
    return error.empty();
}

// A file with problems does not stop the ones after it. The exit code tells whether there were
// problems, not how many.
int runSceneCheck(const SceneCheckOptions& options, std::ostream& out) {
    if (options.files.empty()) return kBadArguments;
    setAssetsFolder(options.assetsFolder.empty() ? findAssetsFolder() : options.assetsFolder);
    int problems = 0;
    for (const std::string& file : options.files) {
        SceneChecker checker(file, out);
        checker.check();
        problems += checker.problems();
    }
    return problems == 0 ? kClean : kProblems;
}
