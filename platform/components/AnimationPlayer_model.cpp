// Clips from a model file. They play through the same playbacks as inline
// clips (length, wrap mode, layers, fades), so a scenario cannot tell them
// apart; only their pose differs: it goes to the model's nodes and joints.
#include <nlohmann/json.hpp>

#include "platform/assets/ModelFile.h"
#include "platform/components/AnimationPlayer.h"

bool AnimationPlayer::setModelFromJson(const std::string& text, std::string& error) {
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_string() && j.get<std::string>().empty()) {
        model_.reset();
        return true;
    }
    if (!j.is_object() || j.size() != 1 || !j.contains("asset") || !j["asset"].is_string()) {
        error = "expected a model {\"asset\": \"models/NAME.glb\"}";
        return false;
    }
    AssetRequest request;
    request.kind = Model::kKind;
    request.path = j["asset"].get<std::string>();
    auto model = std::dynamic_pointer_cast<const Model>(loadAsset(request, error));
    if (!model) return false;
    model_ = std::move(model);
    addModelClips();
    return true;
}

// Inline clips given after the model replace its clips of the same name.
void AnimationPlayer::addModelClips() {
    if (!model_) return;
    for (const ModelClip& source : model_->clips) {
        std::erase_if(clips_, [&](const Playback& p) { return p.clip.name == source.name; });
        Playback p;
        p.clip.name = source.name;
        p.clip.length = source.length;
        p.model = model_;
        p.modelClip = &source;
        clips_.push_back(std::move(p));
    }
}

std::vector<ModelClipSample> AnimationPlayer::modelSamples() const {
    auto contributes = [](const Playback& p) { return p.playing && p.weight > 0.0f && p.modelClip; };
    std::optional<int> topLayer;
    for (const Playback& p : clips_)
        if (contributes(p) && (!topLayer || p.layer > *topLayer)) topLayer = p.layer;
    std::vector<ModelClipSample> samples;
    if (!topLayer) return samples;
    for (const Playback& p : clips_)
        if (contributes(p) && p.layer == *topLayer) samples.push_back({p.modelClip, float(sampleTime(p)), p.weight});
    return samples;
}
