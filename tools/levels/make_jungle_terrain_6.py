#!/usr/bin/env python3
"""Writes the sixth and last level, assets/scenes/jungle-terrain-6.scene.json.

The enemy's stronghold. A lake fills the middle of the valley. From the
landing clearing in the south-west a dirt road runs east along the south shore
to the motor pool, then north across the savanna to the enemy's base in the
north-east; a footpath climbs north through the jungle to an old temple and
goes round the lake's north shore to the same base. The car waits in the
landing clearing for the long road; the helicopter stands on a pad by the
temple, for the hop over the lake and the hill to the base. Everything the
enemy has is here: zombies in the jungle, beasts on the savanna, soldiers at
the temple and the base, sentry guns, the jeeps of the motor pool, the tank
and the helicopter over the base, land mines on the approaches, and a
spawner in the temple yard that calls up more while the player stands in it.
Usage: make_jungle_terrain_6.py [ASSETS_DIR]"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from level_common import (Terrain, eased, hill, level_objects, level_rockets, levelled, markers_last,  # noqa: E402
                          polyline_distance, rim, seeded, smoothstep, vegetation as place_plants, within_height,
                          write_level)

SEED = 6606
SIZE = 160.0
CELLS = 80

START = (-56.0, -62.0)
START_HEIGHT = 4.0    # the landing clearing is flat at this height
START_YAW = 60.0      # facing along the road, the car at the right hand
# The road: along the lake's south shore to the motor pool, then north over the savanna to the base.
ROAD = [START, (-36, -58), (-10, -56), (16, -50), (38, -40), (50, -22), (50, 0), (44, 22), (36, 40)]
# The footpath: north through the jungle to the temple, round the lake's north shore to the base.
PATH = [START, (-60, -44), (-56, -22), (-46, -4), (-40, 12), (-30, 32), (-12, 46), (10, 52), (30, 48)]
LAKE = (0.0, -8.0)   # its deepest point lies under the world's origin, where the skid marks are drawn from
LAKE_RADIUS = 20.0
LAKE_BED = 0.3
MOTOR_POOL = (46.0, -32.0)
TEMPLE = (-40.0, 16.0)
HELIPAD = (-28.0, 20.0)
BASE = (32.0, 50.0)


def road_distance(x, z):
    return polyline_distance(x, z, ROAD)


def path_distance(x, z):
    return min(polyline_distance(x, z, PATH), road_distance(x, z))


def lake_distance(x, z):
    """Metres from the lake's shore line, negative in the water."""
    return math.hypot((x - LAKE[0]) / 1.3, z - LAKE[1]) - LAKE_RADIUS


def plain(x, z):
    return 5.0 + 1.4 * math.sin(x / 19.0 + 0.7) * math.cos(z / 16.0) + 0.6 * math.sin((x + z) / 12.0)


def ground(x, z):
    h = plain(x, z)
    # The hill between the lake and the base hides one from the other; the ridges keep to the west.
    h += hill(x, z, 16, 22, 16, 6) + hill(x, z, -66, 0, 10, 4) + hill(x, z, 64, -60, 12, 4)
    h += rim(x, z)
    # The lake: a bowl that falls away from the shore to its bed.
    h += (LAKE_BED - h) * (1 - smoothstep(-12, 2, lake_distance(x, z)))
    # The road is kept gentle for the car: its height follows the plain.
    h = eased(h, plain(x, z), road_distance(x, z), 3, 8, 0.8)
    return within_height(levelled(h, x, z, ((START, 13, START_HEIGHT), (MOTOR_POOL, 14, None), (TEMPLE, 13, None),
                                       (HELIPAD, 8, None), (BASE, 16, None)), plain))


TERRAIN = Terrain(ground, SIZE, CELLS)
height = TERRAIN.height
at = TERRAIN.at


WATER_LEVEL = 3.0


