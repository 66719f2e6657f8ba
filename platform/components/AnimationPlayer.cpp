/*
 * Moves the time of each playing clip forward every frame, blends the keyframe poses of the
 * highest contributing layer and writes the result to the object's local transform. Inline clips
 * read from JSON and clips of a model share one list of playbacks, which holds their time, weight,
 * layer and speed. Calls such as play and crossFade only change that state and the queue of
 * waiting fades. The frame tick then advances, poses, halts what has ended and starts queued
 * fades, in that order. Names given by callers are resolved in one place, which applies the clip
 * map first.
 */
#include "platform/components/AnimationPlayer.h"
#include "platform/base/JsonTextCheck.h"

#include <algorithm>
#include <cmath>

#include "platform/assets/ModelFile.h"
#include "platform/core/Clock.h"
#include "platform/core/Describe.h"
#include "platform/core/JsonReader.h"
#include "platform/core/SceneObject.h"

namespace {

// A clip counts as ended this close to its end, as waits do.
constexpr double kEndSlack = 1e-6;

const std::vector<std::string> kWrapModeNames = {"default", "once", "loop", "pingPong", "clampForever"};

// ---------------------------------------------------------------- reading clips from scene data

// Faults name their place as a JSON pointer into the field's value.
struct ClipReader {
    const JsonReader& in;

    static bool finiteFloats(const Json& value, std::size_t minCount, std::size_t maxCount, std::vector<float>& out) {
        if (!value.is_array() || value.size() < minCount || value.size() > maxCount) return false;
        out.clear();
        for (const Json& item : value) {
            if (!item.is_number() || !std::isfinite(jsonFloat(item))) return false;
            out.push_back(jsonFloat(item));
        }
        return true;
    }

    Vec3 vector(const Json& value, const std::string& place) const {
        std::vector<float> f;
        if (!finiteFloats(value, 3, 3, f)) in.fail(place, "expected 3 numbers");
        return Vec3{f[0], f[1], f[2]};
    }

    // Euler degrees like the scene's "rotation", or a quaternion [x, y, z, w].
    Quat rotation(const Json& value, const std::string& place) const {
        std::vector<float> f;
        if (!finiteFloats(value, 3, 4, f)) in.fail(place, "expected 3 Euler angles or a quaternion of 4 numbers");
        // The count alone tells the two forms apart. A quaternion is scaled to unit length, so [0,
        // 0, 0, 2] reads as [0, 0, 0, 1].
        return f.size() == 3 ? fromEuler({f[0], f[1], f[2]}) : normalize(Quat{f[0], f[1], f[2], f[3]});
    }

    // A track the keyframe does not give stays empty, which sampleTrack skips over instead of
    // reading it as zero.
    AnimationKey key(const Json& value, const std::string& place) const {
        in.object(value, place, "a keyframe object");
        if (!value.contains("t")) in.fail(place, "missing \"t\"");
        AnimationKey key;
        for (const auto& [name, item] : value.items()) {
            const std::string at = pointerAt(place, name);
            if (name == "t") {
                if (!item.is_number() || !std::isfinite(jsonFloat(item))) in.fail(at, "expected seconds");
                key.t = jsonFloat(item);
            } else if (name == "position") {
                key.position = vector(item, at);
            } else if (name == "rotation") {
                key.rotation = rotation(item, at);
            } else if (name == "scale") {
                key.scale = vector(item, at);
            } else {
                in.fail(at, "unknown key \"" + name + "\" (expected t, position, rotation, scale)");
            }
        }
        return key;
    }

