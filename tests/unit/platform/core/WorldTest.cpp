// The core: messages, sequences, destroys, searches, transforms, scene files.
#include <gtest/gtest.h>

#include "platform/core/Clock.h"
#include "platform/core/Describe.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/World.h"
#include "platform/base/Log.h"
#include "tests/support/EchoProbe.h"
#include "tests/support/MessageProbe.h"
#include "tests/support/ProbeWatcher.h"
#include "tests/support/SequenceProbe.h"

namespace {

// Runs each test in an empty world with a fixed frame of 1/60 s, so seconds turn into exact frame
// counts: 60 frames are one second. The world and the log are shared by the whole process, which
// is why the world is reset both before and after a test.
class WorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        World::get().reset();
        World::get().setFrameTime(1.0 / 60.0);
        Log::instance().clear();
    }
    void TearDown() override { World::get().reset(); }
    World& world = World::get();
    // Looks for a part of a line among the lines logged since SetUp, or since a later clear.
    static bool logged(const std::string& text) {
        for (auto& l : Log::instance().lines())
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
};

TEST_F(WorldTest, MessageFormsReachTheRightObjects) {
    SceneObject* top = world.createObject("Top");
    SceneObject* middle = world.createObject("Middle", top);
    SceneObject* bottom = world.createObject("Bottom", middle);
    auto* topProbe = top->add<MessageProbe>();
    auto* bottomProbe = bottom->add<MessageProbe>();

    sendMessage(*bottom, "Hit", 3);
    EXPECT_EQ(topProbe->hits, 0);
    EXPECT_EQ(bottomProbe->hits, 1);
    EXPECT_FLOAT_EQ(bottomProbe->lastAmount, 3.0f);  // whole number reaches a float handler

    // Goes through Middle, which has no component to receive it, and still arrives at Top.
    sendUpwards(*bottom, "Hit", 2.5f);
    EXPECT_EQ(topProbe->hits, 1);

    broadcastMessage(*top, "Ping");
    EXPECT_EQ(bottomProbe->pings, 1);

    sendMessage(*bottom, "Count", 2.6f);  // float reaches a whole-number handler truncated
    EXPECT_EQ(bottomProbe->lastWhole, 2);
    // Truncation is towards zero, so -2.6 becomes -2; rounding down would give -3.
    sendMessage(*bottom, "Count", -2.6f);
    EXPECT_EQ(bottomProbe->lastWhole, -2);
}

TEST_F(WorldTest, MessagesReachDisabledComponentsButNotInactiveObjects) {
    SceneObject* o = world.createObject("O");
    auto* probe = o->add<MessageProbe>();
    probe->setEnabled(false);
    sendMessage(*o, "Ping");
    EXPECT_EQ(probe->pings, 1);
    o->setActive(false);
    // Receiver::Required turns an unheard message into a logged error. The false return reports
    // that nobody received it, since an inactive object does not count as a receiver.
    EXPECT_FALSE(sendMessage(*o, "Ping", {}, Receiver::Required));
    EXPECT_EQ(probe->pings, 1);
    EXPECT_TRUE(logged("error: no receiver for message \"Ping\" on \"O\""));
}

TEST_F(WorldTest, SequenceRunsFirstStepAtOnceAndWaitsGameTime) {
    SceneObject* o = world.createObject("O");
    auto* probe = o->add<SequenceProbe>();
    probe->waitSeconds = 1.0f;
    // Each frame now advances game time by 0.2 / 60 = 1/300 s, so a wait of one second takes 300
    // frames.
    world.setTimeScale(0.2f);
    probe->startSequence(probe->StartWait());
    // No frame has run yet, so the first step must have happened inside startSequence.
    EXPECT_TRUE(probe->started);
    int frames = 0;
    // The cap makes a sequence that never finishes fail the frame count below instead of hanging
    // the test.
    while (!probe->finished && frames < 1000) {
        world.runFrame();
        ++frames;
    }
    EXPECT_EQ(frames, 300);  // 1 s of game time at 0.2 is 5 s of real time
    EXPECT_NEAR(probe->finishedAtReal, 5.0f, 1e-3);
}

TEST_F(WorldTest, DeactivatingStopsSequencesAndDisablingDoesNot) {
    SceneObject* o = world.createObject("O");
    auto* probe = o->add<SequenceProbe>();
    probe->startSequence(probe->CountFrames());
    probe->setEnabled(false);
    world.runFrame();
    // One step ran at the start and one in the frame above, although the component was disabled in
    // between.
    EXPECT_EQ(probe->steps, 2);
    o->setActive(false);
    world.runFrame();
    o->setActive(true);
    world.runFrame();
    // Still 2: the sequence was dropped when the object went inactive, and activating it again
    // does not resume it.
    EXPECT_EQ(probe->steps, 2);
}

