#pragma once
// The game's shared vocabulary: every named message, tag and searched object
// name that components use to reach each other, and the scene names of the
// flow. Scene assets must use exactly these strings; components use these
// constants, never the literals.

// Named messages: a call by operation name delivered to the components of
// the objects reached (send, send upwards or broadcast).
namespace Message {
inline constexpr const char* ApplyDamage = "ApplyDamage";            // damage amount to an enemy, switch or breakable
inline constexpr const char* PlayerDamage = "PlayerDamage";          // float; no handler in the game
inline constexpr const char* Damage = "Damage";                      // the soldier package's hit on the player
inline constexpr const char* Exploasion = "Exploasion";              // explosion amount; shakes the player's view
inline constexpr const char* Medic = "Medic";                        // heal amount, handled as a whole number
inline constexpr const char* TankDamage = "TankDamage";              // rocket on the tank
inline constexpr const char* EnemyHit = "EnemyHit";                  // rocket or bullet on the helicopter
inline constexpr const char* MachineGunDamage = "MachineGunDamage";  // rocket or bullet on a sentry gun
inline constexpr const char* Detonate = "Detonate";
inline constexpr const char* Fire = "Fire";                          // sentry aiming to its machine gun
inline constexpr const char* Action = "Action";                      // the use ray on what the player looks at
inline constexpr const char* DrawWeapon = "DrawWeapon";
inline constexpr const char* Deselect = "Deselect";
inline constexpr const char* DropWeapon = "DropWeapon";
inline constexpr const char* Destruct = "Destruct";                  // no handler in the game
inline constexpr const char* BreakAll = "BreakAll";                  // no handler in the game
inline constexpr const char* Explode = "Explode";                    // to the explosion-effect kit
inline constexpr const char* LoadNextLevel = "LoadNextLevel";        // to the loading screen
}  // namespace Message

// Operations that a component calls on itself by name, delayed or as a timed sequence.
namespace SelfCall {
inline constexpr const char* Kill = "Kill";
inline constexpr const char* DestroyNow = "DestroyNow";
inline constexpr const char* Detonate = "Detonate";
inline constexpr const char* HideEffect = "HideEffect";
inline constexpr const char* AttackPlayer = "AttackPlayer";
inline constexpr const char* Attack = "Attack";
inline constexpr const char* SearchPlayer = "SearchPlayer";
}  // namespace SelfCall

// Tags: one per scene object, compared exactly.
namespace Tag {
inline constexpr const char* Player = "Player";
inline constexpr const char* HitBox = "HitBox";
inline constexpr const char* Enemy = "Enemy";
inline constexpr const char* Vehicle = "Vehicle";
inline constexpr const char* MachineGun = "MachineGun";
inline constexpr const char* EnemyTank = "Enemy Tank";
inline constexpr const char* Heli = "Heli";
inline constexpr const char* UI = "UI";
inline constexpr const char* Radar = "Radar";
inline constexpr const char* MainCamera = "MainCamera";
inline constexpr const char* WeaponCamera = "WeaponCamera";
inline constexpr const char* ScoreManager = "ScoreManager";
inline constexpr const char* Ladder = "Ladder";
inline constexpr const char* Ammo = "Ammo";
inline constexpr const char* Concrete = "Concrete";
inline constexpr const char* Wood = "Wood";
inline constexpr const char* Metal = "Metal";
inline constexpr const char* Dirt = "Dirt";
inline constexpr const char* Untagged = "Untagged";
inline constexpr const char* CanBeUsed = "canBeUsed";
inline constexpr const char* Glass = "glass";
}  // namespace Tag

// Scene objects that the code finds by their exact name.
namespace ObjectName {
inline constexpr const char* Player = "Player";
inline constexpr const char* MainCamera = "Main Camera";
inline constexpr const char* GameUI = "GameUI";
inline constexpr const char* LoadingObject = "LoadingObject";
inline constexpr const char* ScoreManager = "ScoreManager";
// Present at level start: that objective kind is part of the level.
inline constexpr const char* SentryGun = "SentryGun";
inline constexpr const char* EnemyTank = "EnemyTank";
inline constexpr const char* Movement = "Movement";
// Kept far above the level by the mission controller and the rocket.
inline constexpr const char* RpgLauncher = "RPG (RPG-7)";
inline constexpr const char* RocketModel = "RPGrocket";
inline constexpr const char* SliderSfx = "SliderSfx";
inline constexpr const char* SliderMusic = "SliderMusic";
inline constexpr const char* SliderSensitivity = "SliderSensitivity";
inline constexpr const char* WeaponName = "WeaponName";
inline constexpr const char* BulletCounter = "BulletCounter";
inline constexpr const char* FireModeName = "FireModeName";
inline constexpr const char* FireMode = "FireMode";
}  // namespace ObjectName

// Names of the mission controller's objective markers in its objectiveList.
namespace ObjectiveMarker {
inline constexpr const char* Enemy = "Enemy";
inline constexpr const char* Vehicle = "Vehicle";
inline constexpr const char* MachineGun = "MachineGun";
inline constexpr const char* EnemyTank = "EnemyTank";
inline constexpr const char* Heli = "Heli";
}  // namespace ObjectiveMarker

// Scenes of the flow, by name and build index.
namespace SceneName {
inline constexpr const char* MainMenu = "Main Menu";
inline constexpr const char* Game = "Game";
// The levels are this prefix and 1 to 6, at build indices 2 to 7.
inline constexpr const char* LevelPrefix = "JungleTerrain";
inline constexpr int kLevelCount = 6;
inline constexpr int kMenuBuildIndex = 1;
inline constexpr int kFirstLevelBuildIndex = 2;
inline constexpr int kLastLevelBuildIndex = 7;
// The scene-flow configuration folder under the assets.
inline constexpr const char* ConfigurationFolder = "DemoConfig";
}  // namespace SceneName
