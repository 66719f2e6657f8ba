// The beast's bite on a silent audio source: the full-volume scale would be
// 1 / 0; it plays at scale 1 instead, so the recorded volume is 0, not NaN.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "enemies/BeastAI.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/SoundRecord.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/RigidBody.h"
#include "tests/support/PhysicsTestWorld.h"

namespace {

class BeastAITest : public PhysicsTestWorld {};

TEST_F(BeastAITest, BiteOnASilentSourcePlaysAtItsOwnLevel) {
    SoundRecord::instance().clear();
    SceneObject* ground = world.createObject("Ground");
    // A box one unit high centred at -0.5 puts the floor's surface at y = 0, where the beast's 0.8
    // high box, centred at 0.4, just rests.
    ground->setPosition({0, -0.5f, 0});
    ground->add<BoxCollider>()->setSize({40, 1, 40});
    SceneObject* player = world.createObject("Player");
    player->setTag("Player");
    // The beast's box reaches 0.65 forward and the capsule 0.4 back, which leaves a gap of 1.2 -
    // 0.65 - 0.4 = 0.15 between them.
    player->setPosition({0, 0.9f, 1.2f});
    player->add<CapsuleCollider>()->setRadius(0.4f);

    SceneObject* beast = world.createObject("Beast");
    beast->setPosition({0, 0.4f, 0});
    beast->add<BoxCollider>()->setSize({0.6f, 0.8f, 1.3f});
    beast->add<RigidBody>()->setMass(120);
    beast->add<AudioSource>()->volume = 0.0f;
    auto* ai = beast->add<BeastAI>();
    auto bite = std::make_shared<AudioClip>();
    bite->name = "bite";
    bite->length = 0.4f;
    ai->attack = bite;
    // Starts in the chase, so the bite does not depend on the beast first noticing the player.
    ai->chasing = true;

    run(100);
    // Exactly one bite has to fall within the 100 frames, and front() below needs a list that is
    // not empty.
    ASSERT_EQ(SoundRecord::instance().plays().size(), 1u);
    const SoundPlay& play = SoundRecord::instance().plays().front();
    EXPECT_EQ(play.clip, "bite");
    EXPECT_FALSE(std::isnan(play.volume));
    EXPECT_EQ(play.volume, 0.0f);
}

}  // namespace
