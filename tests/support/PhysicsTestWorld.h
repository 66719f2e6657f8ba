#pragma once
// A test on an empty world that runs one physics tick per frame; each test
// starts and ends with the world reset.
#include <gtest/gtest.h>

#include "platform/core/World.h"
#include "platform/base/Log.h"

class PhysicsTestWorld : public ::testing::Test {
protected:
    static constexpr float kStep = 0.02f;

    void SetUp() override {
        world.reset();
        world.setFrameTime(kStep);
        world.setPhysicsStep(kStep);
        Log::instance().clear();
    }
    void TearDown() override { world.reset(); }

    void run(int frames) {
        for (int i = 0; i < frames; ++i) world.runFrame();
    }

    World& world = World::get();
};
