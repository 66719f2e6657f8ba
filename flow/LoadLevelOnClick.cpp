/*
 * Polls the left mouse button on every frame tick and turns a press into a LoadNextLevel message
 * to the component's own object, which must have a receiver.
 */
#include "flow/LoadLevelOnClick.h"

#include "flow/GameNames.h"
#include "flow/InputActions.h"
#include "platform/core/Describe.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"

void LoadLevelOnClick::describe(ClassBuilder<LoadLevelOnClick>&) {}
REGISTER_COMPONENT(LoadLevelOnClick);

void LoadLevelOnClick::onFrameTick() {
    if (Input::plain().mousePressed(MouseButton::Left))
        sendMessage(object(), Message::LoadNextLevel, {}, Receiver::Required);
}
