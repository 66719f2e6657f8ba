// The unit tests run inside one started engine, as the game and the runner
// do; it stops after the last test, so leak checks see a clean exit.
#include <gtest/gtest.h>

#include <memory>

#include "platform/engine/Engine.h"

namespace {

class EngineEnvironment : public ::testing::Environment {
public:
    void SetUp() override { engine_ = std::make_unique<Engine>(); }
    void TearDown() override { engine_.reset(); }

private:
    std::unique_ptr<Engine> engine_;
};

[[maybe_unused]] ::testing::Environment* const kEngine = ::testing::AddGlobalTestEnvironment(new EngineEnvironment);

}  // namespace
