#include "demo/DemoPlayer.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "flow/GameNames.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/components/Renderer.h"
#include "platform/gui/BarWidget.h"
#include "platform/gui/GuiRecord.h"
#include "platform/gui/ScreenText.h"
#include "platform/gui/TextLabel.h"
#include "platform/input/InputNames.h"
#include "platform/navigation/NavMesh.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"

namespace {

// What it goes after, nearest first; the game's objective kinds.
constexpr const char* kObjectiveTags[] = {Tag::Enemy, Tag::MachineGun, Tag::EnemyTank, Tag::Heli, Tag::Vehicle};
constexpr const char* kHealthPickups[] = {"MedKit", "HealthPack", "FirstAid"};
constexpr const char* kAmmoPickups[] = {"RifleAmmo", "MagazineBox", "Magazines"};
constexpr const char* kGrenadePickup = "GrenadePickup";
constexpr const char* kLauncherPickups[] = {"RpgPickup", "RpgWorldModel", "RocketLauncherPickup"};
constexpr const char* kRocketPickups[] = {"RocketAmmo", "RocketBox"};
constexpr long kRocketEvery = 90;         // frames between rockets: each one has time to land
// What a person can ride: the car and the helicopter, by the names they carry.
constexpr const char* kRides[] = {"Helicopter", "Car"};

constexpr float kEngageRange = 30.0f;     // close enough to open fire
constexpr float kStandOff = 9.0f;         // stops walking in on a target this close
constexpr float kGunEngageRange = 45.0f;  // a sentry gun, from farther than it shoots
constexpr float kGunStandOff = 31.0f;
constexpr float kFlyerEngageRange = 55.0f;  // a helicopter overhead: a rocket carries that far and more
constexpr float kPointBlank = 2.0f;       // fires without a clear line this close
constexpr float kFireCone = 2.5f;         // degrees of aim error that still fire
constexpr float kBodyHalfWidth = 0.5f;    // metres either side of the aim point that still hit
constexpr float kPush = 2.0f;             // movement axis per unit of the route's direction
constexpr float kTurnGain = 0.06f;        // look axis per degree of error
constexpr float kMaxLook = 4.0f;          // the largest look delta a frame
constexpr float kAimHeight = 0.4f;        // above an object's origin: the body, not the feet
constexpr float kCornerReached = 1.0f;
constexpr float kLowHealth = 40.0f;       // percent of the bar
constexpr int kFewMagazines = 2;          // spare magazines below which ammunition is fetched
constexpr float kFetchRange = 25.0f;      // pickups farther off are not worth the walk unless dry
constexpr float kReachToUse = 1.6f;       // close enough to look at a pickup and use it
constexpr float kTooClose = 0.9f;
constexpr long kFaceFrames = 240;         // at a pickup this long without taking it: left alone
constexpr long kReplanFrames = 30;
constexpr long kStuckCheckFrames = 60;
constexpr float kStuckDistance = 0.5f;
constexpr int kSidestepFrames = 40;
constexpr float kOffAim = 20.0f;          // degrees
constexpr int kOffAimFrames = 90;
constexpr long kClickFrames = 30;
constexpr long kPressEvery = 20;          // frames between presses of the same key
constexpr int kLeftButton = 0;
constexpr long kSwitchAfterFrames = 600;  // ten seconds on one target without it falling
constexpr long kDrawFrames = 60;          // a weapon's draw, from when the screen shows it
constexpr long kSlotPressEvery = 40;
constexpr long kErrandFrames = 900;       // fifteen seconds for an errand, then it is given up,
constexpr float kErrandWalk = 2.0f;       // and a second more for every two metres of the way there
constexpr float kRocketSpeed = 40.0f;     // metres a second: how far ahead of a moving target to aim
constexpr float kTrackSmoothing = 0.15f;  // share of a frame's movement taken into the target's speed

// Hand grenades: a group is two enemies or more this close to the target,
// thrown at from this far; the button is held so long, then released.
constexpr float kGroupRadius = 6.0f;
constexpr float kThrowNear = 8.0f, kThrowFar = 22.0f;
constexpr long kPullFrames = 54;          // the power bar past half, short of full
constexpr long kThrownFrames = 40;        // the throw, before the gun is wanted back
constexpr long kThrowFrames = 360;        // the whole errand, at most
constexpr long kThrowPause = 600;         // ten seconds between throws
constexpr float kLobDegrees = 12.0f;      // the arc's lift above the line to the group

constexpr long kNoCloserFrames = 1200;
constexpr float kCloser = 2.0f;
constexpr long kPutOffFrames = 2400;
constexpr float kPutOffPenalty = 1000.0f;  // metres added to a put-off target's distance

// Vehicles: a target this far beyond the walkable ground is reached by riding.
constexpr float kUnreachable = 12.0f;
constexpr float kCruiseHeight = 14.0f;    // metres above where the helicopter took off
constexpr float kCruiseSpeed = 12.0f;     // metres a second
constexpr float kOverTarget = 10.0f;      // this close, it comes down beside the target
constexpr float kHoverAbove = 3.0f;       // above the target's height on the way
constexpr float kLandedWithin = 2.5f;     // of the target's height, settled: it steps out

constexpr float kRadToDeg = 1.0f / kDeg2Rad;

float yawOf(Vec3 v) { return std::atan2(v.x, v.z) * kRadToDeg; }
float pitchOf(Vec3 v) { return std::atan2(v.y, std::sqrt(v.x * v.x + v.z * v.z)) * kRadToDeg; }
float flatDistance(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

// As a scenario's `hold`: the name down as a button and as a key.
void hold(InputFrame& frame, std::string_view name) {
    frame.buttons.insert(std::string(name));
    std::string key(name);
    for (char& c : key) c = char(std::tolower(static_cast<unsigned char>(c)));
    frame.keys.insert(key);
}

void setAxis(InputFrame& frame, std::string_view name, float value) { frame.axes[std::string(name)] = value; }

bool startsWithAny(const std::string& name, const auto& prefixes) {
    for (const char* prefix : prefixes)
        if (name.rfind(prefix, 0) == 0) return true;
    return false;
}

bool sameOrWithin(const SceneObject* a, const SceneObject* b) { return a == b || a->isDescendantOf(*b) || b->isDescendantOf(*a); }

// The heads-up numbers as the screen shows them: the bullet counter "LEFT/MAGAZINES"
// or the weapon's own "Ammo : LEFT / MAGAZINES", and the grenades' "Grenades : N".
struct Screen {
    long bullets = -1, magazines = -1, grenades = -1;
    bool gunCounter = false;  // the weapon in hand draws its own "Ammo" counter
    bool projectiles = false; // the counter is captioned "Projectiles:": the launcher is in hand
};

std::string textOf(const char* name) {
    SceneObject* o = World::get().findByName(name);
    if (!o) return {};
    if (auto* label = o->get<TextLabel>()) return label->text;
    if (auto* screen = o->get<ScreenText>()) return screen->text;
    return {};
}

// What the screen shows in hand: a gun with its counter, the grenades, or something without a counter.
enum Hand { kGun, kGrenades, kLauncher, kOther };

// A vehicle a rocket has struck shows burnt black: it counts no more.
bool burntOut(SceneObject* o) {
    if (!o->hasTag(Tag::Vehicle)) return false;
    const Renderer* look = o->get<Renderer>();
    return look && look->color.r < 0.05f && look->color.g < 0.05f && look->color.b < 0.05f;
}

// What only rockets bring down, or bring down far sooner: a vehicle not yet
// burnt out, the tank, the helicopter.
bool wantsRockets(SceneObject* o) {
    return (o->hasTag(Tag::Vehicle) && !burntOut(o)) || o->hasTag(Tag::EnemyTank) || o->hasTag(Tag::Heli);
}

long numberIn(const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i)
        if (std::isdigit(static_cast<unsigned char>(text[i]))) return std::strtol(text.c_str() + i, nullptr, 10);
    return -1;
}

Screen readScreen() {
    Screen s;
    const std::vector<GuiDrawCall>& pass = GuiRecord::instance().lastPass();
    for (std::size_t i = 0; i + 1 < pass.size(); ++i) {
        if (pass[i].kind != "label") continue;
        if (pass[i].text.rfind("Ammo", 0) == 0) {
            s.gunCounter = true;
            s.bullets = numberIn(pass[i + 1].text);
            if (i + 2 < pass.size()) s.magazines = numberIn(pass[i + 2].text);
        } else if (pass[i].text.rfind("Grenades", 0) == 0) {
            s.grenades = numberIn(pass[i + 1].text);
        }
    }
    if (s.bullets >= 0) return s;
    s.projectiles = textOf(ObjectName::WeaponName).rfind("Projectiles", 0) == 0;
    if (SceneObject* o = World::get().findByName(ObjectName::BulletCounter)) {
        const std::string* text = nullptr;
        if (auto* label = o->get<TextLabel>()) text = &label->text;
        else if (auto* screen = o->get<ScreenText>()) text = &screen->text;
        if (text && !text->empty()) {
            s.bullets = std::strtol(text->c_str(), nullptr, 10);
            const auto slash = text->find('/');
            if (slash != std::string::npos) s.magazines = std::strtol(text->c_str() + slash + 1, nullptr, 10);
        }
    }
    return s;
}

// How full the health bar is, in percent; full when the screen shows none.
float healthShown() {
    for (SceneObject* o : World::get().objectsInOrder())
        if (o->activeInHierarchy() && o->name() == "HealthBar")
            if (auto* bar = o->get<BarWidget>(); bar && bar->maxValue > 0) return 100.0f * float(bar->value) / float(bar->maxValue);
    return 100.0f;
}

// The way on, as its button reads: the level-clear screen's next level, or
// the pause screen's resume (a window that loses focus pauses the game).
const GuiDrawCall* wayOnButton() {
    for (const GuiDrawCall& call : GuiRecord::instance().lastPass()) {
        if (call.kind != "button") continue;
        std::string text = call.text;
        for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
        if (text.find("next") != std::string::npos || text == "resume") return &call;
    }
    return nullptr;
}

// A ride is called by its own name, or that name and a number: "Car", "Car2", not "CarbineWorldModel".
bool isRide(const std::string& name) {
    for (const char* ride : kRides) {
        const std::string_view r(ride);
        if (name.rfind(r, 0) == 0 && (name.size() == r.size() || std::isdigit(static_cast<unsigned char>(name[r.size()]))))
            return true;
    }
    return false;
}

SceneObject* nearestRide(Vec3 from, const std::set<std::string>& skip) {
    SceneObject* best = nullptr;
    float bestDistance = 0.0f;
    for (SceneObject* o : World::get().objectsInOrder()) {
        if (o->parent() || !o->activeInHierarchy() || !isRide(o->name()) || skip.count(o->name())) continue;
        const float d = distance(from, o->position());
        if (!best || d < bestDistance) best = o, bestDistance = d;
    }
    return best;
}

SceneObject* nearestNamed(Vec3 from, const auto& prefixes, const std::set<std::string>& skip) {
    SceneObject* best = nullptr;
    float bestDistance = 0.0f;
    for (SceneObject* o : World::get().objectsInOrder()) {
        if (o->parent() || !o->activeInHierarchy() || !startsWithAny(o->name(), prefixes) || skip.count(o->name())) continue;
        const float d = distance(from, o->position());
        if (!best || d < bestDistance) best = o, bestDistance = d;
    }
    return best;
}

SceneObject* findRoot(const std::string& name) {
    if (name.empty()) return nullptr;
    SceneObject* o = World::get().findByName(name);
    return o && o->activeInHierarchy() ? o : nullptr;
}

// Where to aim: the middle of what the target shows of itself, its solid
// shapes; a little above its feet when it has none.
Vec3 aimPointOf(SceneObject* target) {
    bool any = false;
    Bounds all;
    for (Collider* c : target->getAllInChildren<Collider>()) {
        if (c->trigger() || !c->enabled() || !c->inWorld()) continue;
        const Bounds b = c->bounds();
        if (!any) all = b, any = true;
        else all.min = minv(all.min, b.min), all.max = maxv(all.max, b.max);
    }
    return any ? all.center() : target->position() + Vec3{0, kAimHeight, 0};
}

}  // namespace

