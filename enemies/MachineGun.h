#pragma once
// The firing half of a sentry machine gun: hitscan shots at a fixed rate
// whatever the frame rate, clips with a reload, sparks where a shot lands and
// a muzzle flash with a looping gun sound in the frames that fire. Every shot
// that hits anything drains the mission's player health by 0.05.
//
// Scene fields:
//   range           length of each shot's ray
//   fireRate        seconds between shots
//   force           push given to a hit rigid body
//   damage          carried, unused
//   bulletsPerClip  shots per clip
//   clips           spare clips
//   reloadTime      seconds to reload
//   hitParticles    impact sparks (the first emitter below the gun, taken at the first tick)
//   muzzleFlash     flash shown in frames with a shot
//   bulletsLeft     shots left in the clip (filled at the first tick)
//   nextFireTime    game time of the next due shot
//   m_LastFrameShot number of the last frame that fired
#include "platform/core/Component.h"

class ParticleEmitter;
class Renderer;

class MachineGun : public Component {
public:
    float range = 100.0f;
    float fireRate = 0.05f;
    float force = 10.0f;
    float damage = 5.0f;
    int bulletsPerClip = 40;
    int clips = 20;
    float reloadTime = 0.5f;
    Ref<ParticleEmitter> hitParticles;
    Ref<Renderer> muzzleFlash;
    int bulletsLeft = 0;
    float nextFireTime = 0.0f;
    int m_LastFrameShot = -1;

    static void describe(ClassBuilder<MachineGun>& c);

    void onFirstTick() override;
    void onLateTick() override;

    void Fire();
    void FireOneShot();
    Sequence Reload();

    static constexpr float kHealthPerHit = 0.05f;

private:
    void showSparks(Vec3 point, Vec3 normal);
    void showMuzzleFlash();
    void hideMuzzleFlash();
};