def water():
    """The lake's surface: seen, not walked on, so the player wades the shallows."""
    return {"name": "LakeWater", "position": [LAKE[0], WATER_LEVEL, LAKE[1]],
            "scale": [5.8, 1, 4.6],
            "components": [{"type": "Renderer", "mesh": "plane", "color": [0.16, 0.3, 0.3, 1]}]}


def structures():
    group = TERRAIN.group
    out = [water()]
    out += group("TempleWall", "ruin_wall", TEMPLE, ((-7, 6, 0), (1, 8, 0), (-10, -1, 90), (6, -7, 0)))
    out += group("TemplePillar", "ruin_pillar", TEMPLE, ((-5, -4), (4, 3), (-3, 3)))
    out += group("PoolHut", "hut", MOTOR_POOL, ((-4, 8, 20), (6, 6, 200)))
    out += group("PoolCrate", "crate", MOTOR_POOL, ((0, -9, 0), (2, -8, 35), (9, -2, 10)))
    out += group("PoolBarrel", "barrel", MOTOR_POOL, ((-1, -10), (10, 0)))
    out += group("BaseWall", "ruin_wall", BASE, ((-10, 8, 0), (0, 12, 0), (10, 8, 0), (13, -2, 90)))
    out += group("BaseHut", "hut", BASE, ((-8, -4, 120), (7, 4, 250)))
    out += group("BaseCrate", "crate", BASE, ((-3, 6, 0), (-2, 5, 40), (4, -6, 15)))
    return out


KEEP_CLEAR = [(START, 14), (MOTOR_POOL, 15), (TEMPLE, 14), (HELIPAD, 9), (BASE, 17)]

# The jungle takes the west and the lake's shores; the savanna east of the lake is grass and a few trees.
PLANTS = [("tree_broadleaf", 150, (0.8, 1.3), (0.35, 6)), ("tree_kapok", 40, (0.7, 1.1), (0.6, 10)),
          ("tree_pine", 50, (0.8, 1.2), (0.3, 7)), ("palm", 120, (0.8, 1.3), (0.25, 6)),
          ("bush", 420, (0.7, 1.5), None), ("grass", 1100, (0.8, 1.6), None),
          ("rock_small", 100, (0.7, 1.6), None), ("rock_big", 24, (0.6, 1.1), None)]


def wet(x, z):
    return lake_distance(x, z) < 3.0


# Zombies keep to the jungle path's patrol graph, the beasts to the savanna's.
WAYPOINTS = [(-60, -44), (-52, -34), (-58, -22), (-48, -12), (-46, -4), (-36, 2), (-44, 10), (-34, 28),
             (-22, 38), (-12, 46), (2, 50), (16, 54), (26, -46), (36, -18), (48, -8), (34, 0), (46, 14),
             (30, 18), (42, 30)]
ZOMBIES = [(-58, -36), (-54, -20), (-44, -4), (-34, 4), (-24, 38), (-6, 48)]
BEASTS = [(32, -16), (46, -6), (36, 6), (44, 26)]
# (x, z, yaw): soldiers guard the temple and the base. Every hit one lands costs a point of the mission's
# health for good: in the undergrowth they see less far and scatter wider than in the open, and six rifle
# hits bring one down.
SOLDIER_SIGHT = 30
SOLDIER_SPREAD = 5
SOLDIER_HIT_POINTS = 60
SOLDIERS = [(-46, 20, 180), (-34, 12, 200), (27, 40, 200), (36, 48, 220)]
SENTRIES = [(54, -31, 250), (-40, 20, 180), (36, 58, 200)]
# (x, z, yaw): the motor pool's jeeps.
JEEPS = [(38, -32, 90), (44, -34, 80), (50, -36, 100)]
TANK = (33.0, 40.0, 200.0)   # at the base's open south side, facing the way the player comes
CAR = (-49.0, -63.0, 60.0)
# The enemy helicopter's round (x, y, z, wait): over the base, down the savanna to the motor pool and back
# over the hill; it hovers and fires above the base's gate. Its gunner drains the player's health while it
# heads for the hover and waits there, wherever the player is, so the hover is short and comes once a round.
HOVER_WAIT = 1.0
HELI_ROUTE = [(34, 26, 64, 0), (58, 26, 44, 0), (62, 24, 4, 0), (56, 24, -30, 0), (30, 24, -46, 0),
              (12, 24, -30, 0), (26, 24, -4, 0), (14, 28, 28, 0), (22, 26, 40, 0), (24, 26, 42, HOVER_WAIT)]