TEST_F(WorldTest, DestroyTakesEffectAtFrameEndAndRefsEmpty) {
    SceneObject* o = world.createObject("Gone");
    o->setTag("Enemy");
    Ref<SceneObject> ref(o);
    world.destroy(o);
    // destroy only schedules the removal, so the object is still found and counted until the frame
    // has run.
    EXPECT_EQ(world.countActive("Enemy", true), 1);
    world.runFrame();
    EXPECT_FALSE(ref);
    EXPECT_EQ(world.countActive("Enemy", true), 0);
}

TEST_F(WorldTest, DelayedCallAndDelayedDestroy) {
    SceneObject* o = world.createObject("O");
    auto* probe = o->add<SequenceProbe>();
    probe->delay = 0.5f;
    probe->PingLater();
    Ref<SceneObject> ref(o);
    world.destroy(o, 1.0f);
    // At 1/60 s a frame the 0.5 s delay is due on frame 30, so after 29 frames nothing may have
    // fired. The later 30 frames bring the total to 60, which is the 1.0 s of the delayed destroy.
    for (int i = 0; i < 29; ++i) world.runFrame();
    EXPECT_EQ(probe->pings, 0);
    world.runFrame();
    EXPECT_EQ(probe->pings, 1);
    for (int i = 0; i < 30; ++i) world.runFrame();
    EXPECT_FALSE(ref);
}

TEST_F(WorldTest, ClassTestsFollowInheritance) {
    const ClassInfo& probe = Registry::instance().of<MessageProbe>();
    const ClassInfo& echo = Registry::instance().of<EchoProbe>();
    const ClassInfo& sequence = Registry::instance().of<SequenceProbe>();
    EXPECT_TRUE(probe.isA(probe));
    EXPECT_FALSE(probe.isA(sequence));
    EXPECT_FALSE(sequence.isA(probe));
    // EchoProbe derives from MessageProbe, so it passes as one, while the reverse below must not
    // hold.
    EXPECT_TRUE(echo.isA(probe));
    EXPECT_FALSE(probe.isA(echo));
}

TEST_F(WorldTest, AComponentReferenceMustHoldTheFieldsClass) {
    struct Case {
        const char* probe;     // the reference given to ProbeWatcher.probe
        const char* refusal;   // null: accepted
    };
    // A reference may name the object alone, the exact component class or a base class of it.
    // Refusals point to /objects/2 because the Watcher is the third object of the scene built
    // below.
    const Case cases[] = {
        {R"({"object": "Echo"})", nullptr},
        {R"({"object": "Echo", "component": "EchoProbe"})", nullptr},
        {R"({"object": "Echo", "component": "MessageProbe"})", nullptr},
        {R"({"object": "Sequencer", "component": "SequenceProbe"})",
         "bad.json: /objects/2/components/0/probe: component SequenceProbe of \"Sequencer\" is not a MessageProbe"},
        {R"({"object": "Sequencer"})", "bad.json: /objects/2/components/0/probe: object \"Sequencer\" has no component MessageProbe"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.probe);
        const std::string scene = std::string(R"({"scene": "S", "objects": [
            {"name": "Echo", "components": [{"type": "EchoProbe"}]},
            {"name": "Sequencer", "components": [{"type": "SequenceProbe"}]},
            {"name": "Watcher", "components": [{"type": "ProbeWatcher", "probe": )") + c.probe + "}]}]}";
        try {
            // A reference of the wrong class is refused here, while the text is loaded, before the
            // scene is started.
            auto definition = SceneLoader::loadText(scene, "bad.json");
            EXPECT_EQ(c.refusal, nullptr);
            world.startScene(*definition);
            SceneObject* watcher = world.findPath("Watcher");
            ASSERT_NE(watcher, nullptr);
            // The accepted spellings must all resolve to the one EchoProbe, even where only its
            // base class was named.
            EXPECT_EQ(watcher->get<ProbeWatcher>()->probe.get(), world.findPath("Echo")->get<EchoProbe>());
        } catch (const LoadError& e) {
            // Has to be fatal: the next line builds a std::string from refusal, which must not be
            // null.
            ASSERT_NE(c.refusal, nullptr) << e.what();
            EXPECT_EQ(e.what(), std::string(c.refusal));
        }
    }
}

