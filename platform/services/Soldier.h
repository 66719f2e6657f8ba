#pragma once
// A soldier of the tactical-AI package. It patrols its points until it sees
// its target (or is shot, or its squad leader calls), then, after a moment to
// react, runs to the far side of the nearest obstacle, and from there fights
// in a rhythm the target can read: down behind cover, up, a short burst of
// hitscan shots, down again. With no obstacle near it fights in the open.
// Each bullet sends "Damage" (with `damage`) to the collider it hits. It takes
// "ApplyDamage"; at 0 hit points it is replaced by its ragdoll and removed,
// untagged at once so that counts of its tag drop in the same frame. It
// walks with a NavAgent on its object when it has one, else in straight lines.
// Its body collider (on its own object, tagged as an enemy) covers the legs;
// the upper body is a child collider with its own body, tagged "HitBox", so
// that the weapons that damage hit boxes and those that damage enemies both
// reach it, and "ApplyDamage" sent upwards from either arrives here.
//
// Scene fields:
//   hitPoints                    health; "ApplyDamage" lowers it
//   targetTag, target            whom it fights (found by tag at the first tick when unset)
//   patrolPoints, patrolWait     its round while nothing happens, and the pause at each point
//   walkSpeed, runSpeed          metres per second on patrol and to cover
//   sightRange, fieldOfView      how far and how wide (degrees) it sees before it is alerted
//   eyeHeight, crouchEyeHeight   where it looks and shoots from, standing and behind cover
//   reactionTime                 seconds from the first sight to the first move
//   burstShots, shotInterval     one burst
//   coverTime                    seconds down behind cover (or between bursts in the open)
//   damage, range, spread        each bullet: the amount sent, its reach, its scatter in degrees
//   coverRadius                  how far it looks for an obstacle to hide behind
//   forgetTime                   seconds without seeing the target before it goes back on patrol
//   ragdoll                      template that replaces it when it dies
//   shotSound                    played on its AudioSource for every bullet
//   aimMask                      layers its sight and bullets hit
//   model                        what is seen of it; squats with the body collider behind cover
//   state, crouched, coverPoint, lastKnownPosition, shotsFired   what it does (read by tests and tools)
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Assets.h"
#include "platform/core/Component.h"
#include "platform/core/LayerMask.h"

class Template;
class NavAgent;

enum class SoldierState { Patrol, Alert, TakeCover, InCover, Engage, Dead };

class Soldier : public Component {
public:
    float hitPoints = 100.0f;
    std::string targetTag = "Player";
    Ref<SceneObject> target;
    std::vector<Ref<SceneObject>> patrolPoints;
    float patrolWait = 1.5f;
    float walkSpeed = 2.0f;
    float runSpeed = 5.0f;
    float sightRange = 40.0f;
    float fieldOfView = 120.0f;
    float eyeHeight = 1.6f;
    float crouchEyeHeight = 0.9f;
    float reactionTime = 0.8f;
    int burstShots = 3;
    float shotInterval = 0.15f;
    float coverTime = 2.0f;
    float damage = 1.0f;
    float range = 60.0f;
    float spread = 3.5f;
    float coverRadius = 15.0f;
    float forgetTime = 8.0f;
    std::shared_ptr<const Template> ragdoll;
    ClipRef shotSound;
    LayerMask aimMask;
    Ref<SceneObject> model;

    SoldierState state = SoldierState::Patrol;
    bool crouched = false;
    Vec3 coverPoint{};
    Vec3 lastKnownPosition{};
    int shotsFired = 0;

    static void describe(ClassBuilder<Soldier>& c);

    void onFirstTick() override;
    void onFrameTick() override;

    void ApplyDamage(float amount);
    // Told where the target is (by its squad, or by a bullet): it joins the fight.
    void alert(Vec3 targetPosition);
    bool alerted() const { return state != SoldierState::Patrol && state != SoldierState::Dead; }
    bool dead() const { return state == SoldierState::Dead; }
    bool canSeeTarget() const;
    // While set and on patrol, it keeps to this point instead of its own round.
    void setFormationPoint(std::optional<Vec3> point) { formationPoint_ = point; }

    static constexpr const char* kDamageMessage = "Damage";
    static constexpr const char* kTakeDamageMessage = "ApplyDamage";

private:
    Sequence fight();
    Sequence takeCover();
    Sequence burst();

    void patrol();
    void lookOut();
    void faceTarget();
    bool lostTarget() const;
    void die();
    void knockDown(SceneObject* body);

    // Senses and weapons (Soldier_senses.cpp).
    Vec3 eye() const;
    bool lineToTargetClear(Vec3 from) const;
    bool findCover(Vec3& point) const;
    bool coverHides(Vec3 point) const;
    void shoot();

    // Legs.
    void moveTo(Vec3 point, float speed);
    void standStill();
    bool arrivedAt(Vec3 point) const;
    void walkStraight();
    void setCrouched(bool down);

    NavAgent* agent() const;

    std::optional<Vec3> formationPoint_;
    std::size_t patrolIndex_ = 0;
    double patrolWaitEnds_ = -1.0;
    double lastSeen_ = 0.0;
    Vec3 moveGoal_{};
    // Where its navigation agent was last sent.
    Vec3 pathGoal_{};
    float moveSpeed_ = 0.0f;
    bool moving_ = false;
    float standingHeight_ = 0.0f;
    Vec3 standingModelScale_{1, 1, 1};
    Vec3 standingCenter_{};
};
