// The explosions' damage: the linear fall-off, and which messages each kind
// sends to whom.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "effects/AreaExplosion.h"
#include "platform/core/Describe.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/base/Log.h"

namespace {

constexpr float kTol = 1e-4f;

struct Received {
    std::string object;
    std::string message;
    float amount;
    // Compares the amount exactly, with no tolerance, so whole lists are matched only where the
    // damage comes out as precisely 100; the graded amounts further down are compared with kTol
    // instead.
    bool operator==(const Received&) const = default;
};

// One list shared by all probes, in order of arrival. It outlives world.reset(), so it has to be
// cleared before a blast whose messages are to be counted.
std::vector<Received>& received() {
    static std::vector<Received> list;
    return list;
}

}  // namespace

// Writes down every damage message that reaches its object.
class ExplosionDamageProbe : public Component {
public:
    static void describe(ClassBuilder<ExplosionDamageProbe>& c) {
        c.op<&ExplosionDamageProbe::ApplyDamage>("ApplyDamage")
            .op<&ExplosionDamageProbe::PlayerDamage>("PlayerDamage")
            .op<&ExplosionDamageProbe::Exploasion>("Exploasion");
    }
    void ApplyDamage(float amount) { note("ApplyDamage", amount); }
    void PlayerDamage(float amount) { note("PlayerDamage", amount); }
    void Exploasion(float amount) { note("Exploasion", amount); }

private:
    void note(const char* message, float amount) { received().push_back({object().name(), message, amount}); }
};
REGISTER_COMPONENT(ExplosionDamageProbe);

namespace {

struct FalloffCase {
    const char* what;
    float distance, radius, fullDamage;
    float expected;
};

TEST(AreaExplosionTest, DamageFallsLinearlyToNothingAtTheRadius) {
    // The rule is fullDamage * (1 - distance / radius), held at 0 beyond the rim: at distance 1 of
    // radius 4, 80 * 0.75 = 60. With radius 0 there is nothing to divide by, so the centre gets
    // the full amount and a point 0.1 away gets 0.
    const std::vector<FalloffCase> cases = {
        {"at the centre", 0, 5, 100, 100},
        {"half way", 2.5f, 5, 100, 50},
        {"at the rim", 5, 5, 100, 0},
        {"beyond the rim", 7, 5, 100, 0},
        {"other numbers", 1, 4, 80, 60},
        {"no radius, at the centre: full, not 0 / 0", 0, 0, 100, 100},
        {"no radius, away from the centre", 0.1f, 0, 100, 0},
        {"a negative radius reaches no further", 0.5f, -1, 100, 0},
    };
    for (const FalloffCase& c : cases) {
        SCOPED_TRACE(c.what);
        const float damage = AreaExplosion::damageAt(c.distance, c.radius, c.fullDamage);
        EXPECT_TRUE(std::isfinite(damage));
        EXPECT_NEAR(damage, c.expected, kTol);
    }
}

class ExplosionMessagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The world is a singleton, so objects left by an earlier test could be hit too. The list
        // is cleared after the reset, which also drops anything recorded during it.
        world.reset();
        Log::instance().clear();
        received().clear();
    }
    void TearDown() override { world.reset(); }

    // An enemy whose damage handler sits on the root, above the body collider
    // that the blast touches; both carry a probe.
    void placeEnemyAtTheCentre() {
        SceneObject* enemy = world.createObject("Enemy");
        enemy->add<ExplosionDamageProbe>();
        SceneObject* body = world.createObject("Body", enemy);
        body->add<BoxCollider>();
        body->add<ExplosionDamageProbe>();
    }
    void explode(const char* className, float radius = 5.0f) {
        SceneObject* blast = world.createObject("Blast");
        // The name must be registered, because the lookup result is dereferenced at once, and it
        // must belong to a class derived from AreaExplosion, because static_cast does not check.
        auto* explosion = static_cast<AreaExplosion*>(blast->add(*Registry::instance().find(className)));
        explosion->explosionRadius = radius;
        world.runFrame();
    }

    World& world = World::get();
};

struct VariantCase {
    const char* className;
    std::vector<Received> expected;
};

TEST_F(ExplosionMessagesTest, EachKindSendsItsMessagesToTheColliderAndItsAncestorsOrItsObjectAlone) {
    // Each message climbs from the collider's object to the root before the next one starts, so
    // Body and Enemy alternate. The blast is at the centre of the box, so the distance is 0 and
    // the amount is the full 100.
    const std::vector<Received> threeUpwards = {
        {"Body", "ApplyDamage", 100}, {"Enemy", "ApplyDamage", 100}, {"Body", "PlayerDamage", 100},
        {"Enemy", "PlayerDamage", 100}, {"Body", "Exploasion", 100}, {"Enemy", "Exploasion", 100},
    };
    const std::vector<VariantCase> cases = {
        {"ExplosionAdvanced", threeUpwards},
        {"Explosion-Advanced", threeUpwards},
        {"ExplosionScript",
         {{"Body", "ApplyDamage", 100}, {"Enemy", "ApplyDamage", 100}, {"Body", "PlayerDamage", 100},
          {"Enemy", "PlayerDamage", 100}}},
        {"explosionadvanced", {{"Body", "ApplyDamage", 100}}},
    };
    for (const VariantCase& c : cases) {
        SCOPED_TRACE(c.className);
        // Without a fresh world the enemy of the previous case would be hurt as well, and its
        // messages would mix into this list.
        world.reset();
        received().clear();
        placeEnemyAtTheCentre();
        explode(c.className);
        EXPECT_EQ(received(), c.expected);
    }
}

TEST_F(ExplosionMessagesTest, EveryColliderInRangeIsHurtOnceWithItsOwnDistance) {
    SceneObject* truck = world.createObject("Truck");
    truck->add<ExplosionDamageProbe>();
    // With radius 5 these distances give 100 * (1 - 2.5 / 5) = 50 and 100 * (1 - 4 / 5) = 20. The
    // colliders share one object, so its probe hears one message per collider.
    const Vec3 centres[] = {{0, 0, 0}, {3, 0, 0}, {0, 0, 4.5f}};  // unit boxes: nearest faces at 0, 2.5 and 4
    for (Vec3 centre : centres) truck->add<BoxCollider>()->setCenter(centre);
    explode("explosionadvanced");
    const std::vector<Received> expected = {
        {"Truck", "ApplyDamage", 100}, {"Truck", "ApplyDamage", 50}, {"Truck", "ApplyDamage", 20}};
    ASSERT_EQ(received().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(received()[i].amount, expected[i].amount, kTol);
}

TEST_F(ExplosionMessagesTest, AZeroRadiusNeverSendsNaN) {
    placeEnemyAtTheCentre();
    explode("explosionadvanced", 0.0f);
    // A box around the centre is at distance 0, which with radius 0 would be 0 / 0; the full 100
    // is expected instead.
    ASSERT_EQ(received().size(), 1u) << "the collider around the centre is touched";
    for (const Received& r : received()) {
        SCOPED_TRACE(r.object + " " + r.message);
        EXPECT_TRUE(std::isfinite(r.amount));
        EXPECT_NEAR(r.amount, 100, kTol);
    }
}

}  // namespace
