#!/usr/bin/env python3
"""Writes the first level, assets/scenes/jungle-terrain-1.scene.json.

The ground is a height field: rolling hills, a rim of high ground that keeps
the player in, a river bed across the middle and a path from the landing
clearing in the south to the temple ruins in the north. Vegetation is placed
by a seeded generator and kept off the path, the river and the buildings, so
the same file comes out on every run. Usage: make_jungle_terrain_1.py [ASSETS_DIR]"""
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(__file__))
from level_common import (HEIGHT, JUNGLE_PLANTS, Terrain, box, hill, level_objects, polyline_distance,  # noqa: E402
                          smoothstep, vegetation as place_plants, write_scene)

SEED = 1601
SIZE = 160.0          # metres along x and z
CELLS = 80            # height field cells along each side (2 m each)
ORIGIN = (-SIZE / 2, -SIZE / 2)

START = (-44.0, -62.0)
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
    h = 5.0 + 1.6 * math.sin(x / 17.0 + 1.0) * math.cos(z / 13.0) + 0.9 * math.sin((x + z) / 9.0)
    h += hill(x, z, 45, -30, 16, 6) + hill(x, z, -48, 18, 18, 7) + hill(x, z, 52, 62, 14, 5) + hill(x, z, -20, -52, 10, 3)
    edge = max(abs(x), abs(z))
    h += 8.0 * smoothstep(58, 78, edge)
    # The river bed: deep in the open, a shallow ford where the path crosses.
    d = path_distance(x, z)
    depth = 3.2 * (1 - smoothstep(3, 10, river_distance(x, z)))
    depth *= 0.3 + 0.7 * smoothstep(6, 16, math.hypot(x - FORD[0], z - FORD[1]))
    h -= depth
    # The path is a gentle strip: its height follows a smoothed ground.
    if d < 7:
        smooth = 5.0 + hill(x, z, 45, -30, 16, 6) * 0.5 + hill(x, z, -20, -52, 10, 3) * 0.5 - depth
        h += (smooth - h) * (1 - smoothstep(2.5, 7, d)) * 0.6
    # Flat ground for the landing clearing, the village and the temple yard. The clearing is sunk
    # into the rim, so it rises to the ground around it over a wide ring: a player walks out of it
    # (the steep ring a narrow one made held him in).
    for (cx, cz), flat, radius, level in ((START, 7.2, START_RISE, START_HEIGHT), (VILLAGE, 8.4, 14, None),
                                          (TEMPLE, 7.2, 12, None), (SOUTH_RUINS, 5.4, 9, None)):
        k = 1 - smoothstep(flat, radius, math.hypot(x - cx, z - cz))
        if k > 0:
            target = level if level is not None else ground_plain(cx, cz)
            h += (target - h) * k
    return max(0.3, min(HEIGHT - 0.1, h))


def ground_plain(x, z):
    return 5.0 + 1.6 * math.sin(x / 17.0 + 1.0) * math.cos(z / 13.0) + 0.9 * math.sin((x + z) / 9.0)


TERRAIN = Terrain(ground, SIZE, CELLS, HEIGHT)
GRID = TERRAIN.grid
height = TERRAIN.height
at = TERRAIN.at
model = TERRAIN.model


