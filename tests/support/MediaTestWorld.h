#pragma once
// The world the media tests run in (sound, cameras, animation, waypoints,
// render components, headless advertising): reset before and after each
// test, at 1/60 s a frame on a 1920 x 1080 screen, with the records cleared.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/audio/OneShotAudio.h"
#include "platform/audio/SoundRecord.h"
#include "platform/components/AnimationPlayer.h"
#include "platform/components/Animator.h"
#include "platform/components/Camera.h"
#include "platform/components/Light.h"
#include "platform/components/Mesh.h"
#include "platform/components/ParticleEmitter.h"
#include "platform/components/Renderer.h"
#include "platform/components/WaypointMover.h"
#include "platform/core/App.h"
#include "platform/core/Describe.h"
#include "platform/core/World.h"
#include "platform/services/AdRecord.h"
#include "platform/services/Advertising.h"
#include "platform/base/Log.h"

inline constexpr float kTol = 1e-4f;

inline ClipRef makeClip(const std::string& name, float length) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->path = name;
    clip->length = length;
    return clip;
}

inline void runFrames(int count) {
    for (int i = 0; i < count; ++i) World::get().runFrame();
}

inline void expectNear(Vec3 actual, Vec3 expected, float tol = kTol) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
}

// Writes a registered field as the scene loader and the scenario runner do.
template <class T>
bool setField(T& component, const char* name, const Value& value, std::string* reason = nullptr) {
    const FieldInfo* field = Registry::instance().of<T>().field(name);
    if (!field) {
        ADD_FAILURE() << "no field " << name;
        return false;
    }
    std::string error;
    const bool ok = field->set(&component, value, error);
    if (reason) *reason = error;
    return ok;
}

template <class T>
Value getField(const T& component, const char* name) {
    return Registry::instance().of<T>().field(name)->get(&component);
}

// Adds a component to an inactive object, so that fields are set before its
// creation and first enable, as the scene loader does.
template <class T, class Setup>
T* addBeforeCreation(SceneObject* object, Setup setup) {
    object->setActive(false);
    T* added = object->add<T>();
    setup(*added);
    object->setActive(true);
    return added;
}

class MediaTest : public ::testing::Test {
protected:
    void SetUp() override {
        World::get().reset();
        World::get().setFrameTime(1.0 / 60.0);
        App::setScreenSize(1920, 1080);
        SoundRecord::instance().clear();
        AdRecord::instance() = AdRecord{};
        AdRecord::instance().clear();
    }
    void TearDown() override { World::get().reset(); }

    SceneObject* create(const std::string& name, Vec3 position = {}, SceneObject* parent = nullptr) {
        SceneObject* o = World::get().createObject(name, parent);
        o->setPosition(position);
        return o;
    }
};