InputFrame DemoPlayer::next() {
    InputFrame frame;
    World& world = World::get();
    ++frame_;
    doing_ = "on the level-clear screen";
    if (clickNextLevel(frame)) return frame;
    doing_ = "looking for the player";
    if (world.sceneName() != scene_) {
        const long frameNow = frame_;
        *this = DemoPlayer();
        frame_ = frameNow;
        scene_ = world.sceneName();
    }
    SceneObject* player = world.findByTag(Tag::Player);
    if (!player) return frame;
    if (SceneObject* vehicle = findRoot(vehicle_); vehicle && player->parent()) {
        doing_ = "riding " + vehicle->name();
        ride(frame, vehicle);
        return frame;
    }
    vehicle_.clear();
    SceneObject* camera = world.findByTag(Tag::MainCamera);
    if (!camera) return frame;
    const Vec3 position = player->position();
    const Vec3 eye = camera->position();
    const Vec3 eyeForward = camera->forward();

    const Screen screen = readScreen();
    // The level's bullet counter also shows other weapons' rounds: only a gun's own counter tells the gun.
    const int hand = screen.grenades >= 0 ? kGrenades : screen.gunCounter ? kGun : screen.projectiles && launcherCarried_ ? kLauncher : kOther;
    if (hand != hand_) hand_ = hand, handSince_ = frame_;
    holdSlot(frame);

    SceneObject* target = nearestObjective(position);
    SceneObject* errand = findRoot(errandName_);
    if (!errandName_.empty() && (!errand || frame_ - errandSince_ > errandFrames_)) {
        // Gone (picked up, boarded) or out of reach: on to the next thing.
        if (errand) givenUp_.insert(errandName_);
        else if (errandName_.rfind(kGrenadePickup, 0) == 0) grenadesCarried_ = true;
        else if (startsWithAny(errandName_, kLauncherPickups)) launcherCarried_ = true;
        else if (startsWithAny(errandName_, kHealthPickups) && healthShown() <= healthAtErrand_) healthHelps_ = false;
        errand_ = Errand::None;
        errandName_.clear();
        errand = nullptr;
        if (!grenadesCarried_ && !launcherCarried_) wantSlot_ = 0;  // back to the gun it walked up with
    }
    doing_ = "throwing a grenade";
    if (errand_ == Errand::Grenade && throwGrenade(frame, target, eye, eyeForward)) return frame;
    doing_ = "nothing left to go for";
    if (errand_ == Errand::None && frame_ % kReplanFrames == 0) {
        if (SceneObject* ride = vehicleWanted(position, target)) errand_ = Errand::Board, errand = ride;
        else if (SceneObject* pickup = pickupWanted(position, target)) errand_ = Errand::PickUp, errand = pickup;
        if (errand) {
            errandName_ = errand->name();
            errandSince_ = frame_;
            healthAtErrand_ = healthShown();
            errandFrames_ = kErrandFrames + long(distance(position, errand->position()) / kErrandWalk / world.frameTime());
        }
    }
    SceneObject* goal = errand ? errand : target;
    if (!goal) return frame;

    if (goal != routeTarget_ || frame_ - routeFrame_ >= kReplanFrames) planRoute(position, goal);
    // Seen where it is; aimed at where a rocket will find it.
    const Vec3 bodyPoint = target ? aimPointOf(target) : eye + eyeForward;
    Vec3 aimPoint = bodyPoint;
    if (target) {
        if (target->name() == tracked_)
            trackedVelocity_ += ((bodyPoint - trackedAt_) / float(world.frameTime()) - trackedVelocity_) * kTrackSmoothing;
        else
            tracked_ = target->name(), trackedVelocity_ = Vec3{};
        trackedAt_ = bodyPoint;
        if (hand_ == kLauncher) aimPoint = leadFor(eye, bodyPoint);
    }
    const float targetDistance = target ? distance(eye, aimPoint) : 1e9f;
    // Sentry guns reach so far; the rifle farther: they are fought from beyond their reach.
    const bool gun = target && target->hasTag(Tag::MachineGun);
    // A helicopter is shot at from where it is seen, the feet kept still for the aim.
    const bool flyer = target && target->hasTag(Tag::Heli);
    const float engageRange = gun ? kGunEngageRange : flyer ? kFlyerEngageRange : kEngageRange;
    const float standOff = gun ? kGunStandOff : flyer ? kFlyerEngageRange : kStandOff;
    const bool seen = target && targetDistance < engageRange &&
                      (targetDistance < kPointBlank || inSight(eye, bodyPoint, target));
    const bool fighting = seen && errand_ != Errand::Board;
    if (target) putOffWhenNoCloser(target, position, seen);
    const bool rocketsOnly = target && wantsRockets(target);
    if (launcherCarried_ && errand_ != Errand::Grenade && errand_ != Errand::PickUp)
        wantSlot_ = rocketsOnly ? launcherSlot_ : 1 - launcherSlot_;

    doing_ = errand ? "picking up " + errand->name() : std::string();
    if (errand_ == Errand::PickUp && pickUp(frame, errand, position, eye, eyeForward)) return frame;
    doing_ = errand ? "boarding " + errand->name() : std::string();
    if (errand_ == Errand::Board && board(frame, errand, position, eye, eyeForward)) return frame;
    doing_ = "throwing a grenade";
    if (fighting && throwGrenade(frame, target, eye, eyeForward)) return frame;

    Vec3 heading = nextCorner(position) - position;
    heading.y = 0.0f;
    look(frame, eyeForward, fighting ? aimPoint - eye : heading);
    if (!fighting || targetDistance > standOff || errand || stuckFrames_ > 0) walk(frame, position, heading, eyeForward);
    doing_ = std::string(fighting ? "fighting " : "going for ") + goal->name() + (errand ? " (errand)" : "") +
             (target ? ", target " + target->name() + (seen ? " in sight" : " out of sight at " + std::to_string(int(targetDistance)) + " m") : std::string());
    doing_ += ", slot " + std::to_string(wantSlot_ + 1) + (hand_ == kGrenades ? ", grenades " + std::to_string(screen.grenades)
                                                         : hand_ == kLauncher ? ", rockets " + std::to_string(screen.bullets)
                                                         : hand_ == kGun ? ", ammo " + std::to_string(screen.bullets) + "/" + std::to_string(screen.magazines)
                                                                         : std::string());
    if (fighting) {
        const float aimError = std::fabs(deltaAngle(yawOf(eyeForward), yawOf(aimPoint - eye))) +
                               std::fabs(pitchOf(eyeForward) - pitchOf(aimPoint - eye));
        engage(frame, aimError, targetDistance, engageRange);
        // Standing on it or pressed against it, the aim may never come on: step off.
        offAimFrames_ = aimError > kOffAim ? offAimFrames_ + 1 : 0;
        if (offAimFrames_ > kOffAimFrames) offAimFrames_ = 0, stuckFrames_ = kSidestepFrames, sidestep_ = -sidestep_;
        doing_ += ", aim error " + std::to_string(aimError) + " at " + std::to_string(targetDistance);
        switchWhenStuckOnTarget(frame, target);
    }
    keepArmed(frame);
    return frame;
}

