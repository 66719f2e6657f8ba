#!/usr/bin/env python3
"""Writes the last level's scenario into tests/scenarios/levels: the car and
the helicopter are boarded and left, a zombie is led onto a land mine, the
temple's spawner is stood in batch by batch until it is spent, and every
enemy, sentry gun, jeep, the tank and the helicopter is brought in front of
the player in the landing clearing in turn and brought down by the rifle or
the rocket launcher, fire driven through the input service. Clearing the last
level leads back to the main menu. Usage: make_level_6_scenarios.py [REPO_DIR]"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import make_jungle_terrain_6 as level  # noqa: E402
from scenario_common import (LEVEL_BUILD, ROCKETS, Clearing, Gun, above, active, carry_off, count,  # noqa: E402
                             equals, expect, frames, full_health, gone, heard, kill, lead_onto_mine, level_complete,
                             level_scene, look, move, objectives, on_scene, opening, press, pull_trigger,
                             rifle_on_auto, rocket_at, rockets_left, scenario, sentry_gun_names, set_values, take,
                             use_key, wait, write_scenarios)

JEEP_CENTRE = 0.8    # the heights of the jeep's and the tank's box centres above their feet
TANK_CENTRE = 1.0
AWAY = (70, 12, -70)   # where the fallen are carried off, so that they hide no other


# Each target is brought up on a bearing of its own, turning the player to it, so that no fallen body
# still lying in front of him takes the next one's shots.
BEARINGS = [-80, -60, -40, -20, 0, 20, 40, 60, 80, -70, -50, -30, -10, 10, 30, 50, 70]


class Aim(Clearing):
    def __init__(self, steps):
        super().__init__(level)
        self.steps = steps
        self.turn = 0
        self.next_bearing = 0

    def next(self):
        """Turns the player to the next bearing."""
        self.turn = BEARINGS[self.next_bearing % len(BEARINGS)]
        self.next_bearing += 1
        self.steps.append(look(turn=self.turn))


def away(name, i):
    return carry_off(name, i, AWAY, 4)


def at_temple():
    return level.at(*level.SPAWNER, level.SPAWNER_LIFT)


def back_to_start():
    return [move("Player", Clearing(level).standing()), look(0, 0), wait(1)]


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
        move("Player", level.at(px, pz, 1.0)),
        look(round(face, 2), -10),
        wait(1),
        press("Use"),
        expect(equals("Player:parent", "Car"), equals("CarCamera:Camera.enabled", True),
               equals("Car:CarController.controlsEnabled", True)),
        {"input": {"hold": ["w"]}, "seconds": 3},
        expect(equals("Player:parent", "Car"), above("Car:Drivetrain.gear", 1)),
        expect(above("Car:transform.position.x", cx + 4)),
        use_key(),
        frames(2),
        expect(equals("Player:parent", None), equals("CarCamera:Camera.enabled", False),
               equals("Car:CarController.controlsEnabled", False)),
    ]
    hx, hz = level.HELIPAD
    rest_height = level.height(hx, hz) + 0.75   # where the helicopter's body rests on the pad
    steps += [
        move("Player", level.at(hx - 3.0, hz, 1.0)),
        look(round(90 - level.START_YAW, 2), -10),
        wait(1),
        press("Use"),
        expect(equals("Player:parent", "Helicopter"), equals("HeliCamera:Camera.enabled", True),
               equals("Helicopter:HelicopterController.controlsEnabled", True)),
        # Flying it is the fifth level's scenario; here it is boarded and left on its pad.
        wait(1),
        expect(equals("Helicopter:transform.position.y", rest_height, 0.3)),
        use_key(),
        frames(2),
        expect(equals("Player:parent", None), equals("HeliCamera:Camera.enabled", False)),
    ]
    return steps + back_to_start()


def clear_scenario():
    steps = opening("JungleTerrain6", 7)
    steps += [
        wait(3),
        expect(objectives(5), equals("GameUI:GameController.isEnemy", True),
               equals("GameUI:GameController.isVehicle", True),
               equals("GameUI:GameController.isEnemyMachingun", True), equals("GameUI:GameController.isTank", True),
               equals("GameUI:GameController.isHeli", True), full_health()),
    ]
    steps += vehicle_steps()
    # Stand up, draw the rifle, switch it to automatic fire.
    steps += [press("switchFireMode"), wait(1), expect(rifle_on_auto())]
    # The first zombie is led onto a land mine: the mine kills it and goes off.
    steps += lead_onto_mine(level, [gone("Zombie1"), gone("LandMine1"), heard("explosion_1")])
    gun = Gun(steps)
    aim = Aim(steps)
    for i in range(1, len(level.ZOMBIES)):
        name = "Zombie%d" % (i + 1)
        gun.ready(12)
        aim.next()
        kill(steps, gun, name, aim.spot(6 if i % 2 else 7, 1.0), 1.0, gone(name), name + ":AIzombie.speed")
    for i in range(len(level.BEASTS)):
        name = "Beast%d" % (i + 1)
        gun.ready(14)
        aim.next()
        kill(steps, gun, name, aim.spot(7, 0.6), 1.2, gone(name), name + ":BeastAI.enabled")
    for i in range(len(level.SOLDIERS)):
        name = "Soldier%d" % (i + 1)
        gun.ready(14)
        aim.next()
        kill(steps, gun, name, aim.spot(7, 0.0), 1.2, gone(name), name + ":Soldier.enabled")
    # The temple's spawner: the player stands in it for a moment (it is brought to him, its spawn points in
    # front of him) and steps out; the zombie it raises comes after a pause and is shot. Once its budget is
    # spent, the next stay removes it.
    aim.next()
    steps += [move("SpawnPoint%d" % (i + 1), aim.spot(7, 1.0)) for i in range(len(level.SPAWN_POINTS))]
    inside = move("TempleSpawner", [level.START[0], level.START_HEIGHT + level.SPAWNER_LIFT, level.START[1]])
    outside = move("TempleSpawner", at_temple())
    for batch in range(level.SPAWNER_BATCHES):
        steps += [inside, frames(3), outside, wait(level.SPAWNER_PAUSE[1] + 0.2),
                  expect(equals("TempleSpawner:EnemySpawner.amountEnemies", level.SPAWNER_BATCHES - 1 - batch),
                         count("#Enemy", 1)),
                  set_values({"LevelZombie(Clone):AIzombie.speed": 0})]
        gun.ready(14)
        gun.fire(1.2)
        steps += [wait(0.5), expect(count("#Enemy", 0))]
    steps += [inside, frames(3), expect(gone("TempleSpawner"))]
    steps.append(expect(count("#Enemy", 0), active("GameUI/Objectives/Enemy"), level_complete(False)))
    # The sentry guns: the rifle's ray meets the gun's base.
    for i, name in enumerate(sentry_gun_names(3)):
        gun.reload()
        aim.next()
        kill(steps, gun, name, aim.eye_level(5, 0.5), 3.5, equals(name + ":tag", "Untagged"))
        steps.append(away(name, i))
    steps.append(expect(active("GameUI/Objectives/MachineGun")))
    # The rocket launcher, picked up in place of the rifle.
    aim.next()
    steps += take("RpgPickup", aim.eye_level(1.2), 2, gone("RpgPickup"), rockets_left(ROCKETS))

    def rocket_box(name):
        """A box of rockets, looked at and taken."""
        aim.next()
        steps.extend(take(name, aim.eye_level(1.2), 3, gone(name), rockets_left(2)))

    def rocket_on(name, distance, centre, checks, hold=None):
        aim.next()
        steps.extend(rocket_at(name, aim.on_line_of_fire(distance, centre), checks, hold))

    for i in range(len(level.JEEPS)):
        name = "EnemyJeep%d" % (i + 1)
        rocket_on(name, 10, JEEP_CENTRE, [equals("GameController::numberOFVehicle", i + 1)])
        steps.append(away(name, 4 + i))
    steps.append(expect(active("GameUI/Objectives/Vehicle")))
    rocket_on("EnemyTank", 10, TANK_CENTRE, [count("#Enemy Tank", 0)], "EnemyTank:EnemyAI.enabled")
    steps.append(expect(active("GameUI/Objectives/EnemyTank")))
    steps.append(expect(level_complete(False), equals("GameUI:GameController.clearObjective", 4)))
    # The helicopter, held in front of the player off its round, where its gunner does not fire: the rocket
    # box first, then two rockets, the first leaving it smoking.
    rocket_box("RocketAmmo1")
    aim.next()
    steps += [set_values({"Movement:WaypointMover.enabled": False, "Movement:WaypointMover.currentPoint": 0}),
              move("Movement", aim.on_line_of_fire(12, 0)), frames(2),
              pull_trigger(), wait(2.5),
              expect(equals("Movement/HeliBody:EnemyDamage.health", 50), active("Movement/Smoke")),
              pull_trigger(), wait(1.5),
              expect(count("#Heli", 0), active("GameUI/Objectives/Heli"),
                     equals("GameUI:GameController.clearObjective", 5))]
    # The last level cleared: the slow-motion finish, then back to the main menu, with no level-clear screen.
    steps += [
        wait(0.5),
        expect(equals("engine::timeScale", 0.2), on_scene("JungleTerrain6"), active("GameUI/LevelClear", False)),
        wait(6),
        expect(on_scene("Main Menu"), equals("engine::timeScale", 1), {"ads": "rewarded", "count": 0}),
    ]
    return scenario(level_scene(6), steps, LEVEL_BUILD)


def main():
    write_scenarios(sys.argv, [("level-6-clear.json", clear_scenario())])


if __name__ == "__main__":
    main()
