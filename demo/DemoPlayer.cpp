#include "demo/DemoPlayer.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

#include "flow/GameNames.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/gui/BarWidget.h"
#include "platform/gui/GuiRecord.h"
#include "platform/gui/ScreenText.h"
#include "platform/gui/TextLabel.h"
#include "platform/input/InputNames.h"
#include "platform/navigation/NavMesh.h"

namespace {

// What it goes after, nearest first; the game's objective kinds.
constexpr const char* kObjectiveTags[] = {Tag::Enemy, Tag::MachineGun, Tag::EnemyTank, Tag::Heli};
constexpr const char* kHealthPickups[] = {"MedKit", "HealthPack", "FirstAid"};

constexpr float kEngageRange = 30.0f;     // close enough to open fire
constexpr float kStandOff = 9.0f;         // stops walking in on a target this close
constexpr float kFireCone = 2.5f;         // degrees of aim error that still fire
constexpr float kPush = 2.0f;             // movement axis per unit of the route's direction
constexpr float kTurnGain = 0.06f;        // look axis per degree of error
constexpr float kMaxLook = 4.0f;          // the largest look delta a frame
constexpr float kAimHeight = 0.4f;        // above an object's origin: the body, not the feet
constexpr float kCornerReached = 1.0f;
constexpr float kLowHealth = 40.0f;  // percent of the bar
constexpr long kReplanFrames = 30;
constexpr long kStuckCheckFrames = 60;
constexpr float kStuckDistance = 0.5f;
constexpr int kSidestepFrames = 40;
constexpr long kClickFrames = 30;
constexpr int kLeftButton = 0;
constexpr long kSwitchAfterFrames = 600;  // ten seconds on one target without it falling

constexpr float kRadToDeg = 1.0f / kDeg2Rad;

float yawOf(Vec3 v) { return std::atan2(v.x, v.z) * kRadToDeg; }
float pitchOf(Vec3 v) { return std::atan2(v.y, std::sqrt(v.x * v.x + v.z * v.z)) * kRadToDeg; }

// As a scenario's `hold`: the name down as a button and as a key.
void hold(InputFrame& frame, std::string_view name) {
    frame.buttons.insert(std::string(name));
    std::string key(name);
    for (char& c : key) c = char(std::tolower(static_cast<unsigned char>(c)));
    frame.keys.insert(key);
}

const std::string* hudText(const char* objectName) {
    SceneObject* o = World::get().findByName(objectName);
    if (!o) return nullptr;
    if (auto* label = o->get<TextLabel>()) return &label->text;
    if (auto* text = o->get<ScreenText>()) return &text->text;
    return nullptr;
}

bool isHealthPickup(const std::string& name) {
    for (const char* prefix : kHealthPickups)
        if (name.rfind(prefix, 0) == 0) return true;
    return false;
}

// How full the health bar is, in percent; full when the screen shows none.
float healthShown() {
    for (SceneObject* o : World::get().objectsInOrder())
        if (o->activeInHierarchy() && o->name() == "HealthBar")
            if (auto* bar = o->get<BarWidget>(); bar && bar->maxValue > 0) return 100.0f * float(bar->value) / float(bar->maxValue);
    return 100.0f;
}

// The level-clear screen's way on, as its button reads.
const GuiDrawCall* nextLevelButton() {
    for (const GuiDrawCall& call : GuiRecord::instance().lastPass()) {
        if (call.kind != "button") continue;
        std::string text = call.text;
        for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
        if (text.find("next") != std::string::npos) return &call;
    }
    return nullptr;
}

}  // namespace

InputFrame DemoPlayer::next() {
    InputFrame frame;
    World& world = World::get();
    ++frame_;
    if (clickNextLevel(frame)) return frame;
    SceneObject* player = world.findByTag(Tag::Player);
    SceneObject* camera = world.findByTag(Tag::MainCamera);
    if (!player || !camera) return frame;
    const Vec3 position = player->position();

    SceneObject* target = nearestObjective(position);
    SceneObject* pickup = pickupWanted(position);
    SceneObject* goal = pickup ? pickup : target;
    if (!goal) return frame;

    if (goal != routeTarget_ || frame_ - routeFrame_ >= kReplanFrames) planRoute(position, goal);
    const Vec3 eye = camera->position();
    const Vec3 aimPoint = target ? target->position() + Vec3{0, kAimHeight, 0} : eye + camera->forward();
    const float targetDistance = target ? distance(eye, aimPoint) : 1e9f;
    const bool fighting = target && !pickup && targetDistance < kEngageRange;

    Vec3 heading = nextCorner(position) - position;
    heading.y = 0.0f;
    const Vec3 wanted = fighting ? aimPoint - eye : heading;
    look(frame, camera->forward(), wanted);

    if (!fighting || targetDistance > kStandOff) walk(frame, position, heading, camera->forward());
    if (fighting) {
        const float aimError = std::fabs(deltaAngle(yawOf(camera->forward()), yawOf(aimPoint - eye))) +
                               std::fabs(pitchOf(camera->forward()) - pitchOf(aimPoint - eye));
        engage(frame, aimError, targetDistance);
        switchWhenStuckOnTarget(frame, target);
    }
    reloadWhenEmpty(frame);
    return frame;
}

// A cleared level: point at its "next" button and click, a press every half second.
bool DemoPlayer::clickNextLevel(InputFrame& frame) const {
    const GuiDrawCall* button = nextLevelButton();
    if (!button) return false;
    frame.mousePosition = GuiRecord::screenCentre(*button);
    if (frame_ % kClickFrames == 0) frame.mouse.insert(kLeftButton);
    return true;
}