// Where the target will be when a rocket fired now reaches it, at the speed it is seen to move.
Vec3 DemoPlayer::leadFor(Vec3 from, Vec3 aimPoint) const {
    Vec3 ahead = aimPoint;
    for (int i = 0; i < 3; ++i) ahead = aimPoint + trackedVelocity_ * (distance(from, ahead) / kRocketSpeed);
    return ahead;
}

// A cleared level or a paused one: point at its way on and click, a press every half second.
bool DemoPlayer::clickNextLevel(InputFrame& frame) const {
    const GuiDrawCall* button = wayOnButton();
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
            if (burntOut(o)) continue;
            float d = distance(from, o->position());
            if (frame_ < putOffUntil_ && o->name() == putOff_) d += kPutOffPenalty;
            if (!best || d < bestDistance) best = o, bestDistance = d;
        }
    return best;
}

// Twenty seconds after a target out of sight without getting closer to it: the next one first.
void DemoPlayer::putOffWhenNoCloser(SceneObject* target, Vec3 from, bool seen) {
    const float d = distance(from, target->position());
    if (target->name() != chased_ || seen || d < chasedBest_ - kCloser) {
        chased_ = target->name();
        chasedSince_ = frame_;
        chasedBest_ = d;
        return;
    }
    if (frame_ - chasedSince_ < kNoCloserFrames) return;
    putOff_ = chased_;
    putOffUntil_ = frame_ + kPutOffFrames;
    chased_.clear();
}

