#!/usr/bin/env python3
"""Writes the last level's scenario into tests/scenarios/levels: the car and
the helicopter are boarded and left, a zombie is led onto a land mine, the
temple's spawner is stood in batch by batch until it is spent, and every
enemy, sentry gun, jeep, the tank and the helicopter is brought in front of
the player in the landing clearing in turn and brought down by the rifle or
the rocket launcher, fire driven through the input service. Clearing the last
level leads back to the main menu. Usage: make_level_6_scenarios.py [REPO_DIR]"""
import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import make_jungle_terrain_6 as level  # noqa: E402
from make_level_1_scenarios import Gun, kill  # noqa: E402

RIFLE = "Player/Main Camera/Weapon Camera/Weapons/Rifle"
LAUNCHER = "Player/Main Camera/Weapon Camera/Weapons/RocketLauncher"
LAUNCH_HEIGHT = level.START_HEIGHT + 1.27   # where the rocket leaves the launcher
ROCKETS = 4          # the launcher's load as it is picked up
EYE = level.START_HEIGHT + 1.5    # the rifle's ray height once the player stands in the clearing
STANDING = level.START_HEIGHT + 1.0
JEEP_CENTRE = 0.8    # the heights of the jeep's and the tank's box centres above their feet
TANK_CENTRE = 1.0
AWAY = [70, 12, -70]   # where the fallen are carried off, so that they hide no other


def ahead(distance, side=0.0, yaw=level.START_YAW):
    r = math.radians(yaw)
    fx, fz = math.sin(r), math.cos(r)
    return (round(level.START[0] + fx * distance + fz * side, 2), round(level.START[1] + fz * distance - fx * side, 2))


# Each target is brought up on a bearing of its own, turning the player to it, so that no fallen body
# still lying in front of him takes the next one's shots.
BEARINGS = [-80, -60, -40, -20, 0, 20, 40, 60, 80, -70, -50, -30, -10, 10, 30, 50, 70]


class Aim:
    def __init__(self, steps):
        self.steps, self.turn = steps, 0
        self.next_bearing = 0

    def next(self):
        """Turns the player to the next bearing."""
        self.turn = BEARINGS[self.next_bearing % len(BEARINGS)]
        self.next_bearing += 1
        self.steps.append({"set": {"Player:MouseLook.rotationX": self.turn}})

    def spot(self, distance, lift, side=0.0):
        """A point `distance` metres in front of the player and `side` to his right, `lift` above the ground."""
        x, z = ahead(distance, side, level.START_YAW + self.turn)
        return [x, round(level.height(x, z) + lift, 3), z]


def away(i):
    return [AWAY[0] - 4 * i, AWAY[1], AWAY[2]]


def at_temple():
    x, z = level.SPAWNER
    return [x, round(level.height(x, z) + level.SPAWNER_LIFT, 3), z]


def back_to_start():
    return [{"move": {"to": "Player", "position": [level.START[0], STANDING, level.START[1]]}},
            {"set": {"Player:MouseLook.rotationX": 0, "Player/Main Camera:MouseLook.rotationY": 0}},
            {"seconds": 1}]


def vehicle_steps():
    """Into the car beside the clearing, a short drive, out again; into the helicopter on its pad by the
    temple, and out again."""
    cx, cz, car_yaw = level.CAR
    yaw = math.radians(car_yaw)
    # The car's left side (the driver's), looking across at the cabin.
    left = (-math.cos(yaw), math.sin(yaw))
    px, pz = cx + 2.0 * left[0], cz + 2.0 * left[1]
    face = math.degrees(math.atan2(-left[0], -left[1])) - level.START_YAW
    steps = [
        {"move": {"to": "Player", "position": [round(px, 2), round(level.height(px, pz) + 1.0, 3), round(pz, 2)]}},
        {"set": {"Player:MouseLook.rotationX": round(face, 2), "Player/Main Camera:MouseLook.rotationY": -10}},
        {"seconds": 1},
        {"input": {"press": ["Use"]}, "frames": 1},
        {"expect": [{"value": "Player:parent", "equals": "Car"}, {"value": "CarCamera:Camera.enabled", "equals": True},
                    {"value": "Car:CarController.controlsEnabled", "equals": True}]},
        {"input": {"hold": ["w"]}, "seconds": 3},
        {"expect": [{"value": "Player:parent", "equals": "Car"}, {"value": "Car:Drivetrain.gear", "above": 1}]},
        {"expect": [{"value": "Car:transform.position.x", "above": cx + 4}]},
        {"input": {"keys": ["e"]}, "frames": 1},
        {"frames": 2},
        {"expect": [{"value": "Player:parent", "equals": None}, {"value": "CarCamera:Camera.enabled", "equals": False},
                    {"value": "Car:CarController.controlsEnabled", "equals": False}]},
    ]
    hx, hz = level.HELIPAD
    rest_height = level.height(hx, hz) + 0.75   # where the helicopter's body rests on the pad
    steps += [
        {"move": {"to": "Player", "position": [hx - 3.0, round(level.height(hx - 3, hz) + 1.0, 3), hz]}},
        {"set": {"Player:MouseLook.rotationX": round(90 - level.START_YAW, 2),
                 "Player/Main Camera:MouseLook.rotationY": -10}},
        {"seconds": 1},
        {"input": {"press": ["Use"]}, "frames": 1},
        {"expect": [{"value": "Player:parent", "equals": "Helicopter"},
                    {"value": "HeliCamera:Camera.enabled", "equals": True},
                    {"value": "Helicopter:HelicopterController.controlsEnabled", "equals": True}]},
        # Flying it is the fifth level's scenario; here it is boarded and left on its pad.
        {"seconds": 1},
        {"expect": [{"value": "Helicopter:transform.position.y", "equals": rest_height, "tol": 0.3}]},
        {"input": {"keys": ["e"]}, "frames": 1},
        {"frames": 2},
        {"expect": [{"value": "Player:parent", "equals": None},
                    {"value": "HeliCamera:Camera.enabled", "equals": False}]},
    ]
    return steps + back_to_start()


