#include "platform/audio/AudioBackend.h"

namespace {

class SilentBackend final : public AudioBackend {
public:
    void play(const AudioSource&, const AudioClip&, float, bool) override {}
    void stop(const AudioSource&) override {}
    void update(const AudioSource&) override {}
    void updateListener(Vec3, Quat, float) override {}
};

// Never destroyed: sources destroyed during static teardown still stop through it.
std::unique_ptr<AudioBackend>& slot() {
    static auto* backend = new std::unique_ptr<AudioBackend>(std::make_unique<SilentBackend>());
    return *backend;
}

}  // namespace

AudioBackend& AudioBackend::instance() { return *slot(); }

void AudioBackend::setInstance(std::unique_ptr<AudioBackend> backend) {
    slot() = backend ? std::move(backend) : std::make_unique<SilentBackend>();
}
