#include "platform/audio/AudioListener.h"

#include "platform/audio/AudioBackend.h"
#include "platform/core/App.h"
#include "platform/core/Describe.h"
#include "platform/core/SceneObject.h"

void AudioListener::describe(ClassBuilder<AudioListener>&) {}
REGISTER_COMPONENT(AudioListener);

// Late, so that it follows a camera that moved in the frame tick.
void AudioListener::onLateTick() {
    AudioBackend::instance().updateListener(object().position(), object().rotation(), App::listenerVolume());
}
