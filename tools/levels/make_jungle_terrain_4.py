#!/usr/bin/env python3
"""Writes the fourth level, assets/scenes/jungle-terrain-4.scene.json.

A ruined temple on a terrace in the north of a hilly jungle. A path climbs from
the landing clearing in the south-west past an old shrine, where the first
squad of soldiers patrols, to the temple plaza, held by the second squad, two
sentinels and two sentry guns at the temple front. The enemy tank waits in its
yard east of the plaza and rolls out when the player comes near; only rockets
stop it, and the launcher lies in the landing clearing with spare rockets by
the tank yard. The temple's inner court, behind a gate, keeps health and
rockets. Usage: make_jungle_terrain_4.py [ASSETS_DIR]"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from level_common import (JUNGLE_PLANTS, Terrain, box, eased, hill, level_objects,  # noqa: E402
                          level_rockets, levelled, markers_last, polyline_distance, rim, seeded,
                          vegetation as place_plants, within_height, write_level)

SEED = 4604
SIZE = 160.0
CELLS = 80

START = (-50.0, -60.0)
START_YAW = 35.0
PATH = [START, (-40, -46), (-26, -34), (-14, -22), (-6, -6), (-2, 10), (0, 26), (0, 38)]
SHRINE = (-16.0, -22.0)
PLAZA = (0.0, 32.0)
TEMPLE = (0.0, 52.0)
TANK_YARD = (28.0, 26.0)
# The track the tank takes from its yard to the plaza.
TANK_TRACK = [TANK_YARD, (14, 28), PLAZA]


def path_distance(x, z):
    return min(polyline_distance(x, z, PATH), polyline_distance(x, z, TANK_TRACK))


def plain(x, z):
    return 5.0 + 1.3 * math.sin(x / 19.0 + 0.6) * math.cos(z / 15.0) + 0.6 * math.sin((x - z) / 11.0)


def rolling(x, z):
    """The hills, the rim and the path before the flat places are cut in."""
    h = plain(x, z)
    h += hill(x, z, 42, -34, 18, 6) + hill(x, z, -50, 14, 18, 6) + hill(x, z, 48, 62, 14, 5)
    h += rim(x, z)
    return eased(h, plain(x, z), path_distance(x, z), 2.5, 7, 0.6)


# The landing clearing is levelled at the height of the ground around it.
START_HEIGHT = round(rolling(*START), 1)


def ground(x, z):
    h = rolling(x, z)
    # The temple stands on a low terrace; the plaza ramps up to it.
    terrace = plain(*TEMPLE) + 0.8
    return within_height(levelled(h, x, z, ((START, 12, START_HEIGHT), (SHRINE, 10, None), (PLAZA, 12, terrace),
                                       (TEMPLE, 17, terrace), (TANK_YARD, 12, None)), plain))


TERRAIN = Terrain(ground, SIZE, CELLS)
height = TERRAIN.height
at = TERRAIN.at

BIG_BARREL = ([0.8, 1.2, 0.8], [0, 0.6, 0])


def structures():
    group = TERRAIN.group
    out = group("ShrineWall", "ruin_wall", SHRINE, ((-4, 3, 10), (4, 4, 350), (-5, -4, 95)))
    out += group("ShrinePillar", "ruin_pillar", SHRINE, ((0, 6), (5, -3), (-1, -6)))
    tx, tz = TEMPLE
    # The enclosure: a back wall of three, two sides of two, a front of two either side of the gate.
    out += group("TempleWall", "ruin_wall", TEMPLE,
                 ((-6.4, 8, 0), (0, 8, 0), (6.4, 8, 0), (-9.6, 4.5, 90), (-9.6, -1.9, 90), (9.6, 4.5, 90),
                  (9.6, -1.9, 90), (-6.2, -5.2, 0), (6.2, -5.2, 0)))
    out.append({"instance": "Gate", "name": "TempleGate", "position": at(tx - 0.64, tz - 5.2)})
    # The colonnade before the front and the broken columns in the court.
    out += group("TemplePillar", "ruin_pillar", TEMPLE, ((-8, -9), (-4, -10), (4, -10), (8, -9), (-4, 3), (4, 3)))
    # Cover on the plaza: fallen blocks and crates the soldiers crouch behind.
    out += group("PlazaBlock", "rock_big", PLAZA, ((-4, -2, 20), (4, -2, 70), (0, -10, 0)))
    out += group("PlazaCrate", "crate", PLAZA, ((-14, 2, 15), (14, 2, 40)))
    out += group("YardWall", "ruin_wall", TANK_YARD, ((6, 4, 90), (0, 8, 0)))
    out += group("YardBarrel", "barrel", TANK_YARD, ((-5, 6, 10), (4, -6, 60)), collider=BIG_BARREL)
    return out


KEEP_CLEAR = [(START, 13), (SHRINE, 17), (PLAZA, 14), (TEMPLE, 18), (TANK_YARD, 13)]

# Squads: a leader with its two followers, walking the leader's round; sentinels walk alone.
# (name, (x, z), yaw, [patrol points]).
SQUADS = [
    # Round the shrine, well clear of its walls.
    ("Shrine", (-16, -34), 270, [(-28, -34), (-28, -12), (-4, -12), (-4, -34)], [(-13.5, -31.5), (-13.5, -36.5)]),
    ("Plaza", (0, 26), 90, [(12, 26), (0, 38), (-12, 26)], [(-2.5, 23.5), (-2.5, 28.5)]),
]
SENTINELS = [("SentinelWest", (-18, 38), 0, [(-18, 38), (-16, 48)]),
             ("SentinelEast", (18, 38), 0, [(18, 38), (16, 48)])]
SENTRIES = [(-10.5, 40.5, 190), (10.5, 40.5, 170)]
TANK = (TANK_YARD[0], TANK_YARD[1], 270)
LAUNCHER = (-45.0, -55.0)
HEALTH_PACKS = [(-36, -44), (-16, -24), (-4, 14), (16, 18), (0, 54)]
AMMO = [("RifleAmmo", -28, -36), ("RifleAmmo", -6, -4), ("RocketAmmo", 20, 20), ("RocketAmmo", 22, 32),
        ("RifleAmmo", -8, 24), ("RocketAmmo", 4, 55), ("FirstAid", -52, -56)]


# In the undergrowth a soldier sees less far than in the open (the landing clearing stays out of sight),
# and his bullets scatter wider than a marksman's: a fight at range can be won, one up close is deadly.
# Every hit he lands costs a point of the mission's health for good, so he goes down to six rifle hits.
SIGHT = 30
SPREAD = 5
HIT_POINTS = 60


def soldier(name, x, z, yaw, patrol=(), extra=None):
    o = TERRAIN.soldier(name, x, z, yaw, SIGHT, SPREAD, HIT_POINTS)
    o["components"] = [extra] if extra else []
    if patrol:
        o["set"][".:Soldier.patrolPoints"] = [{"object": "%sPatrol%d" % (name, i + 1)} for i in range(len(patrol))]
    return o


def patrol_points(name, points):
    return [{"name": "%sPatrol%d" % (name, i + 1), "position": at(px, pz, 0.0)} for i, (px, pz) in enumerate(points)]


def soldiers():
    out = []
    for squad, (x, z), yaw, patrol, followers in SQUADS:
        leader = squad + "Leader"
        out += patrol_points(leader, patrol)
        out.append(soldier(leader, x, z, yaw, patrol, {"type": "SquadLeader"}))
        names = []
        for i, (fx, fz) in enumerate(followers):
            name = "%sSoldier%d" % (squad, i + 1)
            names.append(name)
            out.append(soldier(name, fx, fz, yaw, extra={"type": "SquadFollower"}))
        out.append({"name": squad + "Squad", "components": [
            {"type": "SquadMemberSetter", "captain": {"object": leader},
             "squadMembers": [{"object": n} for n in names]}]})
    for name, (x, z), yaw, patrol in SENTINELS:
        out += patrol_points(name, patrol)
        out.append(soldier(name, x, z, yaw, patrol))
    return out


def soldier_names():
    names = []
    for squad, _, _, _, followers in SQUADS:
        names.append(squad + "Leader")
        names += ["%sSoldier%d" % (squad, i + 1) for i in range(len(followers))]
    return names + [name for name, _, _, _ in SENTINELS]


def actors():
    out = soldiers()
    # A body under each sentry gun makes its turret part of the gun: a hit on the turret is a hit on the gun.
    for o in TERRAIN.instances("LevelSentryGun", "SentryGun", SENTRIES, 0.0, first_bare=True):
        o["components"] = [{"type": "RigidBody", "kinematic": True}]
        out.append(o)
    # The tank wakes when the player comes within reach of the plaza, and fights from the edge of it.
    out.append({"instance": "EnemyTank", "name": "EnemyTank", "position": at(TANK[0], TANK[1], 0.0),
                "rotation": [0, TANK[2], 0],
                # A rocket aimed at the turret strikes it: its box is part of the tank's body.
                "extend": {"Turret": {"components": [box([2.2, 0.8, 2.8], [0, 0, 0])]}},
                "set": {".:EnemyAI.followDistance": 55, ".:EnemyAI.minAttackDistance": 14,
                        ".:EnemyAI.maxAttackDistance": 36}})
    # The launcher the tank calls for lies in the landing clearing.
    out += TERRAIN.supplies(HEALTH_PACKS, AMMO, LAUNCHER)
    return out


def scene():
    rng = seeded(SEED)
    objects = level_objects(TERRAIN, START, START_YAW,
                            "Take the temple: kill every soldier, destroy the sentry guns and the tank",
                            "JungleTerrain5", objectives=["Enemy", "MachineGun", "EnemyTank"],
                            player_set=level_rockets())
    objects += structures() + actors()
    objects += place_plants(TERRAIN, rng, JUNGLE_PLANTS, path_distance, KEEP_CLEAR)
    return {"scene": "JungleTerrain4", "buildIndex": 5,
            "include": ["templates/level.json", "templates/levels-extra.json", "templates/enemies/soldier.json",
                        "templates/enemies/tank.json"],
            "objects": markers_last(objects)}


def main():
    write_level(scene(), "jungle-terrain-4.scene.json", sys.argv, TERRAIN, START)


if __name__ == "__main__":
    main()
