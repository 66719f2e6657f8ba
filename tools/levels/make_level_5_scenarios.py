#!/usr/bin/env python3
"""Writes the fifth level's scenario into tests/scenarios/levels: the player
walks to his helicopter, gets in with the use ray, spins the rotor up and
flies off towards the mesa; he is set down over the landing zone, lands and
gets out. There the zombies are brought in front of him in turn for the
rifle, he takes the rocket launcher, and the gunship, caught hovering and
firing, takes a rifle burst and then two rockets. Usage: make_level_5_scenarios.py [REPO_DIR]"""
import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import make_jungle_terrain_5 as level  # noqa: E402
from make_level_1_scenarios import Gun, kill  # noqa: E402

WEAPONS = "Player/Main Camera/Weapon Camera/Weapons"
LAUNCHER = WEAPONS + "/RocketLauncher"
RIFLE = WEAPONS + "/Rifle"
EYE = 1.5            # the view's height above the ground the player stands on
LAUNCH_DROP = 0.23   # the rocket leaves the launcher this far below the view
ROCKETS = 4          # the launcher's load as it is picked up
HOVER = [p[3] > 0 for p in level.GUNSHIP_PATH].index(True)   # the gunship's first hover, an index of its path
BEHIND_PAD = 4.6     # metres short of the helicopter's centre where the player stands to get in
USE_PITCH = 22.0     # degrees the player looks down at the helicopter's tail to use it
# Where the helicopter is set down from: above the landing zone, clear of the mesa top.
DROP = (level.LANDING_ZONE[0] - 8.0, level.LANDING_ZONE[1] - 6.0)
DROP_LIFT = 6.0
FIGHT_SPOT = (level.LANDING_ZONE[0] - 2.0, level.LANDING_ZONE[1] - 3.0)
FIGHT_YAW = 45.0     # the player's heading in the fight: the helicopter's, and so the player's own at the start


def heading(yaw):
    y = math.radians(yaw)
    return math.sin(y), math.cos(y)


def spot(distance, lift, side=0.0):
    """A point `distance` metres in front of the player at the landing zone, `lift` above the ground."""
    fx, fz = heading(FIGHT_YAW)
    x = round(FIGHT_SPOT[0] + fx * distance + fz * side, 2)
    z = round(FIGHT_SPOT[1] + fz * distance - fx * side, 2)
    return [x, round(level.height(x, z) + lift, 3), z]


def aim_at(target, drop=0.0):
    """The look angles (MouseLook rotationX on the player, rotationY on its camera) from the fight spot."""
    x0, z0 = FIGHT_SPOT
    eye = level.height(x0, z0) + EYE - drop
    dx, dy, dz = target[0] - x0, target[1] - eye, target[2] - z0
    yaw = math.degrees(math.atan2(dx, dz))
    pitch = math.degrees(math.atan2(dy, math.hypot(dx, dz)))
    return {"Player:MouseLook.rotationX": round(yaw - level.START_YAW, 3),
            "Player/Main Camera:MouseLook.rotationY": round(pitch, 3)}


def board_and_fly():
    fx, fz = heading(level.HELI_YAW)
    x, z = level.HELIPAD[0] - fx * BEHIND_PAD, level.HELIPAD[1] - fz * BEHIND_PAD
    return [
        # To the helicopter's tail, look down at it and use it.
        {"move": {"to": "Player", "position": [round(x, 2), round(level.height(x, z) + 1.05, 3), round(z, 2)]}},
        {"set": {"Player/Main Camera:MouseLook.rotationY": -USE_PITCH}},
        {"frames": 3},
        {"input": {"press": ["Use"]}, "frames": 1},
        {"expect": [{"value": "Helicopter:WehicleScript.opened", "equals": True},
                    {"value": "Player:parent", "equals": "Helicopter"},
                    {"value": "Helicopter:HelicopterController.controlsEnabled", "equals": True},
                    {"value": "HeliCamera:Camera.enabled", "equals": True},
                    {"value": "Player/Main Camera:Camera.enabled", "equals": False}]},
        {"set": {"Player/Main Camera:MouseLook.rotationY": 0}},
        # The rotor spins up at idle, then the collective lifts it off and the stick tips it forward.
        {"seconds": 9},
        {"expect": [{"value": "Helicopter:HelicopterController.rotor_Velocity", "above": 0.6},
                    {"value": "Helicopter:transform.position.y", "below": level.START_HEIGHT + 3}]},
        {"input": {"axes": {"HeliVertical2": 1}}, "seconds": 4},
        {"input": {"axes": {"HeliVertical2": 1, "HeliVertical1": 0.6}}, "seconds": 1},
        {"input": {"axes": {"HeliVertical2": 1}}, "seconds": 3},
        {"expect": [{"value": "Helicopter:transform.position.y", "above": level.START_HEIGHT + 10},
                    {"value": "Helicopter:HelicopterController.fuel", "below": 100},
                    {"gui": {"text": " Fuel: "}, "count": 1}]},
    ]