TEST_F(WorldTest, SearchesSeeOnlyActiveObjects) {
    SceneObject* a = world.createObject("A");
    a->setTag("Enemy");
    SceneObject* b = world.createObject("B");
    b->setTag("Enemy");
    b->setActive(false);
    EXPECT_EQ(world.findAllByTag("Enemy").size(), 1u);
    EXPECT_EQ(world.findByName("B"), nullptr);
    // A path lookup does find the inactive object, unlike the searches by tag and by name above.
    EXPECT_EQ(world.findPath("B"), b);
}

TEST_F(WorldTest, ReparentingKeepsOrResetsTheWorldPose) {
    SceneObject* parent = world.createObject("P");
    parent->setPosition({10, 0, 0});
    parent->setEulerAngles({0, 90, 0});
    SceneObject* child = world.createObject("C");
    child->setPosition({1, 2, 3});
    child->setParent(parent, true);
    EXPECT_NEAR(child->position().x, 1, 1e-4);
    EXPECT_NEAR(child->position().z, 3, 1e-4);
    // Detached with its world pose kept, the child has (1, 2, 3) as its local position too.
    // Attaching it again with false keeps those local numbers, so the pose in the world changes.
    child->setParent(nullptr, true);
    child->setParent(parent, false);
    // The parent's yaw of 90 takes (1, 2, 3) to (3, 2, -1), and the parent's x of 10 is added.
    EXPECT_NEAR(child->position().x, 10 + 3, 1e-4);  // local (1, 2, 3) turned 90° about up
    EXPECT_NEAR(parent->transformDirection({0, 0, 1}).x, 1, 1e-5);
}

TEST_F(WorldTest, SceneFileBuildsWithReferencesAndTemplates) {
    // Object paths in a reference start at the object that holds it: "Aim/Tip" is below Shooter,
    // and "." is the object itself.
    auto scene = SceneLoader::loadText(R"({
        "scene": "Tiny",
        "templates": { "Bullet": { "components": [ { "type": "MessageProbe", "target": {"object": "."} } ] } },
        "objects": [
          { "name": "Shooter", "components": [ { "type": "MessageProbe", "target": {"object": "Aim/Tip"} } ],
            "children": [ { "name": "Aim", "children": [ { "name": "Tip" } ] } ] },
          { "instance": "Bullet", "name": "Placed" }
        ] })",
                                       "tiny.json");
    world.startScene(*scene);
    SceneObject* shooter = world.findPath("Shooter");
    ASSERT_TRUE(shooter);
    EXPECT_EQ(shooter->get<MessageProbe>()->target.get(), world.findPath("Shooter/Aim/Tip"));
    SceneObject* placed = world.findPath("Placed");
    ASSERT_TRUE(placed);
    // "." must resolve to this copy, and likewise to the clone made below, so each instance refers
    // to itself and not to a shared target.
    EXPECT_EQ(placed->get<MessageProbe>()->target.get(), placed);
    SceneObject* copy = world.instantiate(*scene->findTemplate("Bullet"), {1, 2, 3}, Quat::identity());
    EXPECT_EQ(copy->name(), "Bullet(Clone)");
    EXPECT_EQ(copy->get<MessageProbe>()->target.get(), copy);
}

TEST_F(WorldTest, SceneFileFaultsNameFileAndPlace) {
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {R"({"scene": "S", "objects": [ {"name": "A", "components": [ {"type": "Nope"} ]} ]})",
         "bad.json: /objects/0/components/0/type: unknown component class \"Nope\""},
        {R"({"scene": "S", "objects": [ {"name": "A", "components": [ {"type": "MessageProbe", "bogus": 1} ]} ]})",
         "bad.json: /objects/0/components/0/bogus: unknown field \"bogus\" of MessageProbe"},
        {R"({"scene": "S", "objects": [ {"name": "A", "components": [ {"type": "MessageProbe", "target": {"object": "Z"}} ]} ]})",
         "bad.json: /objects/0/components/0/target: no object \"Z\" in the scene"},
        {R"({"scene": "S", "objects": [ {"name": "A", "components": [ {"type": "MessageProbe", "pings": 2.5} ]} ]})",
         "bad.json: /objects/0/components/0/pings: expected a whole number"},
        {"{\"scene\": \"S\",\n \"objects\": [ }", "bad.json: 2:15: syntax error"},
    };
    for (const Case& c : cases) {
        try {
            SceneLoader::loadText(c.text, "bad.json");
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const LoadError& e) {
            // Compares only as many characters as the expected text has, since a syntax error may
            // go on with details of the parser.
            EXPECT_EQ(std::string(e.what()).substr(0, std::string(c.expected).size()), c.expected) << e.what();
        }
    }
}

}  // namespace
