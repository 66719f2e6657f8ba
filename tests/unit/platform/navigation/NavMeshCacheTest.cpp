// The navigation mesh kept on disk: a second bake of the same scene reads it
// and walks the same paths; a damaged, foreign or stale file is never trusted.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/core/World.h"
#include "platform/navigation/NavMesh.h"
#include "platform/physics/BoxCollider.h"
#include "platform/base/Log.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<char>;

// Bakes a small scene into a folder of its own and checks when the mesh is read back from disk and
// when it is baked again. A test changes one thing between two bakes (the file's bytes, the
// geometry, the settings or the folders), then looks at lastBakeFromCache(), the files on disk and
// the path found across the floor. The NavMesh, World and Log instances are shared with other
// tests, so the fixture resets the world, empties the log and points the mesh at a new folder each
// time.
class NavMeshCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the name it chose over the X's, so this must be a writable array and not
        // a pointer to a literal.
        char pattern[] = "/tmp/thicket-navmesh-cache-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        world.reset();
        Log::instance().clear();
        mesh.setCacheFolder(folder);
    }
    void TearDown() override {
        // The mesh outlives the fixture, so both folders are unset before the directory is
        // deleted; a later bake then has no path into it.
        mesh.setCacheFolder({});
        mesh.setShippedFolder({});
        world.reset();
        // With an error code passed in, a failed clean-up is ignored instead of throwing out of
        // the tear-down.
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    SceneObject* box(const char* name, Vec3 at, Vec3 size) {
        SceneObject* o = world.createObject(name);
        o->setPosition(at);
        o->add<BoxCollider>()->size = size;
        return o;
    }
    // A 20 x 20 floor with its top at y = 0 and a wall across the middle.
    SceneObject* floorWithWall() {
        box("Floor", {0, -0.5f, 0}, {20, 1, 20});
        // Centred at y = 1, the wall fills x -1 to 1, y 0 to 2 and z -3 to 3. It is returned so
        // that a test can move it.
        return box("Wall", {0, 1, 0}, {2, 2, 6});
    }
    std::vector<Vec3> pathAcross() {
        std::vector<Vec3> corners;
        // EXPECT and not ASSERT: a fatal assertion returns without a value, which a function
        // returning a vector does not allow.
        EXPECT_EQ(mesh.findPath({-6, 0, 0}, {6, 0, 0}, corners), PathResult::Complete);
        return corners;
    }
    // The directory's order is unspecified, so rely on the count, or on an entry when there is
    // just one.
    std::vector<fs::path> files() const {
        std::vector<fs::path> found;
        for (auto& entry : fs::directory_iterator(folder)) found.push_back(entry.path());
        return found;
    }
    // A file that cannot be opened gives an empty result, which then fails the comparison in the
    // caller.
    static Bytes read(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static void write(const fs::path& file, const Bytes& bytes) {
        // The temporary stream closes at the end of the statement, so the bytes are on file before
        // the next bake reads them.
        std::ofstream(file, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
    }

    World& world = World::get();
    NavMesh& mesh = NavMesh::instance();
    fs::path folder;
};

TEST_F(NavMeshCacheTest, ASecondBakeReadsTheKeptMeshAndFindsTheSamePaths) {
    floorWithWall();
    ASSERT_TRUE(mesh.bake());
    EXPECT_FALSE(mesh.lastBakeFromCache());
    ASSERT_EQ(files().size(), 1u);
    const int polygons = mesh.polygonCount();
    const std::vector<Vec3> baked = pathAcross();

    ASSERT_TRUE(mesh.bake());
    EXPECT_TRUE(mesh.lastBakeFromCache());
    EXPECT_EQ(mesh.polygonCount(), polygons);
    const std::vector<Vec3> read = pathAcross();
    ASSERT_EQ(read.size(), baked.size());
    // Compared exactly, not within a tolerance: a mesh read back must give the very same corners
    // as the one baked.
    for (std::size_t i = 0; i < read.size(); ++i) {
        EXPECT_EQ(read[i].x, baked[i].x);
        EXPECT_EQ(read[i].y, baked[i].y);
        EXPECT_EQ(read[i].z, baked[i].z);
    }
    EXPECT_TRUE(Log::instance().lines().empty());
}

TEST_F(NavMeshCacheTest, ADamagedOrForeignFileIsBakedAgainAndRewritten) {
    floorWithWall();
    ASSERT_TRUE(mesh.bake());
    const int polygons = mesh.polygonCount();
    const std::vector<Vec3> baked = pathAcross();
    const fs::path file = files().at(0);
    const Bytes good = read(file);
    // The damages below index byte 20 and the seventh byte from the end, so the file must be long
    // enough for both.
    ASSERT_GT(good.size(), 100u);

    // Each damage takes its bytes by value and starts from the good file, so the damages do not
    // add up.
    const std::vector<std::pair<const char*, std::function<Bytes(Bytes)>>> damages = {
        {"a byte of the mesh data flipped", [](Bytes b) { b[b.size() - 7] ^= 0x5a; return b; }},
        {"a byte of the key flipped", [](Bytes b) { b[20] ^= 0x01; return b; }},
        {"cut short", [](Bytes b) { b.resize(b.size() / 2); return b; }},
        {"a byte too many", [](Bytes b) { b.push_back(0); return b; }},
        {"empty", [](Bytes) { return Bytes{}; }},
        {"another program's file", [](Bytes b) { for (char& c : b) c = char(0x41); return b; }},
    };
    for (const auto& [what, damage] : damages) {
        SCOPED_TRACE(what);
        write(file, damage(good));
        ASSERT_TRUE(mesh.bake());
        EXPECT_FALSE(mesh.lastBakeFromCache());
        EXPECT_EQ(mesh.polygonCount(), polygons);
        EXPECT_EQ(pathAcross().size(), baked.size());
        // The new bake must write the same bytes as the first, so baking has to be repeatable for
        // the same scene.
        EXPECT_EQ(read(file), good);
        ASSERT_TRUE(mesh.bake());
        EXPECT_TRUE(mesh.lastBakeFromCache());
    }
    EXPECT_TRUE(Log::instance().lines().empty());
}

// The meshes baked with the build are read first and never written; a damaged
// one goes on to the user's cache and the bake, which write only the cache.
TEST_F(NavMeshCacheTest, TheShippedMeshIsReadFirstAndNeverWritten) {
    floorWithWall();
    const fs::path shipped = folder / "shipped", cache = folder / "cache";
    mesh.setCacheFolder(shipped);
    ASSERT_TRUE(mesh.bake());  // what the build step does
    const std::vector<Vec3> baked = pathAcross();
    ASSERT_EQ(std::distance(fs::directory_iterator(shipped), fs::directory_iterator()), 1);
    const fs::path file = fs::directory_iterator(shipped)->path();
    const Bytes good = read(file);

    // Swaps the roles: the folder just filled becomes the shipped one, and the cache is a folder
    // that does not exist yet. The hit that follows must not even create it.
    mesh.setCacheFolder(cache);
    mesh.setShippedFolder(shipped);
    ASSERT_TRUE(mesh.bake());
    EXPECT_TRUE(mesh.lastBakeShipped());
    EXPECT_TRUE(mesh.lastBakeFromCache());
    EXPECT_EQ(pathAcross().size(), baked.size());
    EXPECT_FALSE(fs::exists(cache));

    Bytes damaged = good;
    damaged[damaged.size() - 7] ^= 0x5a;
    write(file, damaged);
    ASSERT_TRUE(mesh.bake());
    EXPECT_FALSE(mesh.lastBakeShipped());
    EXPECT_FALSE(mesh.lastBakeFromCache());
    EXPECT_EQ(pathAcross().size(), baked.size());
    EXPECT_EQ(read(file), damaged);  // left as it was
    // The file has the same name in both folders, so one scene's mesh can be looked up in either.
    EXPECT_EQ(read(cache / file.filename()), good);
    // The shipped file is still damaged, so this bake passes over it and finds the copy the last
    // bake put in the cache.
    ASSERT_TRUE(mesh.bake());
    EXPECT_FALSE(mesh.lastBakeShipped());
    EXPECT_TRUE(mesh.lastBakeFromCache());
    EXPECT_TRUE(Log::instance().lines().empty());
}

TEST_F(NavMeshCacheTest, MovedGeometryOrOtherSettingsMissTheKeptMesh) {
    SceneObject* wall = floorWithWall();
    ASSERT_TRUE(mesh.bake());
    const std::vector<Vec3> before = pathAcross();
    wall->setPosition({3, 1, 0});
    ASSERT_TRUE(mesh.bake());
    EXPECT_FALSE(mesh.lastBakeFromCache());
    // The old mesh stays beside the new one, under a name of its own.
    EXPECT_EQ(files().size(), 2u);
    // The path bends round the wall where it stands now.
    const std::vector<Vec3> after = pathAcross();
    ASSERT_GE(after.size(), 3u);
    ASSERT_GE(before.size(), 3u);
    // Corner 0 is the start, so corner 1 is the first bend. The wall moved 3 m along x and the
    // bend should follow; 2 m leaves room for the mesh's coarseness.
    EXPECT_GT(after[1].x, before[1].x + 2.0f);

    NavMesh::Settings wider = mesh.settings();
    // The scene is unchanged here, so the third file shows that the settings count towards the
    // match as well.
    wider.agentRadius = 0.8f;
    mesh.setSettings(wider);
    ASSERT_TRUE(mesh.bake());
    EXPECT_FALSE(mesh.lastBakeFromCache());
    EXPECT_EQ(files().size(), 3u);
}

TEST_F(NavMeshCacheTest, AFolderThatCannotBeWrittenOnlyCostsABake) {
    mesh.setCacheFolder(folder / "file-in-the-way" / "navmesh");
    // A plain file stands where a parent folder is needed, so the cache folder cannot be created.
    // Both bakes must still succeed, without a log line.
    write(folder / "file-in-the-way", Bytes{'x'});
    floorWithWall();
    ASSERT_TRUE(mesh.bake());
    ASSERT_TRUE(mesh.bake());
    EXPECT_FALSE(mesh.lastBakeFromCache());
    EXPECT_GT(mesh.polygonCount(), 0);
    EXPECT_TRUE(Log::instance().lines().empty());
}

}  // namespace
