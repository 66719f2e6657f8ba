#!/usr/bin/env python3
"""Writes the second level's scenario into tests/scenarios/levels: cleared
with the rifle, each zombie and sentry gun brought in front of the player in
the landing clearing in turn, fire driven through the input service.
Usage: make_level_2_scenarios.py [REPO_DIR]"""
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import make_jungle_terrain_2 as level  # noqa: E402
from scenario_common import (LEVEL_BUILD, Clearing, Gun, active, carry_off, clear_screen, cleared, count,  # noqa: E402
                             expect, full_health, gone, heard, kill, lead_onto_mine, level_complete, level_scene,
                             move, objectives, opening, rifle_down_sentry_gun, rifle_on_auto, rifle_to_auto,
                             scenario, sentry_gun_names, wait, write_scenarios)

CLEARING = Clearing(level)
spot = CLEARING.spot


def clear_scenario():
    steps = opening("JungleTerrain2", 3) + rifle_to_auto()
    steps.append(expect(objectives(2), count("#Enemy", len(level.ZOMBIES)), rifle_on_auto(), full_health()))
    # The first zombie is led onto a land mine in the reeds: the mine kills it and goes off.
    steps += lead_onto_mine(level, [gone("Zombie1"), gone("LandMine1"), count("#Enemy", len(level.ZOMBIES) - 1),
                                    heard("explosion_1"), level_complete(False)])
    steps += [move("Player", CLEARING.standing()), wait(1)]
    # The rest fall to the rifle.
    gun = Gun(steps)
    for i in range(1, len(level.ZOMBIES)):
        name = "Zombie%d" % (i + 1)
        gun.ready(12)
        kill(steps, gun, name, spot(6 if i % 2 else 7, 1.0), 1.0, gone(name), name + ":AIzombie.speed")
    steps.append(expect(count("#Enemy", 0), active("GameUI/Objectives/Enemy"),
                        active("GameUI/Objectives/MachineGun", False), level_complete(False)))
    # The sentry guns: the rifle's ray meets the gun's base; a destroyed one is carried off so it hides no other.
    for i, name in enumerate(sentry_gun_names(3)):
        rifle_down_sentry_gun(steps, gun, name, CLEARING.eye_level(5, 0.5))
        steps.append(carry_off(name, i))
    steps += cleared(2, [level_complete(), *clear_screen()])
    return scenario(level_scene(2), steps, LEVEL_BUILD)


def main():
    write_scenarios(sys.argv, [("level-2-clear.json", clear_scenario())])


if __name__ == "__main__":
    main()