def land_at_the_zone():
    x, z = DROP
    top = level.height(x, z)
    return [
        {"move": {"to": "Helicopter", "position": [x, round(top + DROP_LIFT, 3), z]}},
        {"set": {"Helicopter:RigidBody.velocity": [0, 0, 0], "Helicopter:RigidBody.angularVelocity": [0, 0, 0]}},
        {"set": {"Helicopter:HelicopterController.rotor_Velocity": 0.8}},
        # Collective down until the rotor has slowed below a hover, then held just off centre, where it keeps
        # its speed: a slow sink onto the mesa top.
        {"input": {"axes": {"HeliVertical2": -1}}, "seconds": 2.5},
        {"input": {"axes": {"HeliVertical2": 0.1}}, "seconds": 3.5},
        {"input": {"axes": {"HeliVertical2": -1}}, "seconds": 1.5},
        {"expect": [{"value": "Helicopter:transform.position.y", "below": round(top + 1.0, 3)},
                    {"value": "Helicopter:RigidBody.velocity.y", "above": -0.2, "below": 0.2},
                    {"value": "Helicopter:HelicopterController.rotor_Velocity", "below": 0.45}]},
        {"input": {"keys": ["e"]}, "frames": 1},
        {"expect": [{"value": "Player:parent", "equals": None},
                    {"value": "HeliCamera:Camera.enabled", "equals": False},
                    {"value": "Player/Main Camera:Camera.enabled", "equals": True},
                    {"value": "Player:transform.position.y", "above": level.MESA_TOP - 1}]},
        {"seconds": 1},
    ]