def clear_scenario():
    steps = [
        {"frames": 1},
        {"expect": [{"scene": "JungleTerrain6"}, {"value": "engine::buildIndex", "equals": 7}]},
        {"seconds": 3},
        {"expect": [{"value": "GameUI:GameController.TotalObjective", "equals": 5},
                    {"value": "GameUI:GameController.isEnemy", "equals": True},
                    {"value": "GameUI:GameController.isVehicle", "equals": True},
                    {"value": "GameUI:GameController.isEnemyMachingun", "equals": True},
                    {"value": "GameUI:GameController.isTank", "equals": True},
                    {"value": "GameUI:GameController.isHeli", "equals": True},
                    {"value": "GameController::playerHealth", "equals": 30}]},
    ]
    steps += vehicle_steps()
    # Stand up, draw the rifle, switch it to automatic fire.
    steps += [{"input": {"press": ["switchFireMode"]}, "frames": 1}, {"seconds": 1},
              {"expect": [{"value": RIFLE + ":WeaponScriptNEW.currentMode", "equals": "auto"}]}]
    # The first zombie is led onto a land mine: the mine kills it and goes off.
    x, z = level.MINES[0]
    steps += [
        {"move": {"to": "Zombie1", "position": [x, round(level.height(x, z) + 1.0, 3), z]}},
        {"seconds": 1},
        {"expect": [{"exists": "Zombie1", "equals": False}, {"exists": "LandMine1", "equals": False},
                    {"sound": {"clip": "explosion_1"}, "count": 1}]},
    ]
    gun = Gun(steps)
    aim = Aim(steps)
    for i in range(1, len(level.ZOMBIES)):
        name = "Zombie%d" % (i + 1)
        if gun.left < 12:
            gun.reload()
        aim.next()
        kill(steps, gun, name, aim.spot(6 if i % 2 else 7, 1.0), 1.0, {"exists": name, "equals": False},
             name + ":AIzombie.speed")
    for i in range(len(level.BEASTS)):
        name = "Beast%d" % (i + 1)
        if gun.left < 14:
            gun.reload()
        aim.next()
        kill(steps, gun, name, aim.spot(7, 0.6), 1.2, {"exists": name, "equals": False}, name + ":BeastAI.enabled")
    for i in range(len(level.SOLDIERS)):
        name = "Soldier%d" % (i + 1)
        if gun.left < 14:
            gun.reload()
        aim.next()
        kill(steps, gun, name, aim.spot(7, 0.0), 1.2, {"exists": name, "equals": False}, name + ":Soldier.enabled")
    # The temple's spawner: the player stands in it for a moment (it is brought to him, its spawn points in
    # front of him) and steps out; the zombie it raises comes after a pause and is shot. Once its budget is
    # spent, the next stay removes it.
    aim.next()
    steps += [{"move": {"to": "SpawnPoint%d" % (i + 1), "position": aim.spot(7, 1.0)}}
              for i in range(len(level.SPAWN_POINTS))]
    inside = {"move": {"to": "TempleSpawner",
                       "position": [level.START[0], level.START_HEIGHT + level.SPAWNER_LIFT, level.START[1]]}}
    outside = {"move": {"to": "TempleSpawner", "position": at_temple()}}
    for batch in range(level.SPAWNER_BATCHES):
        steps += [inside, {"frames": 3}, outside, {"seconds": level.SPAWNER_PAUSE[1] + 0.2},
                  {"expect": [{"value": "TempleSpawner:EnemySpawner.amountEnemies",
                               "equals": level.SPAWNER_BATCHES - 1 - batch},
                              {"count": "#Enemy", "equals": 1}]},
                  {"set": {"LevelZombie(Clone):AIzombie.speed": 0}}]
        if gun.left < 14:
            gun.reload()
        gun.fire(1.2)
        steps += [{"seconds": 0.5}, {"expect": [{"count": "#Enemy", "equals": 0}]}]
    steps += [inside, {"frames": 3}, {"expect": [{"exists": "TempleSpawner", "equals": False}]}]
    steps.append({"expect": [{"count": "#Enemy", "equals": 0}, {"active": "GameUI/Objectives/Enemy", "equals": True},
                             {"value": "GameController::levelComplete", "equals": False}]})
    # The sentry guns: the rifle's ray meets the gun's base.
    for i, name in enumerate(["SentryGun", "SentryGun2", "SentryGun3"]):
        gun.reload()
        aim.next()
        kill(steps, gun, name, aim.spot(5, EYE - 0.5 - level.START_HEIGHT), 3.5,
             {"value": name + ":tag", "equals": "Untagged"})
        steps.append({"move": {"to": name, "position": away(i)}})
    steps.append({"expect": [{"active": "GameUI/Objectives/MachineGun", "equals": True}]})
    # The rocket launcher, picked up in place of the rifle.
    aim.next()
    steps += [{"move": {"to": "RpgPickup", "position": aim.spot(1.2, EYE - level.START_HEIGHT)}}, {"frames": 2},
              {"input": {"keys": ["e"]}, "frames": 1}, {"seconds": 2},
              {"expect": [{"exists": "RpgPickup", "equals": False},
                          {"value": LAUNCHER + ":WeaponScriptNEW.projectiles", "equals": ROCKETS}]}]

    def rocket_box(name):
        """A box of rockets, looked at and taken."""
        aim.next()
        steps.extend([{"move": {"to": name, "position": aim.spot(1.2, EYE - level.START_HEIGHT)}},
                      {"frames": 2}, {"input": {"keys": ["e"]}, "frames": 1}, {"seconds": 3},
                      {"expect": [{"exists": name, "equals": False},
                                  {"value": LAUNCHER + ":WeaponScriptNEW.projectiles", "equals": 2}]}])

    def rocket_at(name, place, check, hold=None):
        aim.next()
        distance, centre = place
        # Its box centred on the launcher's line of fire, whatever the ground does there.
        target = aim.spot(distance, 0.0)
        target[1] = round(LAUNCH_HEIGHT - centre, 3)
        steps.append({"move": {"to": name, "position": target}})
        if hold:
            steps.append({"set": {hold: False}})
        steps.extend([{"frames": 2}, {"input": {"hold": ["Fire"]}, "frames": 1}, {"seconds": 2.5},
                      {"expect": check}])

    for i in range(len(level.JEEPS)):
        name = "EnemyJeep%d" % (i + 1)
        rocket_at(name, (10, JEEP_CENTRE), [{"value": "GameController::numberOFVehicle", "equals": i + 1}])
        steps.append({"move": {"to": name, "position": away(4 + i)}})
    steps.append({"expect": [{"active": "GameUI/Objectives/Vehicle", "equals": True}]})
    rocket_at("EnemyTank", (10, TANK_CENTRE), [{"count": "#Enemy Tank", "equals": 0}], "EnemyTank:EnemyAI.enabled")
    steps.append({"expect": [{"active": "GameUI/Objectives/EnemyTank", "equals": True}]})
    steps.append({"expect": [{"value": "GameController::levelComplete", "equals": False},
                             {"value": "GameUI:GameController.clearObjective", "equals": 4}]})
    # The helicopter, held in front of the player off its round, where its gunner does not fire: the rocket
    # box first, then two rockets, the first leaving it smoking.
    rocket_box("RocketAmmo1")
    aim.next()
    heli = aim.spot(12, 0.0)
    heli[1] = round(LAUNCH_HEIGHT, 3)
    steps += [{"set": {"Movement:WaypointMover.enabled": False, "Movement:WaypointMover.currentPoint": 0}},
              {"move": {"to": "Movement", "position": heli}}, {"frames": 2},
              {"input": {"hold": ["Fire"]}, "frames": 1}, {"seconds": 2.5},
              {"expect": [{"value": "Movement/HeliBody:EnemyDamage.health", "equals": 50},
                          {"active": "Movement/Smoke", "equals": True}]},
              {"input": {"hold": ["Fire"]}, "frames": 1}, {"seconds": 1.5},
              {"expect": [{"count": "#Heli", "equals": 0}, {"active": "GameUI/Objectives/Heli", "equals": True},
                          {"value": "GameUI:GameController.clearObjective", "equals": 5}]}]
    # The last level cleared: the slow-motion finish, then back to the main menu, with no level-clear screen.
    steps += [
        {"seconds": 0.5},
        {"expect": [{"value": "engine::timeScale", "equals": 0.2}, {"scene": "JungleTerrain6"},
                    {"active": "GameUI/LevelClear", "equals": False}]},
        {"seconds": 6},
        {"expect": [{"scene": "Main Menu"}, {"value": "engine::timeScale", "equals": 1},
                    {"ads": "rewarded", "count": 0}]},
    ]
    return {"scene": "assets/scenes/jungle-terrain-6.scene.json",
            "buildScenes": ["assets/scenes/menu.scene.json", "assets/scenes/game.scene.json",
                            "assets/scenes/jungle-terrain-1.scene.json"],
            "cursorLocked": True, "steps": steps}


def main():
    repo = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..")
    folder = os.path.join(repo, "tests", "scenarios", "levels")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "level-6-clear.json"), "w") as f:
        json.dump(clear_scenario(), f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
