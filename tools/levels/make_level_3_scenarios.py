#!/usr/bin/env python3
"""Writes the third level's scenario into tests/scenarios/levels: the beasts
fall to the rifle and the jeeps to the rocket launcher, each brought in front
of the player in the landing clearing in turn, fire driven through the input
service. Usage: make_level_3_scenarios.py [REPO_DIR]"""
import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import make_jungle_terrain_3 as level  # noqa: E402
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


def jeep_spot(distance):
    """In front of the player, the jeep's box centred on the launcher's line of fire."""
    x, _, z = spot(distance, 0.0)
    return [x, round(LAUNCH_HEIGHT - 0.8, 3), z]


def clear_scenario():
    steps = [
        {"frames": 1},
        {"expect": [{"scene": "JungleTerrain3"}, {"value": "engine::buildIndex", "equals": 4}]},
        # Stand up, draw the rifle, switch it to automatic fire.
        {"seconds": 3},
        {"input": {"press": ["switchFireMode"]}, "frames": 1},
        {"set": {"Player/Main Camera:MouseLook.rotationY": 0}},
        {"seconds": 1},
        {"expect": [{"value": "GameUI:GameController.TotalObjective", "equals": 2},
                    {"count": "#Enemy", "equals": len(level.BEASTS)},
                    {"count": "#Vehicle", "equals": len(level.VEHICLES)},
                    {"value": "Player/Main Camera/Weapon Camera/Weapons/Rifle:WeaponScriptNEW.currentMode",
                     "equals": "auto"},
                    {"value": "GameController::playerHealth", "equals": 30}]},
    ]
    gun = Gun(steps)
    for i in range(len(level.BEASTS)):
        name = "Beast%d" % (i + 1)
        if gun.left < 14:
            gun.reload()    # before the beast is brought up, not while it stands there
        kill(steps, gun, name, spot(7, 0.6), 1.2, {"exists": name, "equals": False}, name + ":BeastAI.enabled")
    steps.append({"expect": [{"count": "#Enemy", "equals": 0}, {"active": "GameUI/Objectives/Enemy", "equals": True},
                             {"active": "GameUI/Objectives/Vehicle", "equals": False},
                             {"value": "GameController::levelComplete", "equals": False}]})
    # The rocket launcher, picked up from the clearing in place of the rifle; each jeep is brought up
    # with its box on the launcher's line of fire.
    steps += [{"move": {"to": "RpgPickup", "position": spot(1.2, EYE - level.START_HEIGHT)}}, {"frames": 2},
              {"input": {"keys": ["e"]}, "frames": 1}, {"seconds": 2},
              {"expect": [{"exists": "RpgPickup", "equals": False},
                          {"value": "WeaponManager:WeaponManager.weaponsInUse[0]",
                           "equals": "RocketLauncher"}]},
              {"expect": [{"active": LAUNCHER, "equals": True},
                          {"value": LAUNCHER + ":WeaponScriptNEW.projectiles", "equals": ROCKETS}]}]
    rockets = ROCKETS
    for i in range(len(level.VEHICLES)):
        name = "EnemyJeep%d" % (i + 1)
        if rockets == 0:
            # Out of rockets: the box of them in the clearing, looked at and taken.
            steps += [{"move": {"to": "RocketAmmo1", "position": spot(1.2, EYE - level.START_HEIGHT)}}, {"frames": 2},
                      {"input": {"keys": ["e"]}, "frames": 1}, {"seconds": 1},
                      {"expect": [{"exists": "RocketAmmo1", "equals": False},
                                  {"value": LAUNCHER + ":WeaponScriptNEW.projectiles", "above": 0}]},
                      {"seconds": 2}]
            rockets = None
        steps += [
            {"move": {"to": name, "position": jeep_spot(10)}},
            {"frames": 2},
            {"input": {"hold": ["Fire"]}, "frames": 1},
            {"seconds": 2.5},
            {"expect": [{"value": "GameController::numberOFVehicle", "equals": i + 1},
                        {"value": name + ":Renderer.color", "equals": [0, 0, 0, 1]}]},
            {"move": {"to": name, "position": [60 - 8 * i, 12, -60]}},
        ]
        if rockets is not None:
            rockets -= 1
            steps[-2]["expect"].append({"value": LAUNCHER + ":WeaponScriptNEW.projectiles", "equals": rockets})
    steps += [
        {"seconds": 6},
        {"expect": [{"value": "GameController::levelComplete", "equals": True},
                    {"active": "GameUI/LevelClear", "equals": True}, {"active": "GameUI/GameOver", "equals": False},
                    {"active": "GameUI/HealthBar", "equals": False}]},
        {"click": "Next level"},
        {"frames": 2},
        {"expect": [{"value": "prefs::Thicket_LS.JungleTerrain3", "equals": 3},
                    {"value": "prefs::Thicket_LS.JungleTerrain4", "equals": 2}]},
    ]
    return {"scene": "assets/scenes/jungle-terrain-3.scene.json",
            "buildScenes": ["assets/scenes/menu.scene.json", "assets/scenes/game.scene.json",
                            "assets/scenes/jungle-terrain-1.scene.json"],
            "cursorLocked": True, "steps": steps}


def main():
    repo = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..")
    folder = os.path.join(repo, "tests", "scenarios", "levels")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "level-3-clear.json"), "w") as f:
        json.dump(clear_scenario(), f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