def clear_scenario():
    steps = [
        {"frames": 1},
        {"expect": [{"scene": "JungleTerrain5"}, {"value": "engine::buildIndex", "equals": 6}]},
        {"seconds": 2},
        {"expect": [{"value": "GameUI:GameController.TotalObjective", "equals": 2},
                    {"count": "#Enemy", "equals": len(level.ZOMBIES)}, {"count": "#Heli", "equals": 1},
                    {"count": "Movement", "equals": 1},
                    {"value": "GameController::playerHealth", "equals": 30}]},
    ]
    steps += board_and_fly()
    steps += land_at_the_zone()
    # On foot at the landing zone: face north-east, rifle on automatic.
    x, z = FIGHT_SPOT
    steps += [
        {"move": {"to": "Player", "position": [x, round(level.height(x, z) + 1.05, 3), z]}},
        {"set": {"Player:MouseLook.rotationX": 0, "Player/Main Camera:MouseLook.rotationY": 0}},
        {"input": {"press": ["switchFireMode"]}, "frames": 1},
        {"seconds": 1},
        {"expect": [{"value": RIFLE + ":WeaponScriptNEW.currentMode", "equals": "auto"},
                    {"value": "GameController::playerHealth", "equals": 30}]},
    ]
    # The zombies are held off to either side first, out of the line of fire, so that no burst runs on
    # into another; then each is brought up in front in turn.
    for i, side in enumerate((-11, -9, -7, -5, 5, 7, 9, 11)[:len(level.ZOMBIES)]):
        name = "Zombie%d" % (i + 1)
        steps += [{"set": {name + ":AIzombie.speed": 0}}, {"move": {"to": name, "position": spot(0, 1.0, side)}}]
    gun = Gun(steps)
    for i in range(len(level.ZOMBIES)):
        name = "Zombie%d" % (i + 1)
        kill(steps, gun, name, spot(6 if i % 2 else 7, 1.0), 2.0, {"exists": name, "equals": False},
             name + ":AIzombie.speed")
    steps.append({"expect": [{"count": "#Enemy", "equals": 0}, {"active": "GameUI/Objectives/Enemy", "equals": True},
                             {"active": "GameUI/Objectives/Heli", "equals": False}]})
    # The gunship comes to its hover over the mesa's north rim and opens fire; it is held there.
    hx, hy, hz, wait = level.GUNSHIP_PATH[HOVER]
    steps += [
        {"set": {"Movement:WaypointMover.speed": 0, "Movement:WaypointMover.currentPoint": HOVER}},
        {"move": {"to": "Movement", "position": [hx, hy, hz]}},
        {"seconds": 1},
        {"expect": [{"value": "GameController::playerHealth", "below": 30},
                    {"active": "Movement/Gunner/LeftFlash", "equals": True},
                    {"sound": {"clip": "machine_gun_fire"}}]},
        {"seconds": wait},
        {"expect": [{"value": "Movement:WaypointMover.currentPoint", "equals": HOVER + 1},
                    {"value": "Movement:transform.position", "equals": [hx, hy, hz], "tol": 0.01}]},
    ]
    # A rifle burst: each hit costs it one.
    gun.reload()
    steps += [{"set": aim_at([hx, hy, hz])}, {"frames": 2}]
    gun.fire(1.0)
    steps += [{"seconds": 0.5},
              {"expect": [{"value": "Movement/HeliBody:EnemyDamage.health", "below": 150},
                          {"value": "Movement/HeliBody:EnemyDamage.health", "above": 130},
                          {"active": "Movement/Smoke", "equals": False}]}]
    # The launcher from the landing zone, then two rockets.
    steps += [{"set": {"Player:MouseLook.rotationX": 0, "Player/Main Camera:MouseLook.rotationY": 0}},
              {"move": {"to": "RpgPickup", "position": spot(1.2, EYE)}}, {"frames": 2},
              {"input": {"keys": ["e"]}, "frames": 1}, {"seconds": 2},
              {"expect": [{"exists": "RpgPickup", "equals": False},
                          {"value": "WeaponManager:WeaponManager.weaponsInUse[0]", "equals": "RocketLauncher"},
                          {"value": LAUNCHER + ":WeaponScriptNEW.projectiles", "equals": ROCKETS}]},
              {"set": aim_at([hx, hy, hz], LAUNCH_DROP)}, {"frames": 2},
              {"input": {"hold": ["Fire"]}, "frames": 1}, {"seconds": 2.5},
              {"expect": [{"value": "Movement/HeliBody:EnemyDamage.health", "below": 50},
                          {"active": "Movement/Smoke", "equals": True},
                          {"value": LAUNCHER + ":WeaponScriptNEW.projectiles", "equals": ROCKETS - 1}]},
              {"input": {"hold": ["Fire"]}, "frames": 1}, {"seconds": 1.5},
              {"expect": [{"exists": "Movement", "equals": False}, {"count": "#Heli", "equals": 0},
                          {"count": "EnemyHelicopterWreck(Clone)", "equals": 1},
                          {"active": "GameUI/Objectives/Heli", "equals": True}]}]
    steps += [
        {"seconds": 6},
        {"expect": [{"value": "GameController::levelComplete", "equals": True},
                    {"active": "GameUI/LevelClear", "equals": True}, {"active": "GameUI/GameOver", "equals": False},
                    {"active": "GameUI/HealthBar", "equals": False},
                    {"value": "GameController::playerHealth", "above": 20}]},
        {"click": "Next level"},
        {"frames": 2},
        {"expect": [{"value": "prefs::Thicket_LS.JungleTerrain5", "equals": 3},
                    {"value": "prefs::Thicket_LS.JungleTerrain6", "equals": 2}]},
    ]
    return {"scene": "assets/scenes/jungle-terrain-5.scene.json",
            "buildScenes": ["assets/scenes/menu.scene.json", "assets/scenes/game.scene.json",
                            "assets/scenes/jungle-terrain-1.scene.json"],
            "cursorLocked": True, "steps": steps}


def picture_scenario():
    """The README's picture: in the helicopter, hovering off the mesa's south-west rim, the gunship
    at its first hover beyond the camp."""
    steps = [{"frames": 1}, {"seconds": 2}] + board_and_fly()[:5]
    hx, hy, hz, _ = level.GUNSHIP_PATH[HOVER]
    steps += [
        {"set": {"Helicopter:HelicopterController.rotor_Velocity": 0.75,
                 "Movement:WaypointMover.currentPoint": HOVER}},
        {"move": {"to": "Helicopter", "position": [-2.0, 33.0, 6.0]}},
        {"set": {"Helicopter:RigidBody.velocity": [0, 0, 0]}},
        {"move": {"to": "Movement", "position": [hx, hy, hz]}},
        {"input": {"axes": {"HeliVertical2": 0.1}}, "seconds": 1.5},
    ]
    return {"scene": "assets/scenes/jungle-terrain-5.scene.json",
            "buildScenes": ["assets/scenes/menu.scene.json"], "cursorLocked": True, "steps": steps}


def main():
    repo = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..")
    folder = os.path.join(repo, "tests", "scenarios", "levels")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "level-5-clear.json"), "w") as f:
        json.dump(clear_scenario(), f, indent=1)
        f.write("\n")
    with open(os.path.join(repo, "tools", "levels", "shots", "level-5.json"), "w") as f:
        json.dump(picture_scenario(), f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
