#!/usr/bin/env python3
"""Writes the second level's scenario into tests/scenarios/levels: cleared
with the rifle, each zombie and sentry gun brought in front of the player in
the landing clearing in turn, fire driven through the input service.
Usage: make_level_2_scenarios.py [REPO_DIR]"""
import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import make_jungle_terrain_2 as level  # noqa: E402
from make_level_1_scenarios import Gun, kill  # noqa: E402

EYE = level.START_HEIGHT + 1.5    # the rifle's ray height once the player stands in the clearing


def spot(distance, lift, side=0.0):
    """A point `distance` metres in front of the player and `side` to his right, `lift` above the ground."""
    yaw = math.radians(level.START_YAW)
    fx, fz = math.sin(yaw), math.cos(yaw)
    x = round(level.START[0] + fx * distance + fz * side, 2)
    z = round(level.START[1] + fz * distance - fx * side, 2)
    return [x, round(level.height(x, z) + lift, 3), z]


def clear_scenario():
    steps = [
        {"frames": 1},
        {"expect": [{"scene": "JungleTerrain2"}, {"value": "engine::buildIndex", "equals": 3}]},
        # Stand up, draw the rifle, switch it to automatic fire.
        {"seconds": 3},
        {"input": {"press": ["switchFireMode"]}, "frames": 1},
        {"set": {"Player/Main Camera:MouseLook.rotationY": 0}},
        {"seconds": 1},
        {"expect": [{"value": "GameUI:GameController.TotalObjective", "equals": 2},
                    {"count": "#Enemy", "equals": len(level.ZOMBIES)},
                    {"value": "Player/Main Camera/Weapon Camera/Weapons/Rifle:WeaponScriptNEW.currentMode",
                     "equals": "auto"},
                    {"value": "GameController::playerHealth", "equals": 30}]},
    ]
    # The first zombie is led onto a land mine in the reeds: the mine kills it and goes off.
    x, z = level.MINES[0]
    steps += [
        {"move": {"to": "Zombie1", "position": [x, round(level.height(x, z) + 1.0, 3), z]}},
        {"seconds": 1},
        {"expect": [{"exists": "Zombie1", "equals": False}, {"exists": "LandMine1", "equals": False},
                    {"count": "#Enemy", "equals": len(level.ZOMBIES) - 1},
                    {"sound": {"clip": "explosion_1"}, "count": 1},
                    {"value": "GameController::levelComplete", "equals": False}]},
        {"move": {"to": "Player", "position": [level.START[0], level.START_HEIGHT + 1.0, level.START[1]]}},
        {"seconds": 1},
    ]
    # The rest fall to the rifle.
    gun = Gun(steps)
    for i in range(1, len(level.ZOMBIES)):
        name = "Zombie%d" % (i + 1)
        if gun.left < 12:
            gun.reload()    # before the zombie is brought up, not while it stands there
        kill(steps, gun, name, spot(6 if i % 2 else 7, 1.0), 1.0, {"exists": name, "equals": False},
             name + ":AIzombie.speed")
    steps.append({"expect": [{"count": "#Enemy", "equals": 0}, {"active": "GameUI/Objectives/Enemy", "equals": True},
                             {"active": "GameUI/Objectives/MachineGun", "equals": False},
                             {"value": "GameController::levelComplete", "equals": False}]})
    # The sentry guns: the rifle's ray meets the gun's base; a destroyed one is carried off so it hides no other.
    for i, name in enumerate(["SentryGun", "SentryGun2", "SentryGun3"]):
        gun.reload()
        kill(steps, gun, name, spot(5, EYE - 0.5 - level.START_HEIGHT), 3.5,
             {"value": name + ":tag", "equals": "Untagged"})
        steps.append({"move": {"to": name, "position": [60 - 8 * i, 12, -60]}})
    steps += [
        {"seconds": 6},
        {"expect": [{"value": "GameController::levelComplete", "equals": True},
                    {"active": "GameUI/LevelClear", "equals": True}, {"active": "GameUI/GameOver", "equals": False},
                    {"active": "GameUI/HealthBar", "equals": False}]},
        {"click": "Next level"},
        {"frames": 2},
        {"expect": [{"value": "prefs::Thicket_LS.JungleTerrain2", "equals": 3},
                    {"value": "prefs::Thicket_LS.JungleTerrain3", "equals": 2}]},
    ]
    return {"scene": "assets/scenes/jungle-terrain-2.scene.json",
            "buildScenes": ["assets/scenes/menu.scene.json", "assets/scenes/game.scene.json",
                            "assets/scenes/jungle-terrain-1.scene.json"],
            "cursorLocked": True, "steps": steps}


def main():
    repo = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..")
    folder = os.path.join(repo, "tests", "scenarios", "levels")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "level-2-clear.json"), "w") as f:
        json.dump(clear_scenario(), f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