SceneObject* DemoPlayer::nearestObjective(Vec3 from) const {
    SceneObject* best = nullptr;
    float bestDistance = 0.0f;
    for (const char* tag : kObjectiveTags)
        for (SceneObject* o : World::get().findAllByTag(tag)) {
            const float d = distance(from, o->position());
            if (!best || d < bestDistance) best = o, bestDistance = d;
        }
    return best;
}

SceneObject* DemoPlayer::pickupWanted(Vec3 from) const {
    if (healthShown() >= kLowHealth) return nullptr;
    SceneObject* best = nullptr;
    float bestDistance = 0.0f;
    for (SceneObject* o : World::get().objectsInOrder()) {
        if (!o->activeInHierarchy() || !isHealthPickup(o->name())) continue;
        const float d = distance(from, o->position());
        if (!best || d < bestDistance) best = o, bestDistance = d;
    }
    return best;
}

// The navigation mesh's path when there is one; straight at it otherwise.
void DemoPlayer::planRoute(Vec3 from, SceneObject* goal) {
    const Vec3 to = goal->position();
    routeTarget_ = goal;
    corners_.clear();
    corner_ = 0;
    NavMesh& mesh = NavMesh::instance();
    mesh.ensureBaked();
    if (!mesh.baked() || mesh.findPath(from, to, corners_) == PathResult::None) corners_ = {to};
    routeFrame_ = frame_;
}

Vec3 DemoPlayer::nextCorner(Vec3 from) {
    while (corner_ + 1 < corners_.size()) {
        Vec3 flat = corners_[corner_] - from;
        flat.y = 0.0f;
        if (length(flat) > kCornerReached) break;
        ++corner_;
    }
    return corners_.empty() ? from : corners_[corner_];
}

// The look axes turn the view toward `wanted`, as far as one frame's hand movement goes.
void DemoPlayer::look(InputFrame& frame, Vec3 eyeForward, Vec3 wanted) const {
    if (lengthSquared(wanted) < 1e-6f) return;
    const float yawError = deltaAngle(yawOf(eyeForward), yawOf(wanted));
    const float pitchError = pitchOf(wanted) - pitchOf(eyeForward);
    frame.axes[std::string(InputNames::MouseX)] = clampf(yawError * kTurnGain, -kMaxLook, kMaxLook);
    frame.axes[std::string(InputNames::MouseY)] = clampf(pitchError * kTurnGain, -kMaxLook, kMaxLook);
}

// Semi-automatic weapons need a fresh press per shot: the trigger is pulled every other frame.
void DemoPlayer::engage(InputFrame& frame, float aimError, float distanceToTarget) {
    if (aimError > kFireCone || distanceToTarget > kEngageRange) return;
    if (frame_ % 2 == 0) hold(frame, InputNames::Fire);
}

// The movement axes push along the route as seen from where the view points: it strafes while it aims.
void DemoPlayer::walk(InputFrame& frame, Vec3 position, Vec3 heading, Vec3 viewForward) {
    if (frame_ - lastMoveCheck_ >= kStuckCheckFrames) {
        if (distance(position, lastPosition_) < kStuckDistance) {
            stuckFrames_ = kSidestepFrames;
            sidestep_ = -sidestep_;
        }
        lastPosition_ = position;
        lastMoveCheck_ = frame_;
    }
    Vec3 forward{viewForward.x, 0.0f, viewForward.z};
    if (lengthSquared(forward) < 1e-6f || lengthSquared(heading) < 1e-6f) return;
    forward = forward / length(forward);
    heading = heading / length(heading);
    const Vec3 right{forward.z, 0.0f, -forward.x};
    float along = dot(heading, forward), across = dot(heading, right);
    if (stuckFrames_ > 0) {
        --stuckFrames_;
        // Back off and step aside, a different side each time it sticks.
        along = -0.5f;
        across = sidestep_;
        if (stuckFrames_ == kSidestepFrames - 1) hold(frame, InputNames::Jump);
    }
    frame.axes[std::string(InputNames::Vertical)] = clampf(along * kPush, -1.0f, 1.0f);
    frame.axes[std::string(InputNames::Horizontal)] = clampf(across * kPush, -1.0f, 1.0f);
}

// The bullet counter reads "LEFT/MAGAZINES": an empty magazine with spares left is reloaded.
void DemoPlayer::reloadWhenEmpty(InputFrame& frame) {
    const std::string* counter = hudText(ObjectName::BulletCounter);
    if (!counter || counter->empty()) return;
    const long left = std::strtol(counter->c_str(), nullptr, 10);
    if (left == 0 && frame_ % 30 == 0) hold(frame, InputNames::Reload);
}

// Ten seconds on one target without bringing it down: try the next weapon slot.
void DemoPlayer::switchWhenStuckOnTarget(InputFrame& frame, SceneObject* target) {
    if (target != engaged_) {
        engaged_ = target;
        engagedSince_ = frame_;
        return;
    }
    if (frame_ - engagedSince_ < kSwitchAfterFrames) return;
    hold(frame, nextWeaponKey_ == 2 ? InputNames::KeyTwo : InputNames::KeyOne);
    nextWeaponKey_ = nextWeaponKey_ == 2 ? 1 : 2;
    engagedSince_ = frame_;
}
