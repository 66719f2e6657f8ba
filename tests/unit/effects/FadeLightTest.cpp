// A FadeLight with no light to fade takes itself off its object and leaves the rest alone.
#include <gtest/gtest.h>

#include "effects/FadeLight.h"
#include "platform/core/World.h"

namespace {

TEST(FadeLightTest, WithoutALightItRemovesItselfAndNothingElse) {
    World& world = World::get();
    world.reset();
    SceneObject* holder = world.createObject("Dark");
    holder->add<FadeLight>()->delay = 0.2f;
    world.runFrame();
    world.runFrame();
    EXPECT_EQ(holder->get<FadeLight>(), nullptr);
    EXPECT_TRUE(holder->activeSelf());
    EXPECT_EQ(world.findByName("Dark"), holder);
    world.reset();
}

}  // namespace