// Health when the bar runs low; ammunition when the magazines run short; the
// hand grenades when they lie near the way.
SceneObject* DemoPlayer::pickupWanted(Vec3 from, SceneObject* target) {
    if (healthHelps_ && healthShown() < kLowHealth)
        if (SceneObject* health = nearestNamed(from, kHealthPickups, givenUp_)) return health;
    const Screen screen = readScreen();
    const bool dry = screen.bullets == 0 && screen.magazines == 0;
    if (hand_ == kGun && (dry || (screen.magazines >= 0 && screen.magazines < kFewMagazines)))
        if (SceneObject* ammo = nearestNamed(from, kAmmoPickups, givenUp_))
            if (dry || distance(from, ammo->position()) < kFetchRange) return ammo;
    bool rocketTargets = false;
    for (const char* tag : {Tag::Vehicle, Tag::EnemyTank, Tag::Heli})
        for (SceneObject* o : World::get().findAllByTag(tag)) rocketTargets = rocketTargets || wantsRockets(o);
    // The launcher when it lies near, or when rockets are all that is left to bring the next target down.
    if (rocketTargets && !launcherCarried_)
        if (SceneObject* launcher = nearestNamed(from, kLauncherPickups, givenUp_))
            if (distance(from, launcher->position()) < kFetchRange || (target && wantsRockets(target))) return launcher;
    if (launcherCarried_ && hand_ == kLauncher && screen.bullets == 0)
        if (SceneObject* rockets = nearestNamed(from, kRocketPickups, givenUp_)) return rockets;
    if (!grenadesCarried_)
        if (SceneObject* grenades = nearestNamed(from, std::initializer_list<const char*>{kGrenadePickup}, givenUp_))
            if (distance(from, grenades->position()) < kFetchRange) return grenades;
    return nullptr;
}

