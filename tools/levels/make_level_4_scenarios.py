#!/usr/bin/env python3
"""Writes the fourth level's scenario into tests/scenarios/levels: the soldiers
fall to the rifle, the tank and the sentry guns to the rocket launcher, each
brought in front of the player in the landing clearing in turn, fire driven
through the input service. Usage: make_level_4_scenarios.py [REPO_DIR]"""
import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import make_jungle_terrain_4 as level  # noqa: E402
from level_common import Terrain, level_objects, level_rockets, markers_last  # noqa: E402
from make_level_1_scenarios import Gun, kill  # noqa: E402

LAUNCHER = "Player/Main Camera/Weapon Camera/Weapons/RocketLauncher"
LAUNCH_HEIGHT = level.START_HEIGHT + 1.27   # where the rocket leaves the launcher
ROCKETS = 4          # the launcher's load as it is picked up
EYE = level.START_HEIGHT + 1.5    # the rifle's ray height once the player stands in the clearing


def spot(distance, lift, side=0.0):
    """A point `distance` metres in front of the player and `side` to his right, `lift` above the ground."""
    yaw = math.radians(level.START_YAW)
    fx, fz = math.sin(yaw), math.cos(yaw)
    x = round(level.START[0] + fx * distance + fz * side, 2)
    z = round(level.START[1] + fz * distance - fx * side, 2)
    return [x, round(level.height(x, z) + lift, 3), z]


def on_line_of_fire(distance, centre):
    """In front of the player, an object whose collider centre sits `centre` above its origin on the line of fire."""
    x, _, z = spot(distance, 0.0)
    return [x, round(LAUNCH_HEIGHT - centre, 3), z]


def rocket_at(steps, name, place, checks):
    steps += [{"move": {"to": name, "position": place}}, {"frames": 2},
              {"input": {"hold": ["Fire"]}, "frames": 1}, {"seconds": 2.5}, {"expect": checks}]


