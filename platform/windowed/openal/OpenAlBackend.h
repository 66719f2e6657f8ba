#pragma once
// The sound card behind AudioSource: OpenAL Soft plays each source's clips at
// its object, heard from the listener at the active camera with the global
// listener volume. The sources keep their own timing; this only mirrors them.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioBackend.h"

class OpenAlBackend final : public AudioBackend {
public:
    // Null, with the reason, when there is no sound device.
    static std::unique_ptr<OpenAlBackend> open(std::string& why);
    ~OpenAlBackend() override;

    void play(const AudioSource& source, const AudioClip& clip, float volumeScale, bool oneShot) override;
    void stop(const AudioSource& source) override;
    void update(const AudioSource& source) override;
    void updateListener(Vec3 position, Quat rotation, float volume) override;

    // What the device is called ("No Output", "ALSA Default"...).
    std::string deviceName() const;
    int voicesPlaying() const;

private:
    struct Device;
    struct Voice {
        unsigned source;
        float volumeScale;
        bool oneShot;
    };
    explicit OpenAlBackend(std::unique_ptr<Device> device);
    unsigned buffer(const AudioClip& clip);
    void place(const Voice& voice, const AudioSource& source) const;
    void reapFinished();

    std::unique_ptr<Device> device_;
    std::map<std::string, unsigned> buffers_;  // by clip path; 0: unplayable
    std::map<const AudioSource*, std::vector<Voice>> voices_;
};