// A car or helicopter, when the objective is out of reach on foot (across
// water, up a cliff) or flying.
SceneObject* DemoPlayer::vehicleWanted(Vec3 from, SceneObject* target) {
    if (!target) return nullptr;
    const bool flying = target->hasTag(Tag::Heli);
    if (!flying && reachable(from, target->position())) return nullptr;
    SceneObject* ride = nearestRide(from, givenUp_);
    if (ride && flying && ride->name().rfind("Car", 0) == 0) return nullptr;
    return ride;
}

bool DemoPlayer::reachable(Vec3 from, Vec3 to) const {
    NavMesh& mesh = NavMesh::instance();
    mesh.ensureBaked();
    std::vector<Vec3> corners;
    if (!mesh.baked()) return true;
    const PathResult result = mesh.findPath(from, to, corners);
    if (result == PathResult::Complete) return true;
    return !corners.empty() && flatDistance(corners.back(), to) < kUnreachable;
}

// What the eye sees along the line to the point: nothing in between, or the target itself.
bool DemoPlayer::inSight(Vec3 eye, Vec3 point, SceneObject* target) const {
    const SceneObject* player = World::get().findByTag(Tag::Player);
    // A little past the point: the ray ends inside the target's shape.
    const float reach = distance(eye, point) + 1.0f;
    for (const RayHit& hit : Physics::raycastAll(eye, point - eye, reach, {}, QueryTriggers::Ignore)) {
        const SceneObject* struck = hit.object();
        if (!struck) continue;
        if (player && sameOrWithin(struck, player)) continue;
        return sameOrWithin(struck, target);
    }
    return false;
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
        if (flatDistance(corners_[corner_], from) > kCornerReached) break;
        ++corner_;
    }
    return corners_.empty() ? from : corners_[corner_];
}

