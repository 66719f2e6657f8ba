#!/usr/bin/env python3
"""Writes the third level, assets/scenes/jungle-terrain-3.scene.json.

Open savanna: long low swells of grass with a few trees and rocks, a dry
track from the landing clearing in the south past a water hole to the enemy's
vehicle park in the north. Beasts roam the grass; the enemy's jeeps (tagged
"Vehicle") stand at the park and along the track, and only rockets count
against them. Usage: make_jungle_terrain_3.py [ASSETS_DIR]"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from level_common import (Terrain, hill, level_objects, level_rockets, levelled, polyline_distance,  # noqa: E402
                          rim, seeded, smoothstep, vegetation as place_plants, within_height, write_level)

SEED = 3603
SIZE = 160.0
CELLS = 80

START = (-50.0, -60.0)
START_HEIGHT = 4.0
START_YAW = 40.0
PATH = [START, (-36, -44), (-16, -30), (4, -20), (20, -2), (26, 18), (18, 38), (8, 56)]
WATER_HOLE = (-4.0, -4.0)
VEHICLE_PARK = (10.0, 58.0)


def path_distance(x, z):
    return polyline_distance(x, z, PATH)


def plain(x, z):
    return 5.0 + 1.1 * math.sin(x / 27.0 + 0.3) * math.cos(z / 23.0) + 0.4 * math.sin((x + 2 * z) / 17.0)


def ground(x, z):
    h = plain(x, z)
    h += hill(x, z, 44, -40, 22, 4) + hill(x, z, -46, 30, 24, 5) + hill(x, z, 50, 50, 14, 3)
    h += rim(x, z)
    h -= 2.4 * (1 - smoothstep(3, 9, math.hypot(x - WATER_HOLE[0], z - WATER_HOLE[1])))
    return within_height(levelled(h, x, z, ((START, 12, START_HEIGHT), (VEHICLE_PARK, 14, None)), plain))


TERRAIN = Terrain(ground, SIZE, CELLS)
height = TERRAIN.height

# The savanna is grass with scattered trees: few trunks, long sight lines.
PLANTS = [("tree_broadleaf", 45, (1.0, 1.5), (0.35, 6)), ("palm", 25, (0.9, 1.2), (0.25, 6)),
          ("bush", 160, (0.6, 1.2), None), ("grass", 1600, (1.0, 1.8), None),
          ("rock_small", 90, (0.7, 1.6), None), ("rock_big", 25, (0.6, 1.2), None)]
KEEP_CLEAR = [(START, 13), (VEHICLE_PARK, 15), (WATER_HOLE, 9)]

WAYPOINTS = [(-36, -44), (-20, -30), (-30, -16), (-8, -22), (6, -14), (16, 4), (30, 0), (26, 18), (36, 26),
             (16, 32), (0, 30), (-14, 16), (-20, 0)]
BEASTS = [(-24, -36), (-6, -26), (10, -10), (24, 8), (30, 24), (2, 28), (-16, 8)]
# (x, z, yaw): the vehicle park and two jeeps left by the track.
VEHICLES = [(4, 58, 90), (12, 62, 80), (18, 54, 100), (22, -8, 30), (-10, -34, 200)]
LAUNCHER = (-46.0, -54.0)
HEALTH_PACKS = [(-40, -50), (6, -20), (24, 30)]
AMMO = [("RocketAmmo", -44, -54), ("RifleAmmo", -12, -28), ("RocketAmmo", 18, 0), ("RifleAmmo", 14, 46),
        ("FirstAid", -52, -56)]


def actors():
    out = TERRAIN.instances("Waypoint", "Waypoint", WAYPOINTS, 1.0)
    out += TERRAIN.instances("LevelBeast", "Beast", BEASTS, 0.6)
    out += TERRAIN.instances("EnemyJeep", "EnemyJeep", VEHICLES, 0.0)
    # The launcher the jeeps call for lies in the landing clearing.
    out += TERRAIN.supplies(HEALTH_PACKS, AMMO, LAUNCHER)
    return out


def scene():
    rng = seeded(SEED)
    objects = level_objects(TERRAIN, START, START_YAW,
                            "Cross the savanna: kill every beast, destroy the enemy's jeeps with rockets",
                            "JungleTerrain4", objectives=["Enemy", "Vehicle"],
                            player_set=level_rockets())
    objects += actors()
    objects += place_plants(TERRAIN, rng, PLANTS, path_distance, KEEP_CLEAR)
    return {"scene": "JungleTerrain3", "buildIndex": 4,
            "include": ["templates/level.json", "templates/levels-extra.json"], "objects": objects}


def main():
    write_level(scene(), "jungle-terrain-3.scene.json", sys.argv, TERRAIN, START)


if __name__ == "__main__":
    main()