def clear_scenario():
    soldiers = level.soldier_names()
    steps = [
        {"frames": 1},
        {"expect": [{"scene": "JungleTerrain4"}, {"value": "engine::buildIndex", "equals": 5}]},
        # Stand up, draw the rifle, switch it to automatic fire.
        {"seconds": 3},
        {"input": {"press": ["switchFireMode"]}, "frames": 1},
        {"set": {"Player/Main Camera:MouseLook.rotationY": 0}},
        {"seconds": 1},
        {"expect": [{"value": "GameUI:GameController.TotalObjective", "equals": 3},
                    {"value": "GameUI:GameController.isTank", "equals": True},
                    {"count": "#Enemy", "equals": len(soldiers)},
                    {"count": "#MachineGun", "equals": len(level.SENTRIES)},
                    {"count": "#Enemy Tank", "equals": 1},
                    # The tank, not its hidden objective marker, is what the name finds.
                    {"value": "EnemyTank:tag", "equals": "Enemy Tank"},
                    {"value": "GameUI/Objectives/EnemyTank:tag", "equals": "Untagged"},
                    {"value": "EnemyTank:EnemyAI.enemyAIStatus", "equals": "Idle"},
                    {"value": "Player/Main Camera/Weapon Camera/Weapons/Rifle:WeaponScriptNEW.currentMode",
                     "equals": "auto"},
                    {"value": "GameController::playerHealth", "equals": 30}]},
    ]
    # The soldiers are held where they stand, on their feet: their legs, their cover and their aim would
    # otherwise decide the shots (a shot one calls his squad, and a soldier in cover ducks under the fire).
    held = {"%s:%s.enabled" % (name, part): False for name in soldiers for part in ("Soldier", "NavAgent")}
    for squad, _, _, _, followers in level.SQUADS:
        held[squad + "Leader:SquadLeader.enabled"] = False
        held.update({"%sSoldier%d:SquadFollower.enabled" % (squad, i + 1): False for i in range(len(followers))})
    steps.append({"set": held})
    gun = Gun(steps)
    for name in soldiers:
        if gun.left < 16:
            gun.reload()    # before the soldier is brought up, not while he stands there
        kill(steps, gun, name, spot(7, 0.0), 1.5, {"exists": name, "equals": False})
        # He falls as a ragdoll, carried off so that it hides no other from the fire.
        steps += [{"expect": [{"count": "SoldierRagdoll(Clone)", "equals": 1}]}, {"destroy": "SoldierRagdoll(Clone)"}]
    steps.append({"expect": [{"count": "#Enemy", "equals": 0}, {"active": "GameUI/Objectives/Enemy", "equals": True},
                             {"active": "GameUI/Objectives/EnemyTank", "equals": False},
                             {"value": "GameController::levelComplete", "equals": False}]})
    # The rocket launcher, picked up from the clearing in place of the rifle.
    steps += [{"move": {"to": "RpgPickup", "position": spot(1.2, EYE - level.START_HEIGHT)}}, {"frames": 2},
              {"input": {"keys": ["e"]}, "frames": 1}, {"seconds": 2},
              {"expect": [{"exists": "RpgPickup", "equals": False},
                          {"value": "WeaponManager:WeaponManager.weaponsInUse[0]", "equals": "RocketLauncher"},
                          {"active": LAUNCHER, "equals": True},
                          {"value": LAUNCHER + ":WeaponScriptNEW.projectiles", "equals": ROCKETS}]},
              # The rifle it replaced lies where it was thrown, maybe on the line of fire: put to one side.
              {"move": {"to": "RifleWorldModel(Clone)", "position": spot(3, 0.3, 4)}}]
    # The tank, woken by the player close by and turning its gun on him: one rocket on its turret.
    rocket_at(steps, "EnemyTank", on_line_of_fire(18, 1.8), [
        {"count": "#Enemy Tank", "equals": 0},
        {"count": "TankWreck(Clone)", "equals": 1},
        {"active": "GameUI/Objectives/EnemyTank", "equals": True},
        {"value": "GameUI:GameController.isTank", "equals": False},
        {"value": LAUNCHER + ":WeaponScriptNEW.projectiles", "equals": ROCKETS - 1}])
    # The sentry guns: a rocket on the turret; a destroyed one is carried off so it hides no other.
    for i in range(len(level.SENTRIES)):
        name = "SentryGun" if i == 0 else "SentryGun%d" % (i + 1)
        rocket_at(steps, name, on_line_of_fire(9, 1.3), [
            {"value": name + ":tag", "equals": "Untagged"},
            {"value": "GameController::numberOFMachineGun", "equals": i + 1},
            {"value": LAUNCHER + ":WeaponScriptNEW.projectiles", "equals": ROCKETS - 2 - i}])
        steps.append({"move": {"to": name, "position": [60 - 8 * i, 12, -60]}})
    steps += [
        {"seconds": 6},
        {"expect": [{"value": "GameController::levelComplete", "equals": True},
                    {"value": "GameUI:GameController.clearObjective", "equals": 3},
                    {"active": "GameUI/LevelClear", "equals": True}, {"active": "GameUI/GameOver", "equals": False},
                    {"active": "GameUI/HealthBar", "equals": False},
                    {"value": "GameController::playerHealth", "above": 20}]},
        {"click": "Next level"},
        {"frames": 2},
        {"expect": [{"value": "prefs::Thicket_LS.JungleTerrain4", "equals": 3},
                    {"value": "prefs::Thicket_LS.JungleTerrain5", "equals": 2}]},
    ]
    return {"scene": "assets/scenes/jungle-terrain-4.scene.json",
            "buildScenes": ["assets/scenes/menu.scene.json", "assets/scenes/game.scene.json",
                            "assets/scenes/jungle-terrain-1.scene.json"],
            "cursorLocked": True, "steps": steps}