// The look axes turn the view toward `wanted`, as far as one frame's hand movement goes.
void DemoPlayer::look(InputFrame& frame, Vec3 eyeForward, Vec3 wanted) const {
    if (lengthSquared(wanted) < 1e-6f) return;
    const float yawError = deltaAngle(yawOf(eyeForward), yawOf(wanted));
    const float pitchError = pitchOf(wanted) - pitchOf(eyeForward);
    setAxis(frame, InputNames::MouseX, clampf(yawError * kTurnGain, -kMaxLook, kMaxLook));
    setAxis(frame, InputNames::MouseY, clampf(pitchError * kTurnGain, -kMaxLook, kMaxLook));
}

// Semi-automatic weapons need a fresh press per shot: the trigger is pulled every other frame.
void DemoPlayer::engage(InputFrame& frame, float aimError, float distanceToTarget, float range) {
    // Close in, a body fills more of the view: the cone widens to half a metre at the target.
    const float cone = std::max(kFireCone, std::atan(kBodyHalfWidth / std::max(distanceToTarget, 0.1f)) * kRadToDeg);
    if (aimError > cone || distanceToTarget > range) return;
    if (hand_ == kGrenades || frame_ - handSince_ < kDrawFrames) return;
    const bool rockets = launcherCarried_ && wantSlot_ == launcherSlot_;
    if (frame_ % (rockets ? kRocketEvery : 2) == 0) hold(frame, InputNames::Fire);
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
    setAxis(frame, InputNames::Vertical, clampf(along * kPush, -1.0f, 1.0f));
    setAxis(frame, InputNames::Horizontal, clampf(across * kPush, -1.0f, 1.0f));
}

// An empty magazine with spares left is reloaded; a dry weapon is put away for the other slot.
void DemoPlayer::keepArmed(InputFrame& frame) {
    if (frame_ - handSince_ < kDrawFrames) return;
    if (grenadesCarried_ && !launcherCarried_) wantSlot_ = 0;  // grenades are thrown on purpose, not held
    const Screen screen = readScreen();
    if (hand_ != kGun || screen.bullets != 0) return;
    if (screen.magazines != 0) {
        if (frame_ % (kPressEvery * 3) == 0) hold(frame, InputNames::Reload);
    } else if (!grenadesCarried_ && !launcherCarried_) {
        wantSlot_ = 1 - wantSlot_;
    }
}