HELI_SPEED = 8.0
SKY = 34.0           # the height of the world's edge and its lid, above anything the helicopters fly
HEALTH_PACKS = [(-58, -30), (-36, 8), (30, -40), (20, 42)]
AMMO = [("RocketAmmo", -52, -64), ("RifleAmmo", -56, -12), ("RifleAmmo", -34, 20), ("RocketAmmo", -26, 14),
        ("RocketAmmo", 44, -29), ("RifleAmmo", 40, 10), ("RocketAmmo", 29, 47), ("RocketAmmo", -50, -60),
        ("RifleAmmo", 20, -52), ("RifleAmmo", 30, 40), ("FirstAid", -60, -60)]
LAUNCHER = (-53.0, -58.0)
# Land mines on the approaches, off the patrol lines: the road below the motor pool, the temple's south
# side, the base's gate.
MINES = [(30, -48), (44, -46), (-53, 4), (24, 38), (40, 40)]
# The spawner raises zombies in the temple yard while the player stands in it: a few, then it is gone.
SPAWNER = (-40.0, 14.0)
SPAWNER_BATCHES = 3
# Its volume is a thin slab in the yard's floor, reaching just above the ground: the player's feet are in
# it, while the shots of the player, the sentry guns and the soldiers, which meet trigger volumes too,
# fly over it.
SPAWNER_DEPTH = 0.8
SPAWNER_LIFT = 0.15 - SPAWNER_DEPTH / 2
SPAWNER_PAUSE = (1.5, 3.0)
SPAWN_POINTS = [(-48, 10, 90), (-32, 6, 270), (-42, 26, 180)]


def vehicles():
    out = [{"instance": "Car", "position": at(CAR[0], CAR[1], 0.6), "rotation": [0, CAR[2], 0]},
           {"instance": "CarCamera", "position": at(CAR[0] - 5, CAR[1] - 3, 3.0)},
           {"instance": "Skidmarks"},
           {"instance": "Helicopter", "position": at(HELIPAD[0], HELIPAD[1], 0.9), "rotation": [0, 110, 0]},
           {"instance": "HeliCamera", "position": at(HELIPAD[0] - 6, HELIPAD[1], 3.0)}]
    return out


def spawner():
    points = [{"name": "SpawnPoint%d" % (i + 1), "position": at(x, z, 1.0), "rotation": [0, yaw, 0]}
              for i, (x, z, yaw) in enumerate(SPAWN_POINTS)]
    volume = {"name": "TempleSpawner", "position": at(SPAWNER[0], SPAWNER[1], SPAWNER_LIFT),
              "components": [{"type": "BoxCollider", "size": [8, SPAWNER_DEPTH, 8], "trigger": True},
                             {"type": "EnemySpawner", "amountEnemies": SPAWNER_BATCHES,
                              "yieldTimeMin": SPAWNER_PAUSE[0], "yieldTimeMax": SPAWNER_PAUSE[1],
                              "spawnPoints": [{"object": p["name"]} for p in points],
                              "enemyPrefabs": [{"template": "LevelZombie"}]}]}
    return points + [volume]


def enemy_helicopter():
    points = [{"name": "HeliPoint%d" % (i + 1), "position": [x, y, z]} for i, (x, y, z, _) in enumerate(HELI_ROUTE)]
    x, y, z, _ = HELI_ROUTE[0]
    heli = {"instance": "EnemyHelicopter", "name": "Movement", "position": [x, y, z],
            "set": {".:WaypointMover.waypoints": [{"object": p["name"]} for p in points],
                    ".:WaypointMover.delays": [p[3] for p in HELI_ROUTE], ".:WaypointMover.speed": HELI_SPEED}}
    return points + [heli]


