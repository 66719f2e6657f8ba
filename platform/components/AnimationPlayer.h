#pragma once
// Plays named clips on its object. A clip may carry transform keyframes,
// which drive the object's local position, rotation and scale while it plays.
//
// Scene fields:
//   clips        [{"name": "Fire", "length": 0.3,
//                  "keys": [{"t": 0, "position": [0, 0, 0], "rotation": [0, 0, 0], "scale": [1, 1, 1]}]}]
//                (each key may give any of the three; rotation is Euler degrees or a quaternion)
//   wrapMode     what a clip does at its end when its own wrap mode is "default"
//   model        {"asset": "models/NAME.glb"}: adds the file's clips by the names
//                stored in it (AnimationPlayer_model.cpp)
//   playAtStart  the clip to play when the component is first enabled on an active object ("" none)
//   clipMap      {"Walk": "walk", ...}: a name callers use -> the clip that plays for it,
//                so that a behaviour's own clip names reach a model's clips
//
// Clips on the same layer compete: play() and crossFade() stop or fade out
// the others there, and the pose comes from the highest layer that plays a
// keyed clip. Names of clips the player does not have are ignored.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Value.h"

enum class WrapMode { Default, Once, Loop, PingPong, ClampForever };

struct AnimationKey {
    float t = 0.0f;
    std::optional<Vec3> position;
    std::optional<Quat> rotation;
    std::optional<Vec3> scale;
};

class Model;
struct ModelClip;
struct ModelClipSample;

struct AnimationClip {
    std::string name;
    float length = 0.0f;
    std::vector<AnimationKey> keys;  // in time order
};

class AnimationPlayer : public Component {
public:
    WrapMode wrapMode = WrapMode::Once;
    std::string playAtStart;

    static void describe(ClassBuilder<AnimationPlayer>& c);

    // Replaces every clip; playback starts over.
    void setClips(std::vector<AnimationClip> clips);
    void addClip(AnimationClip clip);
    bool hasClip(std::string_view name) const;

    // Starts the clip, stopping the others on its layer. A clip already
    // playing carries on from where it is.
    bool play(const std::string& name);
    // Starts the clip, stopping every other.
    bool playOnly(const std::string& name);
    // Fades the clip in and the others on its layer out over `fadeSeconds`.
    void crossFade(const std::string& name, float fadeSeconds = 0.3f);
    // The same, once no clip on its layer is playing any more.
    void crossFadeQueued(const std::string& name, float fadeSeconds = 0.3f);
    void rewind(const std::string& name);
    void stop(const std::string& name);
    void stopAll();
    bool isPlaying(std::string_view name) const;
    bool isPlayingAny() const;

    float clipLength(std::string_view name) const;
    // Negative speeds play backwards.
    float clipSpeed(std::string_view name) const;
    void setClipSpeed(std::string_view name, float speed);
    WrapMode clipWrapMode(std::string_view name) const;
    void setClipWrapMode(std::string_view name, WrapMode mode);
    int clipLayer(std::string_view name) const;
    void setClipLayer(std::string_view name, int layer);
    // Seconds into the clip. Repeating clips keep counting past their length.
    float clipTime(std::string_view name) const;
    void setClipTime(std::string_view name, float seconds);
    // Time as a fraction of the length.
    float clipNormalizedTime(std::string_view name) const;
    void setClipNormalizedTime(std::string_view name, float fraction);

    // The model clips of the top layer that plays any, with their sample
    // times and weights: what the renderer poses the skeleton with.
    std::vector<ModelClipSample> modelSamples() const;
    const std::shared_ptr<const Model>& model() const { return model_; }

    void onEnable() override;
    void onFrameTick() override;

private:
    struct Playback {
        AnimationClip clip;
        float speed = 1.0f;
        WrapMode wrapMode = WrapMode::Default;
        int layer = 0;
        double time = 0.0;
        bool playing = false;
        float weight = 0.0f;
        float targetWeight = 0.0f;
        float fadeRate = 0.0f;  // weight per second towards the target
        // A clip of a model file: it poses the model's nodes and joints, not the object.
        std::shared_ptr<const Model> model;
        const ModelClip* modelClip = nullptr;
    };
    struct QueuedFade {
        std::string name;
        float fadeSeconds;
    };

    bool setClipsFromJson(const std::string& json, std::string& error);
    bool setModelFromJson(const std::string& json, std::string& error);
    bool setClipMapFromJson(const std::string& json, std::string& error);
    std::string clipMapText() const;
    void addModelClips();
    ValueList clipNames() const;

    Playback* find(std::string_view name);
    const Playback* find(std::string_view name) const;
    WrapMode effectiveWrap(const Playback& p) const;
    void start(Playback& p);
    void halt(Playback& p);
    bool layerBusy(int layer) const;
    void advance(Playback& p, float dt);
    void startQueuedFades();
    void applyPose();
    double sampleTime(const Playback& p) const;

    std::shared_ptr<const Model> model_;
    std::map<std::string, std::string, std::less<>> clipMap_;
    std::vector<Playback> clips_;
    std::vector<QueuedFade> queued_;
    bool startedOnce_ = false;
};