// Ten seconds on one target without bringing it down: try the other weapon slot.
void DemoPlayer::switchWhenStuckOnTarget(InputFrame& frame, SceneObject* target) {
    (void)frame;
    if (target->name() != engaged_) {
        engaged_ = target->name();
        engagedSince_ = frame_;
        return;
    }
    if (frame_ - engagedSince_ < kSwitchAfterFrames) return;
    engagedSince_ = frame_;
    if (!grenadesCarried_ && !launcherCarried_) wantSlot_ = 1 - wantSlot_;
}

// The wanted slot's key, pressed now and then: a press during a switch is
// not taken, and a press of the slot in hand does nothing.
void DemoPlayer::holdSlot(InputFrame& frame) {
    if (frame_ % kSlotPressEvery == 0) hold(frame, wantSlot_ == 0 ? InputNames::KeyOne : InputNames::KeyTwo);
}

// Walks up to a pickup; one walked over is taken by the walking, one that
// waits to be used is looked at and used with "e". The grenades take the
// second slot, so it is drawn first.
bool DemoPlayer::pickUp(InputFrame& frame, SceneObject* pickup, Vec3 position, Vec3 eye, Vec3 eyeForward) {
    const bool grenades = pickup->name().rfind(kGrenadePickup, 0) == 0;
    const bool launcher = startsWithAny(pickup->name(), kLauncherPickups);
    if (launcher) launcherSlot_ = grenadesCarried_ ? 0 : 1;
    if (grenades) wantSlot_ = 1;
    if (launcher) wantSlot_ = launcherSlot_;
    if (flatDistance(position, pickup->position()) > kReachToUse) {
        atReachSince_ = -1;
        return false;
    }
    const bool walkedOver = pickup->name().rfind("HealthPack", 0) == 0;
    if (walkedOver) {
        Vec3 heading = pickup->position() - position;
        heading.y = 0.0f;
        walk(frame, position, heading, eyeForward);
        look(frame, eyeForward, heading);
        return true;
    }
    // Standing over it, the view cannot look down far enough: a step back first.
    if (flatDistance(position, pickup->position()) < kTooClose) {
        Vec3 away = position - pickup->position();
        away.y = 0.0f;
        walk(frame, position, away, eyeForward);
        look(frame, eyeForward, pickup->position() - eye);
        return true;
    }
    // The view turns only so far about the way the player started: a pickup it cannot face is left.
    if (atReachSince_ < 0) atReachSince_ = frame_;
    if (frame_ - atReachSince_ > kFaceFrames) {
        givenUp_.insert(pickup->name());
        atReachSince_ = -1;
        errand_ = Errand::None;
        errandName_.clear();
        if (!grenadesCarried_ && !launcherCarried_) wantSlot_ = 0;
        return false;
    }
    look(frame, eyeForward, pickup->position() - eye);
    const float aimError = std::fabs(deltaAngle(yawOf(eyeForward), yawOf(pickup->position() - eye))) +
                           std::fabs(pitchOf(eyeForward) - pitchOf(pickup->position() - eye));
    // The grenades take the place of the weapon in hand: not the rifle's.
    const bool ready = (!grenades && !launcher) || (hand_ == kOther && frame_ - handSince_ > kDrawFrames) ||
                       (launcher && frame_ - handSince_ > kDrawFrames * 2);
    if (aimError < 8.0f && ready && frame_ % kPressEvery == 0) {
        hold(frame, InputNames::KeyE);
    }
    return true;
}

