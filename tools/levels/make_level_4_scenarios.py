#!/usr/bin/env python3
"""Writes the fourth level's scenario into tests/scenarios/levels: the soldiers
fall to the rifle, the tank and the sentry guns to the rocket launcher, each
brought in front of the player in the landing clearing in turn, fire driven
through the input service. Usage: make_level_4_scenarios.py [REPO_DIR]"""
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import make_jungle_terrain_4 as level  # noqa: E402
from level_common import Terrain, level_objects, level_rockets, markers_last  # noqa: E402
from scenario_common import (LAUNCHER, LEVEL_BUILD, ROCKETS, Clearing, Gun, above, active, carry_off,  # noqa: E402
                             clear_screen, cleared, count, equals, expect, frames, full_health, gone, kill,
                             level_complete, level_scene, move, objectives, opening, pull_trigger,
                             rifle_on_auto, rifle_to_auto, rocket_at, rockets_left, scenario, sentry_gun_names,
                             set_values, take, use_key, wait, write_scenarios)

CLEARING = Clearing(level)
spot = CLEARING.spot
TANK_CENTRE = 1.8    # the heights above their feet where the tank's and the sentry gun's turrets are struck
SENTRY_CENTRE = 1.3


def clear_scenario():
    soldiers = level.soldier_names()
    steps = opening("JungleTerrain4", 5) + rifle_to_auto()
    steps.append(expect(objectives(3), equals("GameUI:GameController.isTank", True),
                        count("#Enemy", len(soldiers)), count("#MachineGun", len(level.SENTRIES)),
                        count("#Enemy Tank", 1),
                        # The tank, not its hidden objective marker, is what the name finds.
                        equals("EnemyTank:tag", "Enemy Tank"), equals("GameUI/Objectives/EnemyTank:tag", "Untagged"),
                        equals("EnemyTank:EnemyAI.enemyAIStatus", "Idle"), rifle_on_auto(), full_health()))
    # The soldiers are held where they stand, on their feet: their legs, their cover and their aim would
    # otherwise decide the shots (a shot one calls his squad, and a soldier in cover ducks under the fire).
    held = {"%s:%s.enabled" % (name, part): False for name in soldiers for part in ("Soldier", "NavAgent")}
    for squad, _, _, _, followers in level.SQUADS:
        held[squad + "Leader:SquadLeader.enabled"] = False
        held.update({"%sSoldier%d:SquadFollower.enabled" % (squad, i + 1): False for i in range(len(followers))})
    steps.append(set_values(held))
    gun = Gun(steps)
    for name in soldiers:
        gun.ready(16)
        kill(steps, gun, name, spot(7, 0.0), 1.5, gone(name))
        # He falls as a ragdoll, carried off so that it hides no other from the fire.
        steps += [expect(count("SoldierRagdoll(Clone)", 1)), {"destroy": "SoldierRagdoll(Clone)"}]
    steps.append(expect(count("#Enemy", 0), active("GameUI/Objectives/Enemy"),
                        active("GameUI/Objectives/EnemyTank", False), level_complete(False)))
    # The rocket launcher, picked up from the clearing in place of the rifle.
    steps += take("RpgPickup", CLEARING.eye_level(1.2), 2, gone("RpgPickup"),
                  equals("WeaponManager:WeaponManager.weaponsInUse[0]", "RocketLauncher"), active(LAUNCHER),
                  rockets_left(ROCKETS))
    # The rifle it replaced lies where it was thrown, maybe on the line of fire: put to one side.
    steps.append(move("RifleWorldModel(Clone)", spot(3, 0.3, 4)))
    # The tank, woken by the player close by and turning its gun on him: one rocket on its turret.
    steps += rocket_at("EnemyTank", CLEARING.on_line_of_fire(18, TANK_CENTRE), [
        count("#Enemy Tank", 0), count("TankWreck(Clone)", 1), active("GameUI/Objectives/EnemyTank"),
        equals("GameUI:GameController.isTank", False), rockets_left(ROCKETS - 1)])
    # The sentry guns: a rocket on the turret; a destroyed one is carried off so it hides no other.
    for i, name in enumerate(sentry_gun_names(len(level.SENTRIES))):
        steps += rocket_at(name, CLEARING.on_line_of_fire(9, SENTRY_CENTRE), [
            equals(name + ":tag", "Untagged"), equals("GameController::numberOFMachineGun", i + 1),
            rockets_left(ROCKETS - 2 - i)])
        steps.append(carry_off(name, i))
    steps += cleared(4, [level_complete(), equals("GameUI:GameController.clearObjective", 3), *clear_screen(),
                         above("GameController::playerHealth", 20)])
    return scenario(level_scene(4), steps, LEVEL_BUILD)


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
        wait(2),
        expect(equals("GameUI:GameController.isTank", True), objectives(1), equals("EnemyTank:tag", "Enemy Tank"),
               equals("EnemyTank:EnemyAI.enemyAIStatus", "Idle"), equals("GameUI/Objectives/EnemyTank:tag", "Untagged"),
               active("GameUI/Objectives/EnemyTank", False)),
        use_key(), wait(2),
        move("RifleWorldModel(Clone)", [6, 2.3, 2]),
        expect(equals("WeaponManager:WeaponManager.weaponsInUse[0]", "RocketLauncher")),
        # Brought up by its name, the tank wakes and turns on the player.
        move("EnemyTank", [0, 2, 20]),
        frames(3),
        expect(equals("EnemyTank:EnemyAI.enemyAIStatus", "Attack"), equals("EnemyTank:EnemyAI.enemyAttacking", True)),
        pull_trigger(),
        wait(1.5),
        expect(count("#Enemy Tank", 0), count("TankWreck(Clone)", 1), active("GameUI/Objectives/EnemyTank"),
               equals("GameUI:GameController.isTank", False), equals("GameUI:GameController.clearObjective", 1),
               {"log": "error: no receiver", "count": 0}),
        wait(6),
        expect(active("GameUI/LevelClear")),
    ]
    return {"sceneData": scene, "cursorLocked": True, "steps": steps}


def in_play_shot():
    """The picture of the level: the player on the way up to the plaza, the squad on its round before
    the temple front and its sentry guns, the tank rolled out of its yard."""
    x, z = -9.0, 17.0
    steps = [frames(1), wait(1),
             move("Player", level.at(x, z, 1.05)),
             set_values({"Player:transform.eulerAngles": [0, 22, 0], "Player/Main Camera:MouseLook.rotationY": 4,
                         "EnemyTank:EnemyAI.enabled": False, "EnemyTank:transform.eulerAngles": [0, 150, 0]}),
             move("EnemyTank", level.at(-8, 32, 0.0)),
             wait(2.5)]
    return scenario(level_scene(4), steps)


def main():
    write_scenarios(sys.argv,
                    [("level-4-clear.json", clear_scenario()), ("tank-by-name.json", tank_by_name_scenario())],
                    shots=[("level-4-in-play.json", in_play_shot())])


if __name__ == "__main__":
    main()