    // Keys are optional: a clip without them still runs for its length and keeps its layer busy,
    // but applyPose passes it over.
    AnimationClip clip(const Json& value, const std::string& place) const {
        in.object(value, place, "a clip object");
        if (!value.contains("name")) in.fail(place, "missing \"name\"");
        if (!value.contains("length")) in.fail(place, "missing \"length\"");
        AnimationClip clip;
        for (const auto& [name, item] : value.items()) {
            const std::string at = pointerAt(place, name);
            if (name == "name") {
                clip.name = in.nonEmptyText(item, at, "a clip name");
            } else if (name == "length") {
                clip.length = in.nonNegativeFloat(item, at, "seconds, 0 or more");
            } else if (name == "keys") {
                const Json& keys = in.list(item, at, "a list of keyframes");
                for (std::size_t i = 0; i < keys.size(); ++i) clip.keys.push_back(key(keys[i], pointerAt(at, i)));
            } else {
                in.fail(at, "unknown key \"" + name + "\" (expected name, length, keys)");
            }
        }
        // sampleTrack stops at the first key later than the time asked for, so it needs time
        // order. The stable sort keeps keys of equal time as the scene lists them, and at that
        // time the last of them wins.
        std::stable_sort(clip.keys.begin(), clip.keys.end(),
                         [](const AnimationKey& a, const AnimationKey& b) { return a.t < b.t; });
        return clip;
    }

    std::vector<AnimationClip> clips(const Json& value) const {
        in.list(value, "", "a list of clips");
        std::vector<AnimationClip> clips;
        for (std::size_t i = 0; i < value.size(); ++i) {
            const std::string place = pointerAt("", i);
            AnimationClip c = clip(value[i], place);
            // Without this check addClip would silently drop the earlier of two clips with one
            // name. A repeat at index 2 is reported at "/2/name".
            for (const AnimationClip& earlier : clips)
                if (earlier.name == c.name) in.fail(place + "/name", "clip \"" + c.name + "\" given twice");
            clips.push_back(std::move(c));
        }
        return clips;
    }
};

// ---------------------------------------------------------------- sampling keyframes

// The track's value at time t: held before the first and after the last key
// that sets it, interpolated between two.
template <class V, class Mix>
std::optional<V> sampleTrack(const std::vector<AnimationKey>& keys, std::optional<V> AnimationKey::*track, float t,
                             Mix mix) {
    const AnimationKey* before = nullptr;
    const AnimationKey* after = nullptr;
    // Keys that leave this track unset are skipped, so the two neighbours may lie several keys
    // apart. With t = 0.5 and values set at 0 and 2 the mix gets 0.5 / 2 = 0.25. As before->t <= t
    // < after->t, the divisor there is above zero.
    for (const AnimationKey& key : keys) {
        if (!(key.*track)) continue;
        if (key.t <= t) {
            before = &key;
        } else {
            after = &key;
            break;
        }
    }
    if (!before && !after) return std::nullopt;
    if (!after) return *(before->*track);
    if (!before) return *(after->*track);
    return mix(*(before->*track), *(after->*track), (t - before->t) / (after->t - before->t));
}

Vec3 mixVectors(Vec3 a, Vec3 b, float t) { return lerp(a, b, t); }
Quat mixRotations(Quat a, Quat b, float t) { return slerp(a, b, t); }

// Weighted average of the poses of one layer; rotations blend by successive slerps.
struct PoseBlend {
    Vec3 position{}, scale{};
    Quat rotation{};
    float positionWeight = 0, rotationWeight = 0, scaleWeight = 0;

    // Each track has its own weight total because a clip may leave one out: a clip with only
    // rotation keys does not pull the averaged position towards zero. The weight must be above
    // zero, which applyPose sees to.
    void add(const std::vector<AnimationKey>& keys, float t, float weight) {
        if (auto p = sampleTrack(keys, &AnimationKey::position, t, mixVectors)) {
            position += *p * weight;
            positionWeight += weight;
        }
        if (auto s = sampleTrack(keys, &AnimationKey::scale, t, mixVectors)) {
            scale += *s * weight;
            scaleWeight += weight;
        }
        if (auto r = sampleTrack(keys, &AnimationKey::rotation, t, mixRotations)) {
            rotationWeight += weight;
            // The first rotation gets the factor 1 and so replaces the initial value. Weights 1, 1
            // and 2 give the factors 1, 1/2 and 2/4, which leaves each pose its share of the
            // total.
            rotation = slerp(rotation, *r, weight / rotationWeight);
        }
    }

