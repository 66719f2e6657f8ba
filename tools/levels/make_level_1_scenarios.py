#!/usr/bin/env python3
"""Writes the two scenarios of the first level into tests/scenarios/levels:
clearing it from the entry scene onwards, and losing it to the sentry guns.

The player stays in the landing clearing and each enemy is brought in front of
him in turn, so the rifle's fire, driven through the input service, decides
every kill. Usage: make_level_1_scenarios.py [REPO_DIR]"""
import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import make_jungle_terrain_1 as level  # noqa: E402

FRAME = 1.0 / 60.0
YAW = 30.0            # the player's heading at the start
EYE = 4.5             # the rifle's ray height once the player stands in the clearing
MAGAZINE = 30
FIRE_RATE = 0.11


def ahead(distance, side=0.0):
    """A point of the clearing `distance` metres in front of the player and `side` to his right."""
    yaw = math.radians(YAW)
    fx, fz = math.sin(yaw), math.cos(yaw)
    x = level.START[0] + fx * distance + fz * side
    z = level.START[1] + fz * distance - fx * side
    return round(x, 2), round(z, 2)


def spot(distance, lift, side=0.0):
    x, z = ahead(distance, side)
    return [x, round(level.height(x, z) + lift, 3), z]


PITCH = 0.0          # degrees the player looks down


def ray_height(distance):
    return EYE - distance * math.tan(math.radians(PITCH))


class Gun:
    """Keeps count of the magazine so that reloads come before it runs dry."""

    def __init__(self, steps):
        self.steps = steps
        self.left = MAGAZINE

    def fire(self, seconds):
        frames = int(round(seconds / FRAME))
        shots = int(frames * FRAME / FIRE_RATE) + 1
        if shots > self.left:
            self.reload()
        self.steps.append({"input": {"hold": ["Fire"]}, "frames": frames})
        self.left -= shots

    def reload(self):
        self.steps.append({"input": {"press": ["Reload"]}, "frames": 1})
        self.steps.append({"seconds": 3})
        self.left = MAGAZINE


def kill(steps, gun, name, place, seconds, gone_check, hold=None):
    steps.append({"move": {"to": name, "position": place}})
    if hold:
        steps.append({"set": {hold: False if hold.endswith(".enabled") else 0}})
    steps.append({"frames": 2})
    gun.fire(seconds)
    steps.append({"seconds": 0.5})
    steps.append({"expect": [gone_check]})


def clear_scenario():
    steps = [
        {"frames": 1},
        {"input": {"mouse": [0]}, "frames": 1},
        {"frames": 11},
        {"expect": [{"scene": "Main Menu"}]},
        {"frames": 1},
        {"click": "Play"},
        {"frames": 11},
        {"expect": [{"scene": "Game"}]},
        {"frames": 1},
        {"click": "Start mission"},
        {"frames": 11},
        {"expect": [{"scene": "JungleTerrain1"}, {"value": "engine::buildIndex", "equals": 2}]},
        # Stand up, draw the rifle, switch it to automatic fire.
        {"seconds": 3},
        {"input": {"press": ["switchFireMode"]}, "frames": 1},
        {"set": {"Player/Main Camera:MouseLook.rotationY": -PITCH}},
        {"seconds": 1},
        {"expect": [{"value": "GameUI:GameController.TotalObjective", "equals": 2},
                    {"value": "Player/Main Camera/Weapon Camera/Weapons/Rifle:WeaponScriptNEW.currentMode", "equals": "auto"},
                    {"value": "Player/Main Camera:transform.localEulerAngles", "equals": [PITCH, 0, 0], "tol": 0.01},
                    {"value": "GameController::playerHealth", "equals": 30}]},
    ]
    gun = Gun(steps)
    for i in range(len(level.ZOMBIES)):
        name = "Zombie%d" % (i + 1)
        kill(steps, gun, name, spot(6 if i % 2 else 7, 1.0), 1.2, {"exists": name, "equals": False},
             name + ":AIzombie.speed")
    for i in range(len(level.BEASTS)):
        name = "Beast%d" % (i + 1)
        kill(steps, gun, name, spot(7, 0.6), 1.2, {"exists": name, "equals": False},
             name + ":BeastAI.enabled")
    steps.append({"expect": [{"count": "#Enemy", "equals": 0}, {"active": "GameUI/Objectives/Enemy", "equals": True},
                             {"active": "GameUI/Objectives/MachineGun", "equals": False}]})
    # A health pack on the way, walked over; then back to the clearing.
    x, z = level.HEALTH_PACKS[0]
    steps += [
        {"move": {"to": "Player", "position": [x, round(level.height(x, z) + 1.05, 3), z]}},
        {"frames": 3},
        {"expect": [{"exists": "HealthPack1", "equals": False}, {"sound": {"clip": "pickup_health"}, "count": 1}]},
        {"move": {"to": "Player", "position": [level.START[0], level.START_HEIGHT + 1.0, level.START[1]]}},
        {"seconds": 1},
    ]
    # The patrols are held where they stand while they are shot, so that the aim does not depend on their chase.
    # The sentry guns: the rifle's ray meets the gun's base; a destroyed one is carried off so it hides no other.
    for i, name in enumerate(["SentryGun", "SentryGun2", "SentryGun3"]):
        gun.reload()
        kill(steps, gun, name, spot(5, ray_height(5) - 0.5 - level.START_HEIGHT), 3.5,
             {"value": name + ":tag", "equals": "Untagged"})
        steps.append({"move": {"to": name, "position": [60 - 8 * i, 12, -60]}})
    steps += [
        {"seconds": 6},
        {"expect": [{"value": "GameController::levelComplete", "equals": True},
                    {"active": "GameUI/LevelClear", "equals": True}, {"active": "GameUI/GameOver", "equals": False},
                    {"active": "GameUI/HealthBar", "equals": False},
                    {"value": "engine::timeScale", "equals": 1}]},
        {"click": "Next level"},
        {"frames": 2},
        {"expect": [{"value": "prefs::Thicket_LS.JungleTerrain1", "equals": 3},
                    {"value": "prefs::Thicket_LS.JungleTerrain2", "equals": 2}]},
        {"restart": True},
        {"frames": 1},
        {"expect": [{"scene": "Entry"}]},
        {"input": {"mouse": [0]}, "frames": 1},
        {"frames": 12},
        {"expect": [{"scene": "Main Menu"}, {"active": "Level2/Lock", "equals": False},
                    {"active": "Level3/Lock", "equals": True}, {"active": "Level6/Lock", "equals": True}]},
    ]
    return {"scene": "assets/scenes/entry.scene.json",
            "buildScenes": ["assets/scenes/menu.scene.json", "assets/scenes/game.scene.json",
                            "assets/scenes/jungle-terrain-1.scene.json"],
            "cursorLocked": True, "steps": steps}