def sky_edge(objects):
    """The player's helicopter flies: the world's edge stands higher than for a walker, with a lid."""
    half = SIZE / 2 - 2
    walls = [("North", [0, SKY / 2, half], [SIZE, SKY, 1]), ("South", [0, SKY / 2, -half], [SIZE, SKY, 1]),
             ("East", [half, SKY / 2, 0], [1, SKY, SIZE]), ("West", [-half, SKY / 2, 0], [1, SKY, SIZE]),
             ("Sky", [0, SKY, 0], [SIZE, 1, SIZE])]
    for o in objects:
        if o.get("name") == "Boundary":
            o["children"] = [{"name": "Edge" + name, "position": pos,
                              "components": [{"type": "BoxCollider", "size": size}]} for name, pos, size in walls]
            # A body of its own keeps the lid out of the navigation bake: nobody walks up there, and a
            # second floor the size of the level would double the bake.
            o["children"][-1]["components"].append({"type": "RigidBody", "kinematic": True, "gravity": False})


def radar(objects):
    """The off-screen arrows point at the helicopter, the tank and the jeeps too."""
    arrows = [{"type": "RadarArrows", "arrow": {"asset": "textures/hud_arrow.png"}, "tagToFind": tag}
              for tag in ("Heli", "Enemy Tank", "Vehicle")]
    for o in objects:
        if o.get("name") == "Player":
            o["extend"] = {"Main Camera": {"components": arrows}}


def soldiers():
    return [TERRAIN.soldier("Soldier%d" % (i + 1), x, z, yaw, SOLDIER_SIGHT, SOLDIER_SPREAD, SOLDIER_HIT_POINTS)
            for i, (x, z, yaw) in enumerate(SOLDIERS)]


def actors():
    out = TERRAIN.instances("Waypoint", "Waypoint", WAYPOINTS, 1.0)
    out += TERRAIN.instances("LevelZombie", "Zombie", ZOMBIES, 1.0)
    out += TERRAIN.instances("LevelBeast", "Beast", BEASTS, 0.6)
    out += soldiers()
    out += TERRAIN.instances("LevelSentryGun", "SentryGun", SENTRIES, 0.0, first_bare=True)
    out += TERRAIN.instances("EnemyJeep", "EnemyJeep", JEEPS, 0.0)
    out += TERRAIN.supplies(HEALTH_PACKS, AMMO, LAUNCHER)
    out += TERRAIN.instances("LandMine", "LandMine", MINES, 0.02)
    return out + spawner() + vehicles() + enemy_helicopter()


OBJECTIVES = ["Enemy", "Vehicle", "MachineGun", "EnemyTank", "Heli"]


def tank():
    return {"instance": "EnemyTank", "name": "EnemyTank", "position": at(TANK[0], TANK[1], 0.0),
            "rotation": [0, TANK[2], 0], "set": {".:EnemyAI.followDistance": 45}}


def scene():
    rng = seeded(SEED)
    objects = level_objects(TERRAIN, START, START_YAW,
                            "Take the stronghold: kill every enemy, destroy the jeeps, the sentry guns, "
                            "the tank and the helicopter", "Main Menu", objectives=OBJECTIVES,
                            player_set=level_rockets())
    sky_edge(objects)
    radar(objects)
    objects += structures() + actors() + [tank()]
    objects += place_plants(TERRAIN, rng, PLANTS, path_distance, KEEP_CLEAR, wet)
    return {"scene": "JungleTerrain6", "buildIndex": 7,
            "include": ["templates/level.json", "templates/levels-extra.json", "templates/vehicles.json",
                        "templates/enemies/soldier.json", "templates/enemies/tank.json",
                        "templates/enemy-helicopter.json"],
            "objects": markers_last(objects)}


def main():
    write_level(scene(), "jungle-terrain-6.scene.json", sys.argv, TERRAIN, START)


if __name__ == "__main__":
    main()