    // Dividing by the total makes weights relative: a lone clip at weight 0.1 gives 0.1 * p / 0.1,
    // its full pose. A track that no clip set keeps the object's present value.
    void applyTo(SceneObject& object) const {
        if (positionWeight > 0) object.setLocalPosition(position / positionWeight);
        if (rotationWeight > 0) object.setLocalRotation(rotation);
        if (scaleWeight > 0) object.setLocalScale(scale / scaleWeight);
    }
};

// fmod keeps the sign of its first argument, so a clip played backwards past 0 would get a
// negative time: for -0.5 and a period of 2 it gives -0.5, lifted here to 1.5. The period must be
// above zero.
double positiveModulo(double value, double period) {
    const double m = std::fmod(value, period);
    return m < 0.0 ? m + period : m;
}

}  // namespace

// ---------------------------------------------------------------- registration

void AnimationPlayer::describe(ClassBuilder<AnimationPlayer>& c) {
    c.dataField(
         "clips", [](const AnimationPlayer& a) { return a.clipNames(); },
         [](AnimationPlayer& a, const std::string& text, std::string& error) { return a.setClipsFromJson(text, error); })
        .dataField(
            "model", [](const AnimationPlayer& a) { return a.model() ? a.model()->path : std::string(); },
            [](AnimationPlayer& a, const std::string& text, std::string& error) { return a.setModelFromJson(text, error); })
        .dataField(
            "clipMap", [](const AnimationPlayer& a) { return a.clipMapText(); },
            [](AnimationPlayer& a, const std::string& text, std::string& error) {
                return a.setClipMapFromJson(text, error);
            })
        .field("wrapMode", &AnimationPlayer::wrapMode, kWrapModeNames)
        .field("playAtStart", &AnimationPlayer::playAtStart)
        .op<&AnimationPlayer::play>("play")
        .op<&AnimationPlayer::playOnly>("playOnly")
        .op<&AnimationPlayer::crossFade>("crossFade")
        .op<&AnimationPlayer::crossFadeQueued>("crossFadeQueued")
        .op<&AnimationPlayer::rewind>("rewind")
        .op<&AnimationPlayer::stop>("stop")
        .op<&AnimationPlayer::stopAll>("stopAll");
}
REGISTER_COMPONENT(AnimationPlayer);

// The list is built aside and handed over only once all of it was read, so a fault leaves the
// present clips and their playback as they were.
bool AnimationPlayer::setClipsFromJson(const std::string& text, std::string& error) {
    std::vector<AnimationClip> clips;
    if (!JsonReader::readValue(text, error, [&](const JsonReader& in, const Json& value) {
            clips = ClipReader{in}.clips(value);
        }))
        return false;
    setClips(std::move(clips));
    return true;
}

// Targets are not checked against the clips; a name mapped to a clip that does not exist simply
// finds nothing.
bool AnimationPlayer::setClipMapFromJson(const std::string& text, std::string& error) {
    std::map<std::string, std::string, std::less<>> map;
    if (!JsonReader::readValue(text, error, [&](const JsonReader& in, const Json& value) {
            in.object(value, "", "an object of clip names (\"Walk\": \"walk\")");
            for (const auto& [name, item] : value.items()) {
                const std::string at = pointerAt("", name);
                if (name.empty()) in.fail(at, "expected a clip name, not an empty text");
                map[name] = in.nonEmptyText(item, at, "the name of the clip to play");
            }
        }))
        return false;
    clipMap_ = std::move(map);
    return true;
}

std::string AnimationPlayer::clipMapText() const {
    Json j = Json::object();
    for (const auto& [name, clip] : clipMap_) j[name] = clip;
    return j.dump();
}

ValueList AnimationPlayer::clipNames() const {
    ValueList names;
    for (const Playback& p : clips_) names.emplace_back(p.clip.name);
    return names;
}