def sentries_forward(steps):
    steps.append({"move": {"to": "SentryGun", "position": spot(9, 0.0, -2)}})
    steps.append({"move": {"to": "SentryGun2", "position": spot(9, 0.0, 2)}})


def lose_scenario():
    steps = [{"frames": 1}, {"seconds": 2},
             {"expect": [{"value": "GameController::playerHealth", "equals": 30}]},
             # Pause and resume from the level's own buttons.
             {"click": "Pause"},
             {"expect": [{"value": "GameController::gamePaused", "equals": True},
                         {"active": "GameUI/PauseMenu", "equals": True},
                         {"active": "GameUI/Controls/PauseButton", "equals": False}]},
             {"frames": 1},
             {"click": "Resume"},
             {"expect": [{"value": "GameController::gamePaused", "equals": False},
                         {"active": "GameUI/PauseMenu", "equals": False},
                         {"active": "GameUI/Controls/PauseButton", "equals": True},
                         {"value": "engine::listenerVolume", "equals": 1}]}]
    sentries_forward(steps)
    steps += [
        {"seconds": 10},
        {"expect": [{"value": "GameController::playerHealth", "equals": 20, "tol": 10},
                    {"active": "GameUI/GameOver", "equals": False}]},
        {"seconds": 30},
        {"expect": [{"active": "GameUI/GameOver", "equals": True}, {"active": "GameUI/LevelClear", "equals": False},
                    {"active": "GameUI/HealthBar", "equals": False},
                    {"value": "Player:RigidBody.freezePosition", "equals": [True, True, True]}]},
        {"click": "Try again"},
        {"frames": 2},
        {"expect": [{"scene": "JungleTerrain1"}, {"active": "GameUI/GameOver", "equals": False},
                    {"value": "GameController::playerHealth", "equals": 30}]},
        {"seconds": 2},
    ]
    sentries_forward(steps)
    steps += [
        {"seconds": 40},
        {"expect": [{"active": "GameUI/GameOver", "equals": True}]},
        {"click": "Main Menu"},
        {"frames": 12},
        {"expect": [{"scene": "Main Menu"}, {"active": "Level2/Lock", "equals": True}]},
    ]
    return {"scene": "assets/scenes/jungle-terrain-1.scene.json",
            "buildScenes": ["assets/scenes/menu.scene.json", "assets/scenes/game.scene.json"],
            "cursorLocked": True, "steps": steps}


def main():
    repo = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..")
    folder = os.path.join(repo, "tests", "scenarios", "levels")
    os.makedirs(folder, exist_ok=True)
    for name, scenario in (("level-1-clear.json", clear_scenario()), ("level-1-game-over.json", lose_scenario())):
        with open(os.path.join(folder, name), "w") as f:
            json.dump(scenario, f, indent=1)
            f.write("\n")


if __name__ == "__main__":
    main()
