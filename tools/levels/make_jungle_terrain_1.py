#!/usr/bin/env python3
"""Writes the first level, assets/scenes/jungle-terrain-1.scene.json.

The ground is a height field: rolling hills, a rim of high ground that keeps
the player in, a river bed across the middle and a path from the landing
clearing in the south to the temple ruins in the north. Vegetation is placed
by a seeded generator and kept off the path, the river and the buildings, so
the same file comes out on every run. Usage: make_jungle_terrain_1.py [ASSETS_DIR]"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from level_common import (HEIGHT, JUNGLE_PLANTS, Terrain, eased, hill, level_objects, levelled,  # noqa: E402
                          polyline_distance, rim, seeded, smoothstep, vegetation as place_plants, within_height,
                          write_level)

SEED = 1601
SIZE = 160.0          # metres along x and z
CELLS = 80            # height field cells along each side (2 m each)

START = (-44.0, -62.0)
START_YAW = 30
START_HEIGHT = 3.0    # the landing clearing is flat at this height
START_RISE = 20.0     # metres from the clearing's centre where its ring meets the ground around it
# The path: the landing clearing, the south ruins, the river ford, the village, the temple.
PATH = [START, (-34, -44), (-16, -30), (-4, -14), (2, 2), (14, 18), (26, 34), (22, 50), (6, 58), (-14, 60)]
FORD = (2.0, 2.0)

SOUTH_RUINS = (-14.0, -22.0)
VILLAGE = (30.0, 40.0)
TEMPLE = (-18.0, 62.0)


def path_distance(x, z):
    return polyline_distance(x, z, PATH)


def river_centre(x):
    return 2.0 + 6.0 * math.sin(x / 20.0)


def river_distance(x, z):
    return abs(z - river_centre(x))


def ground(x, z):
    """The designed height in metres, before it is sampled on the grid."""
    h = ground_plain(x, z)
    h += hill(x, z, 45, -30, 16, 6) + hill(x, z, -48, 18, 18, 7) + hill(x, z, 52, 62, 14, 5) + hill(x, z, -20, -52, 10, 3)
    h += rim(x, z)
    # The river bed: deep in the open, a shallow ford where the path crosses.
    d = path_distance(x, z)
    depth = 3.2 * (1 - smoothstep(3, 10, river_distance(x, z)))
    depth *= 0.3 + 0.7 * smoothstep(6, 16, math.hypot(x - FORD[0], z - FORD[1]))
    h -= depth
    # The path is a gentle strip: its height follows a smoothed ground.
    smooth = 5.0 + hill(x, z, 45, -30, 16, 6) * 0.5 + hill(x, z, -20, -52, 10, 3) * 0.5 - depth
    h = eased(h, smooth, d, 2.5, 7, 0.6)
    # Flat ground for the landing clearing, the village and the temple yard. The clearing is sunk
    # into the rim, so it rises to the ground around it over a wide ring: a player walks out of it
    # (the steep ring a narrow one made held him in).
    return within_height(levelled(h, x, z, ((START, 7.2, START_RISE, START_HEIGHT), (VILLAGE, 8.4, 14, None),
                                       (TEMPLE, 7.2, 12, None), (SOUTH_RUINS, 5.4, 9, None)), ground_plain))


def ground_plain(x, z):
    return 5.0 + 1.6 * math.sin(x / 17.0 + 1.0) * math.cos(z / 13.0) + 0.9 * math.sin((x + z) / 9.0)


TERRAIN = Terrain(ground, SIZE, CELLS, HEIGHT)
height = TERRAIN.height
at = TERRAIN.at


def structures():
    group = TERRAIN.group
    out = group("SouthRuinWall", "ruin_wall", SOUTH_RUINS, ((-5, 3, 0), (5, 4, 15), (-6, -4, 90), (4, -5, 80)))
    out += group("SouthRuinPillar", "ruin_pillar", SOUTH_RUINS, ((-2, 6), (2, -7), (7, 0)))
    out += group("Hut", "hut", VILLAGE, ((-8, 4, 20), (7, 6, 200), (-4, -8, 110), (9, -6, 290), (0, 10, 160)))
    out += group("VillageCrate", "crate", VILLAGE, ((3, 0, 0), (-2, 3, 40), (-6, -2, 0)))
    out += group("TempleWall", "ruin_wall", TEMPLE, ((-7, 5, 0), (0, 7, 0), (7, 5, 0), (-9, -2, 90), (9, -2, 90)))
    # The temple's south front: two walls and the gate between them, opened by the switch beside it
    # (use it, or shoot it).
    tx, tz = TEMPLE
    out += group("TempleFront", "ruin_wall", TEMPLE, ((-6.2, -7, 0), (6.2, -7, 0)))
    out.append({"instance": "Gate", "name": "TempleGate", "position": at(tx - 0.64, tz - 7)})
    out += group("TemplePillar", "ruin_pillar", TEMPLE, ((-5, -4), (5, -4), (-3, 2), (3, 2)))
    out.append(TERRAIN.piece("FordStones", "rock_big", FORD[0] + 5, FORD[1] + 1, 30))
    return out


KEEP_CLEAR = [(START, 13), (SOUTH_RUINS, 11), (VILLAGE, 15), (TEMPLE, 14), (FORD, 6)]

PLANTS = JUNGLE_PLANTS


def vegetation(rng):
    return place_plants(TERRAIN, rng, PLANTS, path_distance, KEEP_CLEAR, lambda x, z: river_distance(x, z) < 4.0)


# The patrol graph: points along the path and around each place the enemies guard.
WAYPOINTS = [(-36, -46), (-24, -36), (-16, -30), (-10, -18), (-20, -16), (-6, -10), (0, -4), (4, 8), (12, 16),
             (20, 24), (29, 35), (20, 40), (36, 36), (32, 48), (24, 50), (14, 56), (4, 58), (-8, 60), (-18, 56),
             (-26, 62), (-12, 66)]

# Clear of the huts: an enemy inside one can be neither reached nor seen.
ZOMBIES = [(-10, -26), (-18, -18), (-8, -16), (0, -6), (6, 10), (22, 28), (25, 47), (36, 40), (26, 53), (10, 56)]
BEASTS = [(16, 20), (34, 34), (-4, 58)]
SENTRIES = [(-22, 64, 160), (-12, 66, 200), (28, 46, 200)]
HEALTH_PACKS = [(-30, -40), (-6, -12), (6, 12), (24, 36), (10, 58)]
AMMO = [("RifleAmmo", -16, -26), ("RifleAmmo", 2, -2), ("RifleAmmo", 26, 38), ("RocketAmmo", 30, 42),
        ("RocketAmmo", 8, 56), ("FirstAid", -40, -58)]
# Off the patrol routes: a mine is the player's to set off under a pursuer, not a trap the patrols walk into.
MINES = [(42, 44), (-28, -28), (8, -22)]
# One of each weapon the player does not start with, on the path in the order a player meets them.
WEAPON_PICKUPS = [("Shotgun", -33, -45), ("Sniper", -40, -51), ("Machete", -2, -10), ("Grenade", -47, -56)]


def actors():
    out = TERRAIN.instances("Waypoint", "Waypoint", WAYPOINTS, 1.0)
    out += TERRAIN.instances("LevelZombie", "Zombie", ZOMBIES, 1.0)
    out += TERRAIN.instances("LevelBeast", "Beast", BEASTS, 0.6)
    out += TERRAIN.instances("LevelSentryGun", "SentryGun", SENTRIES, 0.0, first_bare=True)
    out += TERRAIN.supplies(HEALTH_PACKS, AMMO)
    for kind, x, z in WEAPON_PICKUPS:
        out.append({"instance": kind + "WorldModel", "name": kind + "Pickup", "position": at(x, z, 0.3)})
    out += TERRAIN.instances("LandMine", "LandMine", MINES, 0.02)
    return out


def scene():
    rng = seeded(SEED)
    objects = level_objects(TERRAIN, START, START_YAW,
                            "Clear the jungle: kill every zombie and beast, destroy the three sentry guns",
                            "JungleTerrain2")
    objects += structures() + actors() + vegetation(rng)
    return {"scene": "JungleTerrain1", "buildIndex": 2, "include": ["templates/level.json"], "objects": objects}


def main():
    write_level(scene(), "jungle-terrain-1.scene.json", sys.argv, TERRAIN, START)


if __name__ == "__main__":
    main()
