#!/usr/bin/env python3
"""Writes the third level's scenario into tests/scenarios/levels: the beasts
fall to the rifle and the jeeps to the rocket launcher, each brought in front
of the player in the landing clearing in turn, fire driven through the input
service. Usage: make_level_3_scenarios.py [REPO_DIR]"""
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import make_jungle_terrain_3 as level  # noqa: E402
from scenario_common import (LAUNCHER, LEVEL_BUILD, ROCKETS, Clearing, Gun, above, active, carry_off,  # noqa: E402
                             clear_screen, cleared, count, equals, expect, full_health, gone, kill, level_complete,
                             level_scene, objectives, opening, rifle_on_auto, rifle_to_auto, rocket_at,
                             rockets_left, scenario, take, wait, write_scenarios)

CLEARING = Clearing(level)
JEEP_CENTRE = 0.8    # the height of the jeep's box centre above its feet


def clear_scenario():
    steps = opening("JungleTerrain3", 4) + rifle_to_auto()
    steps.append(expect(objectives(2), count("#Enemy", len(level.BEASTS)), count("#Vehicle", len(level.VEHICLES)),
                        rifle_on_auto(), full_health()))
    gun = Gun(steps)
    for i in range(len(level.BEASTS)):
        name = "Beast%d" % (i + 1)
        gun.ready(14)
        kill(steps, gun, name, CLEARING.spot(7, 0.6), 1.2, gone(name), name + ":BeastAI.enabled")
    steps.append(expect(count("#Enemy", 0), active("GameUI/Objectives/Enemy"),
                        active("GameUI/Objectives/Vehicle", False), level_complete(False)))
    # The rocket launcher, picked up from the clearing in place of the rifle; each jeep is brought up
    # with its box on the launcher's line of fire.
    steps += take("RpgPickup", CLEARING.eye_level(1.2), 2, gone("RpgPickup"),
                  equals("WeaponManager:WeaponManager.weaponsInUse[0]", "RocketLauncher"))
    steps.append(expect(active(LAUNCHER), rockets_left(ROCKETS)))
    rockets = ROCKETS
    for i in range(len(level.VEHICLES)):
        name = "EnemyJeep%d" % (i + 1)
        if rockets == 0:
            # Out of rockets: the box of them in the clearing, looked at and taken.
            steps += take("RocketAmmo1", CLEARING.eye_level(1.2), 1, gone("RocketAmmo1"),
                          above(LAUNCHER + ":WeaponScriptNEW.projectiles", 0))
            steps.append(wait(2))
            rockets = None
        checks = [equals("GameController::numberOFVehicle", i + 1), equals(name + ":Renderer.color", [0, 0, 0, 1])]
        if rockets is not None:
            rockets -= 1
            checks.append(rockets_left(rockets))
        steps += rocket_at(name, CLEARING.on_line_of_fire(10, JEEP_CENTRE), checks)
        steps.append(carry_off(name, i))
    steps += cleared(3, [level_complete(), *clear_screen()])
    return scenario(level_scene(3), steps, LEVEL_BUILD)


def main():
    write_scenarios(sys.argv, [("level-3-clear.json", clear_scenario())])


if __name__ == "__main__":
    main()
