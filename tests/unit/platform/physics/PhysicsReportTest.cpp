// Contact and trigger reports: what begins, stays and ends, who hears it, and
// what a report says about the other side.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/Describe.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CharacterMover.h"
#include "platform/physics/Contact.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/base/Log.h"
#include "tests/support/PhysicsTestWorld.h"

namespace {

// Lets bodies, triggers and movers meet, and checks the reports each side receives. ReportRecorder
// is a component that turns every contact or trigger callback into one entry of a common list, so
// tests can count kinds of report, look at the first of a kind, or check which came last. The
// fixture adds a floor with its top at y = 0 and balls with bodies. A test attaches recorders to
// one or both sides, advances the world with run() and then reads the lists.
constexpr float kGravity = 9.81f;

// Writes down every report it hears, in order.
class ReportRecorder : public Component {
public:
    static void describe(ClassBuilder<ReportRecorder>&) {}

    // Names and tags are kept as strings, so an entry can be read without touching the objects it
    // came from.
    struct Heard {
        std::string what;
        std::string other;  // the other side's hit object
        // Differs from the object above when the collider sits on a child of the body's object.
        std::string otherCollider;
        std::string tag;
        float relativeSpeed = 0.0f;
        std::vector<ContactPoint> points;
    };
    std::vector<Heard> heard;

    int count(const std::string& what) const {
        int n = 0;
        // The comparison yields 0 or 1, so the sum is the number of matches.
        for (const Heard& h : heard) n += h.what == what;
        return n;
    }
    // Returns null if nothing of that kind was heard. The pointer goes into the vector and may
    // dangle once another report is added, so use it before running more frames.
    const Heard* first(const std::string& what) const {
        for (const Heard& h : heard)
            if (h.what == what) return &h;
        return nullptr;
    }