// ---------------------------------------------------------------- clips

void AnimationPlayer::setClips(std::vector<AnimationClip> clips) {
    clips_.clear();
    queued_.clear();
    addModelClips();
    for (AnimationClip& clip : clips) addClip(std::move(clip));
}

// The replaced clip loses its whole playback, so its speed, layer and wrap mode return to their
// defaults and it stops. Names are compared directly here, without the clip map.
void AnimationPlayer::addClip(AnimationClip clip) {
    std::erase_if(clips_, [&](const Playback& p) { return p.clip.name == clip.name; });
    Playback p;
    p.clip = std::move(clip);
    clips_.push_back(std::move(p));
}

bool AnimationPlayer::hasClip(std::string_view name) const { return find(name) != nullptr; }

// A mapped name always stands for its clip, even beside a clip of its own name.
AnimationPlayer::Playback* AnimationPlayer::find(std::string_view name) {
    // The map is applied once and not followed further: with {"Walk": "walk", "walk": "run"},
    // asking for Walk gives the clip walk. The pointer returned holds only until clips_ is next
    // changed.
    if (auto mapped = clipMap_.find(name); mapped != clipMap_.end()) name = mapped->second;
    for (Playback& p : clips_)
        if (p.clip.name == name) return &p;
    return nullptr;
}

const AnimationPlayer::Playback* AnimationPlayer::find(std::string_view name) const {
    return const_cast<AnimationPlayer*>(this)->find(name);
}

// The clip's own mode comes before the player's, and two Defaults mean Once, so callers never get
// Default back.
WrapMode AnimationPlayer::effectiveWrap(const Playback& p) const {
    if (p.wrapMode != WrapMode::Default) return p.wrapMode;
    return wrapMode != WrapMode::Default ? wrapMode : WrapMode::Once;
}

// ---------------------------------------------------------------- playing

// A stopped clip starts at its beginning, which is its end when it plays backwards.
void AnimationPlayer::start(Playback& p) {
    // Other times are kept, so setClipTime to 1.5 on a stopped clip followed by play starts it at
    // 1.5 seconds.
    if (!p.playing && p.speed < 0.0f && p.time <= 0.0) p.time = p.clip.length;
    p.playing = true;
    p.weight = p.targetWeight = 1.0f;
    p.fadeRate = 0.0f;
}

// Only the state of this run is cleared; speed, wrap mode and layer stay for the next start.
void AnimationPlayer::halt(Playback& p) {
    p.playing = false;
    p.time = 0.0;
    p.weight = p.targetWeight = p.fadeRate = 0.0f;
}

bool AnimationPlayer::play(const std::string& name) {
    Playback* p = find(name);
    if (!p) return false;
    // Others on the layer are halted even when they are not playing, which also resets a time set
    // on them in advance. Queued fades stay in the queue.
    for (Playback& other : clips_)
        if (&other != p && other.layer == p->layer) halt(other);
    start(*p);
    return true;
}

bool AnimationPlayer::playOnly(const std::string& name) {
    Playback* p = find(name);
    if (!p) return false;
    for (Playback& other : clips_)
        if (&other != p) halt(other);
    start(*p);
    return true;
}

void AnimationPlayer::crossFade(const std::string& name, float fadeSeconds) {
    Playback* p = find(name);
    if (!p) return;
    // The negated test also catches NaN. With no positive duration the rate below could not be
    // formed, so play cuts the others off at once.
    if (!(fadeSeconds > 0.0f)) {
        play(name);
        return;
    }
    // A fade over 0.25 seconds has a rate of 4 per second, which moves a weight by 0.4 in a tick
    // of 0.1 seconds. The others go on playing until onFrameTick finds them at zero and halts
    // them.
    const float rate = 1.0f / fadeSeconds;
    for (Playback& other : clips_) {
        if (&other == p || other.layer != p->layer || !other.playing) continue;
        other.targetWeight = 0.0f;
        other.fadeRate = rate;
    }
    // Has to be read before start, which sets playing and raises the weight to 1. Only a clip that
    // was stopped goes back to 0 to fade in.
    const bool fadingInFromSilence = !p->playing;
    start(*p);
    if (fadingInFromSilence) p->weight = 0.0f;
    p->fadeRate = rate;
}

