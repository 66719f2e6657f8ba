#include "platform/audio/AudioBackend.h"

#include "platform/core/EnginePart.h"

namespace {

class SilentBackend final : public AudioBackend {
public:
    void play(const AudioSource&, const AudioClip&, float, bool) override {}
    void stop(const AudioSource&) override {}
    void update(const AudioSource&) override {}
    void updateListener(Vec3, Quat, float) override {}
};

// Filled while the engine runs: its assembly installs the silent backend at
// start and removes the backend in use at stop, after the world has emptied.
std::unique_ptr<AudioBackend>& slot() {
    static std::unique_ptr<AudioBackend> backend;
    return backend;
}

}  // namespace

AudioBackend& AudioBackend::instance() {
    if (!slot()) engineNotRunning("AudioBackend");
    return *slot();
}

void AudioBackend::setInstance(std::unique_ptr<AudioBackend> backend) {
    slot() = backend ? std::move(backend) : std::make_unique<SilentBackend>();
}

void AudioBackend::remove() { slot().reset(); }
