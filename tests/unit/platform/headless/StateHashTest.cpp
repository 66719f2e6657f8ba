// The state hash: the same world gives the same number, and each thing a
// replay must reproduce (a position, a rotation, a component's number, an
// enabled flag, an object switched off) changes it.
#include <gtest/gtest.h>

#include <functional>

#include "platform/core/World.h"
#include "platform/headless/StateHash.h"
#include "tests/support/MessageProbe.h"

namespace {

class StateHashTest : public ::testing::Test {
protected:
    void SetUp() override {
        World::get().reset();
        a = world.createObject("A");
        b = world.createObject("B", a);
        probe = b->add<MessageProbe>();
    }
    void TearDown() override { World::get().reset(); }
    World& world = World::get();
    SceneObject* a = nullptr;
    SceneObject* b = nullptr;
    MessageProbe* probe = nullptr;
};

TEST_F(StateHashTest, SameStateSameHashAndEachChangeShows) {
    const std::uint64_t start = stateHash(world);
    EXPECT_EQ(stateHash(world), start);
    EXPECT_EQ(stateHashText(start).size(), 16u);

    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"position", [&] { a->setLocalPosition({0, 0, 1e-6f}); }},
        {"rotation", [&] { b->setLocalEulerAngles({0, 0.001f, 0}); }},
        {"a component's number", [&] { probe->hits = 1; }},
        {"an enabled flag", [&] { probe->setEnabled(false); }},
        {"an object switched off", [&] { b->setActive(false); }},
    };
    std::uint64_t before = start;
    for (auto& [what, change] : changes) {
        change();
        const std::uint64_t after = stateHash(world);
        EXPECT_NE(after, before) << what;
        before = after;
    }
}

}  // namespace