// Queuing the fade that already waits last adds nothing (a gun firing every
// frame queues its way back to idle each time).
void AnimationPlayer::crossFadeQueued(const std::string& name, float fadeSeconds) {
    // The name is checked now and looked up again when its turn comes, as clips or the map may
    // have changed by then. If nothing is waiting and the layer is idle, the fade starts within
    // this call.
    if (!find(name)) return;
    if (queued_.empty() || queued_.back().name != name) queued_.push_back({name, fadeSeconds});
    startQueuedFades();
}

bool AnimationPlayer::layerBusy(int layer) const {
    return std::any_of(clips_.begin(), clips_.end(), [&](const Playback& p) { return p.playing && p.layer == layer; });
}

// The queue runs strictly in order: a first entry whose layer is busy holds back those behind it,
// even for other layers. Entries whose clip is gone are dropped. A started clip makes its own
// layer busy, so at most one fade per layer starts in a call.
void AnimationPlayer::startQueuedFades() {
    while (!queued_.empty()) {
        Playback* p = find(queued_.front().name);
        if (p && layerBusy(p->layer)) return;
        if (p) crossFade(queued_.front().name, queued_.front().fadeSeconds);
        // Erased only after crossFade, which is passed a reference to the name inside this entry.
        queued_.erase(queued_.begin());
    }
}

void AnimationPlayer::rewind(const std::string& name) {
    if (Playback* p = find(name)) p->time = 0.0;
}

// The queue is left alone, so a fade waiting for this layer can start on the next tick; stopAll
// empties it as well.
void AnimationPlayer::stop(const std::string& name) {
    if (Playback* p = find(name)) halt(*p);
}

void AnimationPlayer::stopAll() {
    for (Playback& p : clips_) halt(p);
    queued_.clear();
}

bool AnimationPlayer::isPlaying(std::string_view name) const {
    const Playback* p = find(name);
    return p && p->playing;
}

bool AnimationPlayer::isPlayingAny() const {
    return std::any_of(clips_.begin(), clips_.end(), [](const Playback& p) { return p.playing; });
}

// ---------------------------------------------------------------- per-clip settings

float AnimationPlayer::clipLength(std::string_view name) const {
    const Playback* p = find(name);
    return p ? p->clip.length : 0.0f;
}

float AnimationPlayer::clipSpeed(std::string_view name) const {
    const Playback* p = find(name);
    return p ? p->speed : 0.0f;
}

void AnimationPlayer::setClipSpeed(std::string_view name, float speed) {
    if (Playback* p = find(name)) p->speed = speed;
}

// This is the clip's own setting and may be Default; effectiveWrap tells which mode applies.
WrapMode AnimationPlayer::clipWrapMode(std::string_view name) const {
    const Playback* p = find(name);
    return p ? p->wrapMode : WrapMode::Default;
}

void AnimationPlayer::setClipWrapMode(std::string_view name, WrapMode mode) {
    if (Playback* p = find(name)) p->wrapMode = mode;
}

int AnimationPlayer::clipLayer(std::string_view name) const {
    const Playback* p = find(name);
    return p ? p->layer : 0;
}

void AnimationPlayer::setClipLayer(std::string_view name, int layer) {
    if (Playback* p = find(name)) p->layer = layer;
}

float AnimationPlayer::clipTime(std::string_view name) const {
    const Playback* p = find(name);
    return p ? float(p->time) : 0.0f;
}

void AnimationPlayer::setClipTime(std::string_view name, float seconds) {
    if (Playback* p = find(name)) p->time = seconds;
}