def tank_by_name_scenario():
    """A flat yard with the level's player, HUD and tank: the tank is what its name finds, not its
    hidden objective marker, and one rocket fired at its turret clears the objective."""
    yard = Terrain(lambda x, z: 2.0, 160.0, 8)
    objects = level_objects(yard, (0.0, 0.0), 0.0, "Destroy the tank", "JungleTerrain5", objectives=["EnemyTank"],
                            player_set=level_rockets())
    objects += [{"instance": "EnemyTank", "name": "EnemyTank", "position": [60, 2, 60], "rotation": [0, 225, 0]},
                {"instance": "RpgWorldModel", "name": "RpgPickup", "position": [0, 3.5, 1.2],
                 "set": {".:RigidBody.kinematic": True}}]
    scene = {"scene": "TankYard", "buildIndex": 5,
             "include": ["templates/level.json", "templates/levels-extra.json", "templates/enemies/tank.json"],
             "objects": markers_last(objects)}
    steps = [
        {"seconds": 2},
        {"expect": [{"value": "GameUI:GameController.isTank", "equals": True},
                    {"value": "GameUI:GameController.TotalObjective", "equals": 1},
                    {"value": "EnemyTank:tag", "equals": "Enemy Tank"},
                    {"value": "EnemyTank:EnemyAI.enemyAIStatus", "equals": "Idle"},
                    {"value": "GameUI/Objectives/EnemyTank:tag", "equals": "Untagged"},
                    {"active": "GameUI/Objectives/EnemyTank", "equals": False}]},
        {"input": {"keys": ["e"]}, "frames": 1}, {"seconds": 2},
        {"move": {"to": "RifleWorldModel(Clone)", "position": [6, 2.3, 2]}},
        {"expect": [{"value": "WeaponManager:WeaponManager.weaponsInUse[0]", "equals": "RocketLauncher"}]},
        # Brought up by its name, the tank wakes and turns on the player.
        {"move": {"to": "EnemyTank", "position": [0, 2, 20]}},
        {"frames": 3},
        {"expect": [{"value": "EnemyTank:EnemyAI.enemyAIStatus", "equals": "Attack"}, {"value": "EnemyTank:EnemyAI.enemyAttacking", "equals": True}]},
        {"input": {"hold": ["Fire"]}, "frames": 1},
        {"seconds": 1.5},
        {"expect": [{"count": "#Enemy Tank", "equals": 0}, {"count": "TankWreck(Clone)", "equals": 1},
                    {"active": "GameUI/Objectives/EnemyTank", "equals": True},
                    {"value": "GameUI:GameController.isTank", "equals": False},
                    {"value": "GameUI:GameController.clearObjective", "equals": 1},
                    {"log": "error: no receiver", "count": 0}]},
        {"seconds": 6},
        {"expect": [{"active": "GameUI/LevelClear", "equals": True}]},
    ]
    return {"sceneData": scene, "cursorLocked": True, "steps": steps}


def in_play_shot():
    """The picture of the level: the player on the way up to the plaza, the squad on its round before
    the temple front and its sentry guns, the tank rolled out of its yard."""
    x, z = -9.0, 17.0
    steps = [{"frames": 1}, {"seconds": 1},
             {"move": {"to": "Player", "position": [x, round(level.height(x, z) + 1.05, 3), z]}},
             {"set": {"Player:transform.eulerAngles": [0, 22, 0], "Player/Main Camera:MouseLook.rotationY": 4,
                      "EnemyTank:EnemyAI.enabled": False, "EnemyTank:transform.eulerAngles": [0, 150, 0]}},
             {"move": {"to": "EnemyTank", "position": level.at(-8, 32, 0.0)}},
             {"seconds": 2.5}]
    return {"scene": "assets/scenes/jungle-terrain-4.scene.json", "cursorLocked": True, "steps": steps}


def main():
    repo = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..")
    folder = os.path.join(repo, "tests", "scenarios", "levels")
    os.makedirs(folder, exist_ok=True)
    for name, scenario in (("level-4-clear.json", clear_scenario()), ("tank-by-name.json", tank_by_name_scenario())):
        with open(os.path.join(folder, name), "w") as f:
            json.dump(scenario, f, indent=1)
            f.write("\n")
    with open(os.path.join(repo, "tools", "levels", "shots", "level-4-in-play.json"), "w") as f:
        json.dump(in_play_shot(), f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
