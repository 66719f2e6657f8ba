// The fifth level's mesa is reached on foot as well as by air: the ramp that
// winds around it carries a walkable path from the helipad to the landing zone
// and to every zombie's post, so that a walker (and the self-playing demo)
// gets everywhere the objectives are.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Assets.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/World.h"
#include "platform/navigation/NavMesh.h"

namespace {

constexpr const char* kLevelFile = "/scenes/jungle-terrain-5.scene.json";
constexpr float kShortestWalkToTheTop = 150.0f;  // round the mesa by the ramp: far longer than the flight

float lengthOf(const std::vector<Vec3>& corners) {
    float along = 0.0f;
    for (std::size_t i = 1; i < corners.size(); ++i) along += distance(corners[i - 1], corners[i]);
    return along;
}

TEST(FifthLevelRoutes, TheHelipadReachesTheLandingZoneAndEveryZombieOnFoot) {
    const std::string before = assetsFolder();
    setAssetsFolder(THICKET_SOURCE_DIR "/assets");
    World& world = World::get();
    world.reset();
    world.setFrameTime(1.0 / 60.0);
    world.startScene(*SceneLoader::loadFile(assetsFolder() + kLevelFile));
    world.runFrame();

    NavMesh& mesh = NavMesh::instance();
    mesh.ensureBaked();
    ASSERT_TRUE(mesh.baked());
    Vec3 start;
    ASSERT_TRUE(mesh.nearestPoint(world.findByName("Player")->position(), start));

    std::vector<std::string> posts = {"RpgPickup"};
    for (int i = 1; i <= 8; ++i) posts.push_back("Zombie" + std::to_string(i));
    for (const std::string& name : posts) {
        SCOPED_TRACE(name);
        const SceneObject* post = world.findByName(name);
        ASSERT_NE(post, nullptr);
        Vec3 goal;
        ASSERT_TRUE(mesh.nearestPoint(post->position(), goal));
        std::vector<Vec3> corners;
        EXPECT_EQ(mesh.findPath(start, goal, corners), PathResult::Complete);
        if (name == "RpgPickup") {
            EXPECT_GT(lengthOf(corners), kShortestWalkToTheTop);
        }
    }
    world.reset();
    setAssetsFolder(before);
}

}  // namespace
