#pragma once
// The gun and arms models a weapon holds carry their own clips of an action
// ("fire", "reload", "draw", "slash", "throw"). They play beside the inline
// clip that moves the whole weapon (the kick, the draw swing) and then go
// back to the model's "idle". Not a component of its own.
#include <initializer_list>
#include <string>

class SceneObject;

namespace heldModels {

inline const std::string kFire = "fire";
inline const std::string kFireLauncher = "fire_launcher";
inline const std::string kReload = "reload";
inline const std::string kDraw = "draw";
inline const std::string kSlash = "slash";
inline const std::string kThrow = "throw";

// Every animation player directly under `animationObject` that has `action`
// plays it once; `seconds` > 0 stretches it over that time (a reload), else
// it plays at its own speed. Players without the clip are left alone.
void play(SceneObject* animationObject, const std::string& action, float seconds = 0.0f);
// The same with the first of `actions` that each player has ("fire_launcher", then "fire").
void playFirstOf(SceneObject* animationObject, std::initializer_list<std::string> actions);

}  // namespace heldModels