# Buildings: (name, model, x, z, yaw, tag, collider size, collider centre).
def structures():
    out = []
    sx, sz = SOUTH_RUINS
    for i, (dx, dz, yaw) in enumerate(((-5, 3, 0), (5, 4, 15), (-6, -4, 90), (4, -5, 80))):
        out.append(model("SouthRuinWall%d" % (i + 1), "ruin_wall", sx + dx, sz + dz, yaw, tag="Concrete",
                         colliders=[box([6.4, 2, 0.6], [0.25, 1, 0])]))
    for i, (dx, dz) in enumerate(((-2, 6), (2, -7), (7, 0))):
        out.append(model("SouthRuinPillar%d" % (i + 1), "ruin_pillar", sx + dx, sz + dz, tag="Concrete",
                         colliders=[box([1, 3.6, 1], [0, 1.8, 0])]))
    vx, vz = VILLAGE
    for i, (dx, dz, yaw) in enumerate(((-8, 4, 20), (7, 6, 200), (-4, -8, 110), (9, -6, 290), (0, 10, 160))):
        out.append(model("Hut%d" % (i + 1), "hut", vx + dx, vz + dz, yaw, tag="Wood",
                         colliders=[box([4.4, 3, 4.4], [0, 1.5, 0])]))
    for i, (dx, dz, yaw) in enumerate(((3, 0, 0), (-2, 3, 40), (-6, -2, 0))):
        out.append(model("VillageCrate%d" % (i + 1), "crate", vx + dx, vz + dz, yaw, tag="Wood",
                         colliders=[box([1.04, 1, 1.04], [0, 0.5, 0])]))
    tx, tz = TEMPLE
    for i, (dx, dz, yaw) in enumerate(((-7, 5, 0), (0, 7, 0), (7, 5, 0), (-9, -2, 90), (9, -2, 90))):
        out.append(model("TempleWall%d" % (i + 1), "ruin_wall", tx + dx, tz + dz, yaw, tag="Concrete",
                         colliders=[box([6.4, 2, 0.6], [0.25, 1, 0])]))
    # The temple's south front: two walls and the gate between them, opened by the switch beside it
    # (use it, or shoot it).
    for i, dx in enumerate((-6.2, 6.2)):
        out.append(model("TempleFront%d" % (i + 1), "ruin_wall", tx + dx, tz - 7, 0, tag="Concrete",
                         colliders=[box([6.4, 2, 0.6], [0.25, 1, 0])]))
    out.append({"instance": "Gate", "name": "TempleGate", "position": at(tx - 0.64, tz - 7)})
    for i, (dx, dz) in enumerate(((-5, -4), (5, -4), (-3, 2), (3, 2))):
        out.append(model("TemplePillar%d" % (i + 1), "ruin_pillar", tx + dx, tz + dz, tag="Concrete",
                         colliders=[box([1, 3.6, 1], [0, 1.8, 0])]))
    out.append(model("FordStones", "rock_big", FORD[0] + 5, FORD[1] + 1, 30, tag="Concrete",
                     colliders=[box([3, 1.6, 2.4], [0, 0.6, 0])]))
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
    out = []
    for i, (x, z) in enumerate(WAYPOINTS):
        out.append({"instance": "Waypoint", "name": "Waypoint%d" % (i + 1), "position": at(x, z, 1.0)})
    for i, (x, z) in enumerate(ZOMBIES):
        out.append({"instance": "LevelZombie", "name": "Zombie%d" % (i + 1), "position": at(x, z, 1.0)})
    for i, (x, z) in enumerate(BEASTS):
        out.append({"instance": "LevelBeast", "name": "Beast%d" % (i + 1), "position": at(x, z, 0.6)})
    for i, (x, z, yaw) in enumerate(SENTRIES):
        out.append({"instance": "LevelSentryGun", "name": "SentryGun", "position": at(x, z, 0.0),
                    "rotation": [0, yaw, 0]} if i == 0 else
                   {"instance": "LevelSentryGun", "name": "SentryGun%d" % (i + 1), "position": at(x, z, 0.0),
                    "rotation": [0, yaw, 0]})
    for i, (x, z) in enumerate(HEALTH_PACKS):
        out.append({"instance": "HealthPack", "name": "HealthPack%d" % (i + 1), "position": at(x, z, 0.3)})
    for i, (kind, x, z) in enumerate(AMMO):
        out.append({"instance": kind, "name": "%s%d" % (kind, i + 1), "position": at(x, z, 0.15)})
    for kind, x, z in WEAPON_PICKUPS:
        out.append({"instance": kind + "WorldModel", "name": kind + "Pickup", "position": at(x, z, 0.3)})
    for i, (x, z) in enumerate(MINES):
        out.append({"instance": "LandMine", "name": "LandMine%d" % (i + 1), "position": at(x, z, 0.02)})
    return out


def scene():
    rng = random.Random(SEED)
    objects = level_objects(TERRAIN, START, 30,
                            "Clear the jungle: kill every zombie and beast, destroy the three sentry guns",
                            "JungleTerrain2")
    objects += structures() + actors() + vegetation(rng)
    return {"scene": "JungleTerrain1", "buildIndex": 2, "include": ["templates/level.json"], "objects": objects}


def main():
    path = write_scene(scene(), "jungle-terrain-1.scene.json", sys.argv)
    print("wrote %s; start at %s, height %.3f" % (path, START, height(*START)))


if __name__ == "__main__":
    main()
