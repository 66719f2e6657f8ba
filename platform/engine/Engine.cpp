#include "platform/engine/Engine.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/base/Prefs.h"
#include "platform/core/World.h"
#include "platform/gui/GuiFrame.h"
#include "platform/input/Input.h"
#include "platform/navigation/NavMesh.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/services/Advertising.h"

namespace {

bool gRunning = false;

// Settings reach the disk once per frame at most, so nothing is lost on a crash later.
class PrefsSave final : public EngineSubsystem {
public:
    void frameEnd() override {
        if (Prefs::instance().dirty()) Prefs::instance().save();
    }
};

}  // namespace

struct Engine::Parts {
    std::unique_ptr<Input> input;
    std::unique_ptr<PhysicsWorld> physics;
    std::unique_ptr<NavMesh> navigation;
    std::unique_ptr<GuiFrame> guiFrame;
    PrefsSave prefsSave;
    // In frame order; stopped in reverse.
    std::vector<EngineSubsystem*> frame;
};

Engine::Engine() : parts_(std::make_unique<Parts>()) {
    if (gRunning) {
        std::fprintf(stderr, "the engine is started twice\n");
        std::abort();
    }
    gRunning = true;
    World& world = World::get();
    AudioBackend::setInstance(nullptr);  // silent until a face installs its own

    Parts& p = *parts_;
    p.input = std::make_unique<Input>();
    EnginePart<Input>::install(p.input.get());
    p.physics = std::make_unique<PhysicsWorld>();
    EnginePart<PhysicsWorld>::install(p.physics.get());
    p.navigation = std::make_unique<NavMesh>();
    EnginePart<NavMesh>::install(p.navigation.get());
    p.guiFrame = std::make_unique<GuiFrame>();
    EnginePart<GuiFrame>::install(p.guiFrame.get());
    p.frame = {&p.input->frameHook(), p.physics.get(), p.navigation.get(), p.guiFrame.get()};
    for (EngineSubsystem* s : p.frame) world.addSubsystem(s);
    // The headless provider joins the frame itself, after the GUI frame; a face may swap it.
    AdvertisingService::setInstance(std::make_unique<HeadlessAdvertising>());
    world.addSubsystem(&p.prefsSave);
    p.frame.push_back(&p.prefsSave);
}

Engine::~Engine() {
    World& world = World::get();
    // Components leave while physics, navigation, sound and the GUI still answer them.
    world.reset();
    world.clearBuildScenes();
    AdvertisingService::remove();

    Parts& p = *parts_;
    for (auto it = p.frame.rbegin(); it != p.frame.rend(); ++it) world.removeSubsystem(*it);
    EnginePart<GuiFrame>::install(nullptr);
    p.guiFrame.reset();
    EnginePart<NavMesh>::install(nullptr);
    p.navigation.reset();
    EnginePart<PhysicsWorld>::install(nullptr);
    p.physics.reset();
    EnginePart<Input>::install(nullptr);
    p.input.reset();
    AudioBackend::remove();
    gRunning = false;
}

bool Engine::running() { return gRunning; }
