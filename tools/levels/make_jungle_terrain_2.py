#!/usr/bin/env python3
"""Writes the second level, assets/scenes/jungle-terrain-2.scene.json.

A river winds down the valley from the north; the path keeps to its east bank,
crosses at a ford in the middle and comes back over a second ford to the old
pump house in the north. Zombies roam the banks, sentry guns watch the fords
and the pump house, and land mines lie in the reeds beside the path.
Usage: make_jungle_terrain_2.py [ASSETS_DIR]"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from level_common import (HEIGHT, JUNGLE_PLANTS, Terrain, eased, hill, level_objects, levelled,  # noqa: E402
                          polyline_distance, rim, seeded, smoothstep, vegetation as place_plants, within_height,
                          write_level)

SEED = 2602
SIZE = 160.0
CELLS = 80

START = (20.0, -64.0)
START_HEIGHT = 3.5    # the landing clearing on the east bank is flat at this height
START_YAW = 0.0
# The path: up the east bank, over the south ford to the west bank, back over the north ford to the pump house.
PATH = [START, (20, -46), (14, -28), (8, -14), (-8, -4), (-22, 8), (-22, 28), (-12, 38), (6, 50), (16, 56), (22, 62)]
PUMP_HOUSE = (22.0, 62.0)
WEST_CAMP = (-30.0, 14.0)


# The river's middle, south to north.
RIVER = [(6, -82), (8, -50), (2, -30), (-4, -8), (-10, 10), (-8, 30), (2, 46), (6, 82)]


def crossings():
    """Where the path meets the river's middle: the fords."""
    out = []
    for a, b in zip(PATH, PATH[1:]):
        for i in range(200):
            p0 = (a[0] + (b[0] - a[0]) * i / 200, a[1] + (b[1] - a[1]) * i / 200)
            if river_distance(*p0) < 0.6:
                out.append((round(p0[0], 1), round(p0[1], 1)))
                break
    return out


def river_distance(x, z):
    return polyline_distance(x, z, RIVER)


def path_distance(x, z):
    return polyline_distance(x, z, PATH)


FORDS = crossings()


def plain(x, z):
    return 5.0 + 1.3 * math.sin(x / 15.0 + 0.4) * math.cos(z / 19.0) + 0.7 * math.sin((x - z) / 11.0)


def ground(x, z):
    h = plain(x, z)
    h += hill(x, z, 50, -10, 18, 6) + hill(x, z, -52, -40, 16, 6) + hill(x, z, -46, 52, 14, 5)
    h += rim(x, z)
    # The river bed runs the valley's length; it is shallow where the path fords it.
    depth = 3.6 * (1 - smoothstep(4, 11, river_distance(x, z)))
    for fx, fz in FORDS:
        depth *= 0.3 + 0.7 * smoothstep(4, 12, math.hypot(x - fx, z - fz))
    h -= depth
    h = eased(h, plain(x, z) - depth, path_distance(x, z), 2.5, 7, 0.6)
    return within_height(levelled(h, x, z, ((START, 12, START_HEIGHT), (PUMP_HOUSE, 12, None),
                                            (WEST_CAMP, 9, None)), plain))


TERRAIN = Terrain(ground, SIZE, CELLS, HEIGHT)
height = TERRAIN.height
at = TERRAIN.at


def structures():
    group = TERRAIN.group
    out = group("PumpHouseWall", "ruin_wall", PUMP_HOUSE, ((-6, 4, 0), (6, 4, 0), (-8, -3, 90)))
    out += group("PumpHousePillar", "ruin_pillar", PUMP_HOUSE, ((-3, -5), (4, -5)))
    out += group("CampHut", "hut", WEST_CAMP, ((-4, 3, 60), (3, -4, 240)))
    out += group("Crate", "crate", WEST_CAMP, ((2, 2, 0), (-1, -2, 30)))
    for i, (fx, fz) in enumerate(FORDS):
        out.append(TERRAIN.piece("FordStones%d" % (i + 1), "rock_big", fx + 5, fz + 2, 30 + 50 * i))
    return out


KEEP_CLEAR = [(START, 13), (PUMP_HOUSE, 13), (WEST_CAMP, 10)] + [(f, 6) for f in FORDS]

WAYPOINTS = [(22, -46), (14, -34), (18, -24), (8, -14), (-6, -6), (-14, 0), (-22, 6), (-30, 8), (-24, 22),
             (-18, 30), (-14, 36), (0, 44), (8, 48), (16, 52), (28, 56), (16, 60)]
ZOMBIES = [(16, -40), (12, -26), (4, -12), (-10, -2), (-20, 10), (-28, 20), (-22, 28), (-8, 40), (6, 46),
           (14, 56), (26, 58), (-34, 12)]
SENTRIES = [(8, -6, 220), (-12, 46, 160), (26, 66, 200)]
HEALTH_PACKS = [(20, -56), (-4, -2), (-26, 16), (10, 50)]
AMMO = [("RifleAmmo", 24, -50), ("RifleAmmo", -8, -8), ("RifleAmmo", -30, 16), ("RocketAmmo", -18, 34),
        ("RifleAmmo", 20, 58), ("FirstAid", 16, -62)]
# In the reeds beside the path, off the straight lines the patrols walk: set one off under a pursuer.
MINES = [(26, -52), (14, -48), (-30, 26), (-6, 50), (28, 64)]


def actors():
    out = TERRAIN.instances("Waypoint", "Waypoint", WAYPOINTS, 1.0)
    out += TERRAIN.instances("LevelZombie", "Zombie", ZOMBIES, 1.0)
    out += TERRAIN.instances("LevelSentryGun", "SentryGun", SENTRIES, 0.0, first_bare=True)
    out += TERRAIN.supplies(HEALTH_PACKS, AMMO)
    out += TERRAIN.instances("LandMine", "LandMine", MINES, 0.02)
    return out


def scene():
    rng = seeded(SEED)
    objects = level_objects(TERRAIN, START, START_YAW,
                            "Follow the river: kill every zombie, destroy the three sentry guns", "JungleTerrain3")
    objects += structures() + actors()
    objects += place_plants(TERRAIN, rng, JUNGLE_PLANTS, path_distance, KEEP_CLEAR,
                            lambda x, z: river_distance(x, z) < 5.0)
    return {"scene": "JungleTerrain2", "buildIndex": 3, "include": ["templates/level.json"], "objects": objects}


def main():
    write_level(scene(), "jungle-terrain-2.scene.json", sys.argv, TERRAIN, START)


if __name__ == "__main__":
    main()
