#!/usr/bin/env python3
"""Writes the two scenarios of the first level into tests/scenarios/levels:
clearing it from the entry scene onwards, and losing it to the sentry guns.

The player stays in the landing clearing and each enemy is brought in front of
him in turn, so the rifle's fire, driven through the input service, decides
every kill. Usage: make_level_1_scenarios.py [REPO_DIR]"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import make_jungle_terrain_1 as level  # noqa: E402
# Gun and kill are imported from here by the fifth level's scenario generator too.
from scenario_common import (LEVEL_BUILD, MENUS, Clearing, Gun, active, carry_off, clear_screen, cleared,  # noqa: E402
                             click, count, equals, expect, frames, full_health, gone, heard, kill, level_complete,
                             level_scene, move, objectives, on_scene, rifle_down_sentry_gun, rifle_on_auto,
                             rifle_to_auto, scenario, sentry_gun_names, wait, write_scenarios)

PITCH = 0.0          # degrees the player looks down
CLEARING = Clearing(level)
spot = CLEARING.spot


def ray_height(distance):
    return CLEARING.eye - distance * math.tan(math.radians(PITCH))


def clear_scenario():
    steps = [
        frames(1),
        {"input": {"mouse": [0]}, "frames": 1},
        frames(11),
        expect(on_scene("Main Menu")),
        frames(1),
        click("Play"),
        frames(11),
        expect(on_scene("Game")),
        frames(1),
        click("Start mission"),
        frames(11),
        expect(on_scene("JungleTerrain1"), equals("engine::buildIndex", 2)),
    ]
    steps += rifle_to_auto(-PITCH)
    steps.append(expect(objectives(2), rifle_on_auto(),
                        equals("Player/Main Camera:transform.localEulerAngles", [PITCH, 0, 0], 0.01), full_health()))
    gun = Gun(steps)
    for i in range(len(level.ZOMBIES)):
        name = "Zombie%d" % (i + 1)
        kill(steps, gun, name, spot(6 if i % 2 else 7, 1.0), 1.2, gone(name), name + ":AIzombie.speed")
    for i in range(len(level.BEASTS)):
        name = "Beast%d" % (i + 1)
        kill(steps, gun, name, spot(7, 0.6), 1.2, gone(name), name + ":BeastAI.enabled")
    steps.append(expect(count("#Enemy", 0), active("GameUI/Objectives/Enemy"),
                        active("GameUI/Objectives/MachineGun", False)))
    # A health pack on the way, walked over; then back to the clearing.
    steps += [
        move("Player", level.at(*level.HEALTH_PACKS[0], 1.05)),
        frames(3),
        expect(gone("HealthPack1"), heard("pickup_health")),
        move("Player", CLEARING.standing()),
        wait(1),
    ]
    # The patrols are held where they stand while they are shot, so that the aim does not depend on their chase.
    # The sentry guns: the rifle's ray meets the gun's base; a destroyed one is carried off so it hides no other.
    for i, name in enumerate(sentry_gun_names(3)):
        rifle_down_sentry_gun(steps, gun, name, spot(5, ray_height(5) - 0.5 - level.START_HEIGHT))
        steps.append(carry_off(name, i))
    steps += cleared(1, [level_complete(), *clear_screen(), equals("engine::timeScale", 1)])
    steps += [
        {"restart": True},
        frames(1),
        expect(on_scene("Entry")),
        {"input": {"mouse": [0]}, "frames": 1},
        frames(12),
        expect(on_scene("Main Menu"), active("Level2/Lock", False), active("Level3/Lock"), active("Level6/Lock")),
    ]
    return scenario("assets/scenes/entry.scene.json", steps, LEVEL_BUILD)


def sentries_forward(steps):
    steps.append(move("SentryGun", spot(9, 0.0, -2)))
    steps.append(move("SentryGun2", spot(9, 0.0, 2)))


def lose_scenario():
    steps = [frames(1), wait(2),
             expect(full_health()),
             # Pause and resume from the level's own buttons.
             click("Pause"),
             expect(equals("GameController::gamePaused", True), active("GameUI/PauseMenu"),
                    active("GameUI/Controls/PauseButton", False)),
             frames(1),
             click("Resume"),
             expect(equals("GameController::gamePaused", False), active("GameUI/PauseMenu", False),
                    active("GameUI/Controls/PauseButton"), equals("engine::listenerVolume", 1))]
    sentries_forward(steps)
    steps += [
        wait(10),
        expect(equals("GameController::playerHealth", 20, 10), active("GameUI/GameOver", False)),
        wait(30),
        expect(active("GameUI/GameOver"), active("GameUI/LevelClear", False), active("GameUI/HealthBar", False),
               equals("Player:RigidBody.freezePosition", [True, True, True])),
        click("Try again"),
        frames(2),
        expect(on_scene("JungleTerrain1"), active("GameUI/GameOver", False), full_health()),
        wait(2),
    ]
    sentries_forward(steps)
    steps += [
        wait(40),
        expect(active("GameUI/GameOver")),
        click("Main Menu"),
        frames(12),
        expect(on_scene("Main Menu"), active("Level2/Lock")),
    ]
    return scenario(level_scene(1), steps, MENUS)


def main():
    write_scenarios(sys.argv, [("level-1-clear.json", clear_scenario()), ("level-1-game-over.json", lose_scenario())])


if __name__ == "__main__":
    main()