// Passes 1 on repeating clips: 5 seconds into a clip of length 2 give 2.5. A zero length gives 0
// instead of a division by zero.
float AnimationPlayer::clipNormalizedTime(std::string_view name) const {
    const Playback* p = find(name);
    return p && p->clip.length > 0.0f ? float(p->time / double(p->clip.length)) : 0.0f;
}

void AnimationPlayer::setClipNormalizedTime(std::string_view name, float fraction) {
    if (Playback* p = find(name)) p->time = double(fraction) * double(p->clip.length);
}

// ---------------------------------------------------------------- the frame

void AnimationPlayer::onEnable() {
    // Only the first call may start a clip, so disabling and enabling the component again does not
    // restart it.
    if (startedOnce_) return;
    startedOnce_ = true;
    if (!playAtStart.empty()) play(playAtStart);
}

// The pose is taken before ended clips are halted, because halt clears time and weight and the
// last frame would not show. Queued fades come last, when those halts have freed their layers; a
// clip started there is first posed on the next tick.
void AnimationPlayer::onFrameTick() {
    const float dt = Clock::deltaTime();
    for (Playback& p : clips_)
        if (p.playing) advance(p, dt);
    applyPose();
    for (Playback& p : clips_) {
        // A clip fading in from a stop also has weight 0 at first, so the target is tested too.
        const bool fadedOut = p.targetWeight == 0.0f && p.weight <= 0.0f;
        const bool onceEnded = effectiveWrap(p) == WrapMode::Once &&
                               (p.speed >= 0.0f ? p.time >= double(p.clip.length) : p.time <= 0.0);
        if (p.playing && (fadedOut || onceEnded)) halt(p);
    }
    startQueuedFades();
}

// A clip that plays once is held on its last frame for the tick it ends in.
void AnimationPlayer::advance(Playback& p, float dt) {
    p.time += double(dt) * double(p.speed);
    if (p.fadeRate > 0.0f) p.weight = moveTowards(p.weight, p.targetWeight, p.fadeRate * dt);
    if (effectiveWrap(p) != WrapMode::Once) return;
    const double length = p.clip.length;
    // Sums of frame times can fall just short of the end: three ticks of 0.1f make about
    // 0.3000000045, below a length of 0.3f, which is about 0.3000000119. The slack ends the clip
    // in that tick and not one later, and setting the exact end lets onFrameTick compare without
    // slack.
    if (p.speed >= 0.0f && p.time >= length - kEndSlack) p.time = length;
    if (p.speed < 0.0f && p.time <= kEndSlack) p.time = 0.0;
}

double AnimationPlayer::sampleTime(const Playback& p) const {
    const double length = p.clip.length;
    // At length 2, Loop turns time 5 into 1. PingPong turns time 3 into 4 - 3 = 1, on the way
    // back. Zero lengths are caught first because fmod by 0 gives NaN. The default branch serves
    // Once and ClampForever and holds the nearer end.
    switch (effectiveWrap(p)) {
        case WrapMode::Loop: return length > 0.0 ? positiveModulo(p.time, length) : 0.0;
        case WrapMode::PingPong: {
            if (length <= 0.0) return 0.0;
            const double phase = positiveModulo(p.time, 2.0 * length);
            return phase > length ? 2.0 * length - phase : phase;
        }
        default: return std::clamp(p.time, 0.0, length);
    }
}

void AnimationPlayer::applyPose() {
    // Model clips pose the model's nodes (modelSamples), not the object.
    auto contributes = [](const Playback& p) { return p.playing && p.weight > 0.0f && !p.clip.keys.empty(); };
    // Layers do not mix: a clip on a higher layer hides the keyed clips below it entirely, even at
    // weight 0.1.
    std::optional<int> topLayer;
    for (const Playback& p : clips_)
        if (contributes(p) && (!topLayer || p.layer > *topLayer)) topLayer = p.layer;
    if (!topLayer) return;
    PoseBlend blend;
    for (const Playback& p : clips_)
        if (contributes(p) && p.layer == *topLayer) blend.add(p.clip.keys, float(sampleTime(p)), p.weight);
    blend.applyTo(object());
}