    void onContactBegin(const Contact& c) override { note("begin", c); }
    void onContactStay(const Contact& c) override { note("stay", c); }
    void onContactEnd(const Contact& c) override { note("end", c); }
    void onTriggerEnter(Collider& other) override { note("enter", other); }
    void onTriggerStay(Collider& other) override { note("inside", other); }
    void onTriggerExit(Collider& other) override { note("exit", other); }

private:
    // Contact and trigger reports share one list, which keeps the order between the two kinds.
    void note(const char* what, const Contact& c) {
        heard.push_back({what, c.object->name(), c.collider->object().name(), c.tag(), c.relativeSpeed, c.points});
    }
    void note(const char* what, Collider& other) {
        // A trigger report brings only the other collider, so speed and points stay empty.
        heard.push_back({what, other.hitObject().name(), other.object().name(), other.hitObject().tag(), 0.0f, {}});
    }
};
REGISTER_COMPONENT(ReportRecorder);

class PhysicsReportTest : public PhysicsTestWorld {
protected:
    SceneObject* floor() {
        SceneObject* o = world.createObject("Floor");
        o->setTag("Ground");
        o->setPosition({0, -0.5f, 0});
        o->add<BoxCollider>()->setSize({20, 1, 20});
        return o;
    }
    // The body is handed back through the optional pointer, for tests that need to set it up
    // further.
    SceneObject* ball(const char* name, Vec3 at, RigidBody** body = nullptr) {
        SceneObject* o = world.createObject(name);
        o->setPosition(at);
        o->add<SphereCollider>();
        auto* b = o->add<RigidBody>();
        if (body) *body = b;
        return o;
    }
};

TEST_F(PhysicsReportTest, TriggerReportsEnterOnceAndExitOnceForABodyPassingThrough) {
    SceneObject* gate = world.createObject("Gate");
    auto* zone = gate->add<BoxCollider>();
    zone->setSize({4, 4, 1});
    zone->setTrigger(true);
    auto* gateEars = gate->add<ReportRecorder>();
    RigidBody* body = nullptr;
    SceneObject* runner = ball("Runner", {0, 0, -5}, &body);
    runner->setTag("Player");
    auto* runnerEars = runner->add<ReportRecorder>();
    // Without gravity the ball flies level along z and passes through the middle of the gate.
    body->setGravity(false);
    body->setVelocity({0, 0, 5});
    run(100);  // 10 m: right through the gate
    EXPECT_EQ(gateEars->count("enter"), 1);
    EXPECT_EQ(gateEars->count("exit"), 1);
    // With a 0.5 m radius the ball overlaps the 1 m deep gate over 2 m of travel. That is 0.4 s at
    // 5 m/s, or about 20 steps.
    EXPECT_GT(gateEars->count("inside"), 5);
    EXPECT_EQ(gateEars->first("enter")->other, "Runner");
    EXPECT_EQ(gateEars->first("enter")->tag, "Player");
    EXPECT_EQ(runnerEars->count("enter"), 1);
    EXPECT_EQ(runnerEars->count("exit"), 1);
    EXPECT_EQ(runnerEars->first("enter")->other, "Gate");
    EXPECT_EQ(gateEars->count("begin"), 0);  // a trigger never reports contacts
    // In order: enter, stays, exit.
    EXPECT_EQ(gateEars->heard.front().what, "enter");
    EXPECT_EQ(gateEars->heard.back().what, "exit");
}

TEST_F(PhysicsReportTest, ContactReportsTheSpeedAtWhichTheyMet) {
    floor();
    const float dropHeight = 5.0f;
    // The added 0.5 is the ball's radius, so its lowest point starts exactly dropHeight above the
    // floor.
    SceneObject* dropped = ball("Dropped", {0, 0.5f + dropHeight, 0});
    auto* ears = dropped->add<ReportRecorder>();
    // The fall takes about 1 s, half of the run. The remaining steps or so at rest supply the stay
    // reports counted below.
    run(100);
    // Has to stop the test on failure, because first() is dereferenced next.
    ASSERT_EQ(ears->count("begin"), 1);
    const ReportRecorder::Heard& begin = *ears->first("begin");
    // A fall of 5 m ends at the square root of 2 x 9.81 x 5, about 9.9 m/s; 5 percent of slack
    // covers the stepping.
    EXPECT_NEAR(begin.relativeSpeed, std::sqrt(2.0f * kGravity * dropHeight), 0.05f * std::sqrt(2.0f * kGravity * dropHeight));
    EXPECT_EQ(begin.other, "Floor");
    EXPECT_EQ(begin.tag, "Ground");
    ASSERT_FALSE(begin.points.empty());
    // On the floor's surface, its normal pointing up towards the ball.
    EXPECT_NEAR(begin.points.front().point.y, 0.0f, 0.01f);
    EXPECT_NEAR(distance(begin.points.front().normal, Vec3::up()), 0.0f, 1e-3f);
    // Resting, it stays in contact, and it stops meeting anything fast.
    EXPECT_GT(ears->count("stay"), 40);
    EXPECT_LT(ears->heard.back().relativeSpeed, 0.1f);
    EXPECT_EQ(ears->count("end"), 0);
}

TEST_F(PhysicsReportTest, LiftingABodyOffEndsItsContactOnBothSides) {
    SceneObject* ground = floor();
    auto* groundEars = ground->add<ReportRecorder>();
    SceneObject* crate = ball("Crate", {0, 0.5f, 0});
    auto* crateEars = crate->add<ReportRecorder>();
    run(10);
    // Moves the ball straight out of contact. In the two steps that follow it barely falls, so no
    // second contact can begin.
    crate->setPosition({0, 5, 0});
    run(2);
    for (ReportRecorder* ears : {groundEars, crateEars}) {
        EXPECT_EQ(ears->count("begin"), 1);
        EXPECT_EQ(ears->count("end"), 1);
        EXPECT_EQ(ears->heard.back().what, "end");
    }
    EXPECT_EQ(groundEars->first("begin")->other, "Crate");
    // Seen from the floor, the point is on the ball and its normal points down, towards the floor.
    EXPECT_LT(groundEars->first("begin")->points.front().normal.y, -0.99f);
}

TEST_F(PhysicsReportTest, ReportsReachTheBodysObjectAndTheCollidersObject) {
    floor();
    RigidBody* body = nullptr;
    SceneObject* car = ball("Car", {0, 3, 0}, &body);
    // With the car's own sphere off, only the wheel can touch the floor, so each report comes from
    // a child's collider.
    car->get<SphereCollider>()->setEnabled(false);
    // The wheel gets no body of its own; its collider acts for the car's, and one contact must be
    // heard on both objects.
    SceneObject* wheel = world.createObject("Wheel", car);
    wheel->setLocalPosition({0, -1, 0});
    wheel->add<SphereCollider>();
    auto* carEars = car->add<ReportRecorder>();
    auto* wheelEars = wheel->add<ReportRecorder>();
    auto* deaf = wheel->add<ReportRecorder>();
    // Sits beside a recorder that does hear the contact, so its silence can only come from being
    // disabled.
    deaf->setEnabled(false);
    run(100);
    EXPECT_EQ(carEars->count("begin"), 1);
    EXPECT_EQ(wheelEars->count("begin"), 1);
    EXPECT_EQ(deaf->heard.size(), 0u);
}

TEST_F(PhysicsReportTest, NoReportsBeforeAFirstTick) {
    floor();
    SceneObject* crate = ball("Crate", {0, 0.5f, 0});
    auto* ears = crate->add<ReportRecorder>();
    world.runFrame();  // first tick, then the step: the contact begins now
    EXPECT_EQ(ears->count("begin"), 1);
    // Joins after the contact has begun. It hears a stay for each of the three steps, but no begin
    // is repeated for it.
    auto* late = crate->add<ReportRecorder>();
    run(3);
    EXPECT_EQ(late->count("begin"), 0);
    EXPECT_EQ(late->count("stay"), 3);
}

TEST_F(PhysicsReportTest, AColliderThatLeavesEndsItsPairsWithoutReports) {
    SceneObject* ground = floor();
    auto* groundEars = ground->add<ReportRecorder>();
    SceneObject* crate = ball("Crate", {0, 0.5f, 0});
    run(5);
    // Deactivating takes the collider out of the world. The pair is forgotten without an end
    // report, unlike the ball that was lifted away.
    crate->setActive(false);
    run(5);
    EXPECT_EQ(groundEars->count("begin"), 1);
    EXPECT_EQ(groundEars->count("end"), 0);
    crate->setActive(true);
    run(2);
    // Since the old pair was dropped, coming back to the same spot counts as a new contact.
    EXPECT_EQ(groundEars->count("begin"), 2);
}

TEST_F(PhysicsReportTest, MoverWalkingThroughATriggerIsReported) {
    floor();
    SceneObject* pickup = world.createObject("Pickup");
    pickup->setPosition({0, 1, 3});
    auto* zone = pickup->add<SphereCollider>();
    zone->setTrigger(true);
    auto* ears = pickup->add<ReportRecorder>();
    SceneObject* player = world.createObject("Player");
    player->setPosition({0, 1.01f, 0});
    // The player has no RigidBody; the mover alone must be enough to set off the trigger.
    auto* mover = player->add<CharacterMover>();
    // 60 steps at 5 m/s cover 6 m. The two 0.5 m radii overlap from about z = 2 to z = 4, so the
    // walk goes in and comes out again.
    for (int i = 0; i < 60; ++i) {
        mover->simpleMove({0, 0, 5});
        run(1);
    }
    EXPECT_EQ(ears->count("enter"), 1);
    EXPECT_EQ(ears->count("exit"), 1);
    EXPECT_EQ(ears->first("enter")->other, "Player");
}

TEST_F(PhysicsReportTest, StaticTriggerAndStaticColliderDoNotReport) {
    floor();
    SceneObject* zone = world.createObject("Zone");
    auto* box = zone->add<BoxCollider>();
    // The zone spans y = -2 to 2 and so cuts into the floor, but with no body or mover involved
    // the overlap stays silent.
    box->setSize({4, 4, 4});
    box->setTrigger(true);
    auto* ears = zone->add<ReportRecorder>();
    run(5);
    EXPECT_TRUE(ears->heard.empty());
}

}  // namespace