// A group of enemies around the target, in throwing range: draw the grenades,
// pull, lob at the group's middle, release, and go back to the gun.
bool DemoPlayer::throwGrenade(InputFrame& frame, SceneObject* target, Vec3 eye, Vec3 eyeForward) {
    if (errand_ != Errand::Grenade) {
        if (!grenadesCarried_ || !grenadesLeft_ || !target || frame_ - lastThrow_ < kThrowPause) return false;
        const float d = flatDistance(eye, target->position());
        if (d < kThrowNear || d > kThrowFar) return false;
        int group = 0;
        for (SceneObject* o : World::get().findAllByTag(Tag::Enemy))
            if (distance(o->position(), target->position()) < kGroupRadius) ++group;
        if (group < 2) return false;
        errand_ = Errand::Grenade;
        errandSince_ = frame_;
        lastThrow_ = frame_;
        groupCentre_ = target->position();
    }
    const long t = frame_ - errandSince_;
    if (target) groupCentre_ = target->position();
    Vec3 toGroup = groupCentre_ - eye;
    const float d = flatDistance(eye, groupCentre_);
    // Lift the aim by a share of the distance: the throw's arc carries it on.
    toGroup.y += d * std::tan(kLobDegrees * kDeg2Rad);
    look(frame, eyeForward, toGroup);
    wantSlot_ = 1;
    if (hand_ == kGrenades && readScreen().grenades == 0) grenadesLeft_ = false;
    if (hand_ == kGrenades && pullStart_ < 0 && frame_ - handSince_ > kDrawFrames) pullStart_ = frame_;
    if (pullStart_ >= 0 && frame_ - pullStart_ < kPullFrames && grenadesLeft_) hold(frame, InputNames::Fire);
    const bool thrown = pullStart_ >= 0 && frame_ - pullStart_ > kPullFrames + kThrownFrames;
    if (thrown || !grenadesLeft_ || t > kThrowFrames) {
        wantSlot_ = 0;
        pullStart_ = -1;
        errand_ = Errand::None;
    }
    return true;
}

// Walks up to the vehicle, looks at it and uses it.
bool DemoPlayer::board(InputFrame& frame, SceneObject* vehicle, Vec3 position, Vec3 eye, Vec3 eyeForward) {
    if (flatDistance(position, vehicle->position()) > 3.0f) return false;
    look(frame, eyeForward, vehicle->position() - eye);
    if (frame_ % kPressEvery == 0) {
        hold(frame, InputNames::Use);
        vehicle_ = vehicle->name();
        takeOffHeight_ = vehicle->position().y;
    }
    return true;
}

// Inside: a helicopter climbs to its cruising height, turns toward the
// objective and flies at it; a car drives at it. Out with "e" when close.
void DemoPlayer::ride(InputFrame& frame, SceneObject* vehicle) {
    SceneObject* target = nearestObjective(vehicle->position());
    const bool heli = vehicle->name().rfind("Helicopter", 0) == 0;
    if (!target) {
        if (frame_ % kPressEvery == 0) hold(frame, InputNames::KeyE);
        return;
    }
    const Vec3 at = vehicle->position();
    const Vec3 to = target->position() - at;
    const float yawError = deltaAngle(yawOf(vehicle->forward()), yawOf(to));
    const float far = flatDistance(at, target->position());
    // How it moves, from where it was a frame ago: the climb and the speed toward the target.
    const Vec3 moved = (at - lastRidePosition_) / float(World::get().frameTime());
    lastRidePosition_ = at;
    if (heli) {
        // Climb to the cruising height and hold it, easing off as the climb quickens; over the
        // target, come down beside it and step out.
        const bool over = far < kOverTarget;
        const float wantedHeight = over ? target->position().y
                                        : std::max(takeOffHeight_ + kCruiseHeight, target->position().y + kHoverAbove + kCruiseHeight * 0.5f);
        setAxis(frame, InputNames::HeliVertical2, clampf((wantedHeight - at.y) * 0.1f - moved.y * 0.3f, -1.0f, 1.0f));
        if (at.y > takeOffHeight_ + 4.0f) {
            setAxis(frame, InputNames::HeliHorizontal1, clampf(yawError * 0.03f, -1.0f, 1.0f));
            const Vec3 toward = far > 0.1f ? Vec3{to.x / far, 0.0f, to.z / far} : Vec3{};
            const float closing = dot(moved, toward);
            const float wantedSpeed = std::min(kCruiseSpeed, far * 0.3f);
            if (std::fabs(yawError) < 30.0f)
                setAxis(frame, InputNames::HeliVertical1, clampf((wantedSpeed - closing) * 0.05f, -0.4f, 0.4f));
        }
        // Landed: settled, not sinking, not drifting.
        if (over && at.y - wantedHeight < kLandedWithin && length(moved) < 0.5f && frame_ % kPressEvery == 0)
            hold(frame, InputNames::KeyE);
        return;
    }
    if (far < 15.0f) {
        if (frame_ % kPressEvery == 0) hold(frame, InputNames::KeyE);
        return;
    }
    hold(frame, InputNames::KeyW);
    if (yawError > 8.0f) hold(frame, InputNames::KeyD);
    if (yawError < -8.0f) hold(frame, InputNames::KeyA);
}
