#!/usr/bin/env python3
"""Writes the fifth level, assets/scenes/jungle-terrain-5.scene.json.

A jungle valley under a high flat-topped mesa. The player starts at a
helipad in the south-west beside his helicopter; the enemy's gunship (the
"Movement" path mover of templates/enemy-helicopter.json) patrols the sky on
a loop and hovers twice over the mesa, where it fires, and every moment it
fires costs mission health. A rocket launcher and its rockets lie at the
landing zone on the mesa top, where zombies guard the enemy's camp. Fly up
(or walk the long ramp that winds around the mesa), land, take the launcher
and bring the gunship down while it hovers. Usage: make_jungle_terrain_5.py [ASSETS_DIR]"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from level_common import (JUNGLE_PLANTS, Terrain, box, hill, level_objects, polyline_distance,  # noqa: E402
                          seeded, smoothstep, vegetation as place_plants, write_scene)

SEED = 5205
SIZE = 180.0
CELLS = 90
HEIGHT_SCALE = 40.0   # metres that a height of 1 stands for: the mesa needs more than the lowland levels

START = (-58.0, -64.0)
START_HEIGHT = 4.0
HELIPAD = (-52.0, -58.0)
HELI_YAW = 45.0
START_YAW = 45.0      # facing the helicopter
# Heavy enough that the rotor at idle only just lifts it: hands off, it rises slowly; the collective
# climbs fast or sinks.
HELI_MASS = 560.0

MESA = (25.0, 35.0)
MESA_TOP = 28.0
MESA_FLAT = 22.0      # radius of the flat top
MESA_FOOT = 29.0      # the cliff runs from the flat top out to here
# The ramp: an arc around the mesa's south and east faces, climbing from its foot to the rim.
RAMP_RADIUS = 35.0
RAMP_FROM, RAMP_TO = 225.0, 405.0     # degrees about the mesa's centre, x towards z
RAMP_HALF_WIDTH = 4.0
RAMP_FOOT_HEIGHT = 5.0
# The ramp's flanks fall 3 m a metre: too steep to climb, and too steep for the navigation mesh, so that
# walkers (and the demo) take the ramp from its foot instead of sliding back down its side.
RAMP_FLANK = 3.0
LANDING_ZONE = (17.0, 29.0)
CAMP = (24.0, 42.0)


def river_z(x):
    return -26.0 + 7.0 * math.sin(x / 21.0)


def arc_point(angle):
    a = math.radians(angle)
    return MESA[0] + RAMP_RADIUS * math.cos(a), MESA[1] + RAMP_RADIUS * math.sin(a)


RAMP_FOOT = arc_point(RAMP_FROM)
RAMP_TOP = arc_point(RAMP_TO)
RIM = (MESA[0] + (MESA_FLAT - 3) * math.cos(math.radians(RAMP_TO)),
       MESA[1] + (MESA_FLAT - 3) * math.sin(math.radians(RAMP_TO)))
# The walk from the helipad to the ramp's foot, and from the rim over the top to the landing zone.
PATH = [START, (-44, -48), (-30, -30), (-14, -14), (-4, 2), RAMP_FOOT]
TOP_PATH = [RIM, CAMP, LANDING_ZONE]


def ramp(x, z):
    """(distance from the ramp's centre line, the ramp's height there)."""
    dx, dz = x - MESA[0], z - MESA[1]
    angle = math.degrees(math.atan2(dz, dx))
    while angle < RAMP_FROM - 90:
        angle += 360
    while angle >= RAMP_FROM + 270:
        angle -= 360
    rise = MESA_TOP - RAMP_FOOT_HEIGHT
    if RAMP_FROM <= angle <= RAMP_TO:
        d = abs(math.hypot(dx, dz) - RAMP_RADIUS)
        h = RAMP_FOOT_HEIGHT + rise * (angle - RAMP_FROM) / (RAMP_TO - RAMP_FROM)
    else:
        end = RAMP_FOOT if angle < RAMP_FROM else RAMP_TOP
        d = math.hypot(x - end[0], z - end[1])
        h = RAMP_FOOT_HEIGHT if angle < RAMP_FROM else MESA_TOP
    # The last stretch runs straight in to the rim, level with the top.
    d_in = polyline_distance(x, z, [RAMP_TOP, RIM])
    if d_in < d:
        d, h = d_in, MESA_TOP
    return d, h


def lowland(x, z):
    h = 5.0 + 1.2 * math.sin(x / 23.0 + 1.0) * math.cos(z / 19.0) + 0.5 * math.sin((x - 2 * z) / 13.0)
    h += hill(x, z, -60, 40, 22, 6) + hill(x, z, 62, -52, 20, 5) + hill(x, z, -20, 75, 16, 4)
    h += 12.0 * smoothstep(64, 86, max(abs(x), abs(z)))
    h -= 2.0 * (1 - smoothstep(2.5, 11.0, abs(z - river_z(x))))  # banks gentle enough to climb out of
    k = 1 - smoothstep(10, 17, math.hypot(x - (START[0] + HELIPAD[0]) / 2, z - (START[1] + HELIPAD[1]) / 2))
    h += (START_HEIGHT - h) * k
    return h


def mesa(x, z):
    r = math.hypot(x - MESA[0], z - MESA[1])
    rough = 0.25 * math.sin(x / 5.0) * math.cos(z / 6.0) if r < MESA_FLAT else 0.0
    return MESA_TOP * (1 - smoothstep(MESA_FLAT, MESA_FOOT, r)) + rough


def ground(x, z):
    h = max(lowland(x, z), mesa(x, z))
    d, top = ramp(x, z)
    shelf = top - max(0.0, d - RAMP_HALF_WIDTH) * RAMP_FLANK
    if shelf > h:
        h = shelf
    return max(0.3, min(HEIGHT_SCALE - 0.1, h))


TERRAIN = Terrain(ground, SIZE, CELLS, HEIGHT_SCALE)
height = TERRAIN.height
at = TERRAIN.at


def path_distance(x, z):
    return min(polyline_distance(x, z, PATH), polyline_distance(x, z, TOP_PATH), ramp(x, z)[0])


def steep_or_wet(x, z):
    """The cliffs, the ramp's flanks and the river banks: only grass and small rocks there."""
    r = math.hypot(x - MESA[0], z - MESA[1])
    return MESA_FLAT - 1 < r < MESA_FOOT + 2 or ramp(x, z)[0] < 24 or abs(z - river_z(x)) < 6


# The gunship's loop: high over the valley, then two hovers over the mesa, where it fires. Each hover is
# flown into and out of along the line of sight from the landing zone, so that from there it comes
# straight at the player and leaves the same way, and a point just short of it keeps the gun's fire
# (which starts as it heads for a hover) to little more than the wait.
HOVER_WAIT = 2.2
HOVERS = [(40.0, 40.0, 58.0), (-8.0, 38.0, 48.0)]


def hover_run(hover, inward, outward, climb):
    """The approach from `inward` metres out, the point just short, the hover, the way out."""
    x, y, z = hover
    dx, dz = x - LANDING_ZONE[0], z - LANDING_ZONE[1]
    d = math.hypot(dx, dz)
    ux, uz = dx / d, dz / d
    out = lambda k, lift=0.0: (round(x + ux * k, 1), round(y + lift, 1), round(z + uz * k, 1))
    return [out(inward) + (0,), out(1.5) + (0,), (x, y, z, HOVER_WAIT), out(outward, climb) + (0,)]


GUNSHIP_PATH = ([(-60, 40, 20, 0), (-66, 38, -38, 0), (-20, 36, -70, 0), (40, 38, -52, 0), (70, 40, 0, 0),
                 (68, 42, 48, 0)] + hover_run(HOVERS[0], 24, 20, 6) + [(20, 48, 80, 0)]
                + hover_run(HOVERS[1], 24, 18, 6))
GUNSHIP_SPEED = 8.0

# Zombies: the camp on the mesa top, and a few in the valley along the walk.
TOP_WAYPOINTS = [(12, 24), (22, 22), (32, 28), (38, 40), (30, 52), (18, 48), (10, 38), (24, 36)]
VALLEY_WAYPOINTS = [(-40, -40), (-24, -22), (-8, -6), (-22, -4), (-36, -20)]
ZOMBIES = [(14, 40), (28, 30), (34, 46), (22, 50), (30, 40), (-26, -24), (-10, -8), (-34, -34)]

HUTS = [(14, 46, 120), (22, 53, 170), (37, 29, 250)]
CRATES = [(9, 33, 10), (10.5, 34, 40), (33, 23, 0), (36, 36, 20)]
BARRELS = [(15, 27.5), (34, 33), (18, 49)]
LAUNCHER = (19.0, 27.0)
ROCKET_BOXES = [(18.0, 25.0), (20.5, 26.0)]
HEALTH_PACKS = [(-50, -66), (16, 33), (-12, -10)]
AMMO = [("RifleAmmo", -20, -18), ("RifleAmmo", 22, 30), ("FirstAid", -60, -60)]

KEEP_CLEAR = [(((START[0] + HELIPAD[0]) / 2, (START[1] + HELIPAD[1]) / 2), 17), (LANDING_ZONE, 12), (CAMP, 14)]
PLANTS = [(kind, int(count * 0.8), scale, stem) for kind, count, scale, stem in JUNGLE_PLANTS]

# The launcher's shot: a rocket that counts its hits on the gunship, without the rig's drop.
ROCKET_SHOT = "Main Camera/Weapon Camera/Weapons/RocketLauncher:WeaponScriptNEW.projectilePrefab"


def gunship():
    out = []
    for i, (x, y, z, _) in enumerate(GUNSHIP_PATH):
        out.append({"name": "GunshipPoint%d" % (i + 1), "position": [x, y, z]})
    x, y, z, _ = GUNSHIP_PATH[0]
    out.append({"instance": "EnemyHelicopter", "name": "Movement", "position": [x, y, z],
                "set": {".:WaypointMover.waypoints": [{"object": "GunshipPoint%d" % (i + 1)}
                                                     for i in range(len(GUNSHIP_PATH))],
                        ".:WaypointMover.delays": [p[3] for p in GUNSHIP_PATH],
                        ".:WaypointMover.speed": GUNSHIP_SPEED}})
    return out


def camp():
    out = []
    for i, (x, z, yaw) in enumerate(HUTS):
        out.append(TERRAIN.model("CampHut%d" % (i + 1), "hut", x, z, yaw, tag="Wood",
                                 colliders=[box([4.4, 3, 4.4], [0, 1.5, 0])]))
    for i, (x, z, yaw) in enumerate(CRATES):
        out.append(TERRAIN.model("CampCrate%d" % (i + 1), "crate", x, z, yaw, tag="Wood",
                                 colliders=[box([1.04, 1, 1.04], [0, 0.5, 0])]))
    for i, (x, z) in enumerate(BARRELS):
        out.append(TERRAIN.model("CampBarrel%d" % (i + 1), "barrel", x, z, tag="Metal",
                                 colliders=[box([0.7, 1, 0.7], [0, 0.5, 0])]))
    return out


# Fences line both sides of the ramp: low down its sides look climbable but are too steep to walk, higher
# up they drop to the valley or into the gully between the ramp and the cliff, which has no way out.
# They stop short of the foot; the inner one runs on along the gully side of the run in to the rim.
FENCES = [("Outer", RAMP_RADIUS + RAMP_HALF_WIDTH, 233.0, 400.0),
          ("Inner", RAMP_RADIUS - RAMP_HALF_WIDTH, 233.0, 398.0)]
FENCE_LENGTH = 3.0
FENCE_INSET = 0.4     # metres inside the ramp's edge
# And round the mesa top, short of its cliff, but for a gap as wide as the ramp where it comes in.
RIM_RADIUS = MESA_FLAT - 0.8
RIM_GAP = math.degrees(math.atan2(RAMP_HALF_WIDTH + 0.3, RIM_RADIUS))
RIM_FENCE = ("Rim", RIM_RADIUS, RAMP_TO + RIM_GAP, RAMP_TO + 360.0 - RIM_GAP)


def fence(name, x, z, direction):
    yaw = math.degrees(math.atan2(-direction[1], direction[0]))
    return TERRAIN.model(name, "fence", x, z, yaw, tag="Wood",
                         colliders=[box([FENCE_LENGTH, 1.2, 0.2], [0, 0.6, 0])])


def ring_fences():
    out = []
    rings = [(side, edge - FENCE_INSET if edge > RAMP_RADIUS else edge + FENCE_INSET, first, last)
             for side, edge, first, last in FENCES] + [RIM_FENCE]
    for side, radius, first, last in rings:
        count = int(math.radians(last - first) * radius / FENCE_LENGTH)
        for i in range(count):
            angle = math.radians(first + (last - first) * (i + 0.5) / count)
            x, z = MESA[0] + radius * math.cos(angle), MESA[1] + radius * math.sin(angle)
            out.append(fence("RampFence%s%d" % (side, i + 1), x, z, (-math.sin(angle), math.cos(angle))))
    return out


def run_in_fences():
    """The gully side of the straight run in, from the rim fence out to the inner ramp fence."""
    a = math.radians(RAMP_TO)
    along, across = (math.cos(a), math.sin(a)), (math.sin(a), -math.cos(a))
    offset = RAMP_HALF_WIDTH - FENCE_INSET
    first = math.sqrt(RIM_RADIUS ** 2 - offset ** 2)
    last = math.sqrt((RAMP_RADIUS - RAMP_HALF_WIDTH + FENCE_INSET) ** 2 - offset ** 2)
    count = math.ceil((last - first) / FENCE_LENGTH)
    out = []
    for i in range(count):
        t = first + FENCE_LENGTH / 2 + (last - first - FENCE_LENGTH) * i / max(1, count - 1)
        x = MESA[0] + along[0] * t + across[0] * offset
        z = MESA[1] + along[1] * t + across[1] * offset
        out.append(fence("RampFenceRunIn%d" % (i + 1), x, z, along))
    return out


def ramp_fences():
    return ring_fences() + run_in_fences()


def actors():
    out = [{"instance": "Helicopter", "name": "Helicopter", "position": at(*HELIPAD, 0.75),
            "rotation": [0, HELI_YAW, 0], "set": {".:RigidBody.mass": HELI_MASS}},
           # Its camera starts out behind it.
           {"instance": "HeliCamera", "name": "HeliCamera", "position": at(*HELIPAD, 4.0),
            "rotation": [10, HELI_YAW, 0]}]
    out += gunship()
    out += TERRAIN.instances("Waypoint", "Waypoint", TOP_WAYPOINTS + VALLEY_WAYPOINTS, 1.0)
    out += TERRAIN.instances("LevelZombie", "Zombie", ZOMBIES, 1.0)
    out.append({"instance": "RpgWorldModel", "name": "RpgPickup", "position": at(*LAUNCHER, 0.4),
                "set": {".:RigidBody.kinematic": True}})
    for i, (x, z) in enumerate(ROCKET_BOXES):
        out.append({"instance": "RocketAmmo", "name": "RocketAmmo%d" % (i + 1), "position": at(x, z, 0.15)})
    out += TERRAIN.instances("HealthPack", "HealthPack", HEALTH_PACKS, 0.3)
    for i, (kind, x, z) in enumerate(AMMO):
        out.append({"instance": kind, "name": "%s%d" % (kind, i + 1), "position": at(x, z, 0.15)})
    out += camp() + ramp_fences()
    return out


def tall_edge(objects):
    """The helicopter flies: the world's edge reaches far higher than a walker needs, with a lid."""
    half = SIZE / 2 - 2
    walls = [("North", [0, 60, half], [SIZE, 120, 1]), ("South", [0, 60, -half], [SIZE, 120, 1]),
             ("East", [half, 60, 0], [1, 120, SIZE]), ("West", [-half, 60, 0], [1, 120, SIZE]),
             ("Sky", [0, 120, 0], [SIZE, 1, SIZE])]
    for o in objects:
        if o.get("name") == "Boundary":
            o["children"] = [{"name": "Edge" + name, "position": pos,
                              "components": [{"type": "BoxCollider", "size": size}]} for name, pos, size in walls]
            # A body of its own keeps the lid out of the navigation bake: nobody walks up there.
            o["children"][-1]["components"].append({"type": "RigidBody", "kinematic": True, "gravity": False})


def heli_arrow(objects):
    """The off-screen arrows also point at the gunship."""
    for o in objects:
        if o.get("name") == "Player":
            o["extend"] = {"Main Camera": {"components": [
                {"type": "RadarArrows", "arrow": {"asset": "textures/hud_arrow.png"}, "tagToFind": "Heli"}]}}


def scene():
    rng = seeded(SEED)
    objects = level_objects(TERRAIN, START, START_YAW,
                            "Fly the helicopter to the mesa, take the rockets there: "
                            "bring down the gunship, kill every zombie",
                            "JungleTerrain6", objectives=["Enemy", "Heli"],
                            player_set={ROCKET_SHOT: {"template": "LevelRocket"}})
    tall_edge(objects)
    heli_arrow(objects)
    objects += actors()
    objects += place_plants(TERRAIN, rng, PLANTS, path_distance, KEEP_CLEAR, wet=steep_or_wet, extent=84)
    return {"scene": "JungleTerrain5", "buildIndex": 6,
            "include": ["templates/level.json", "templates/levels-extra.json", "templates/vehicles.json",
                        "templates/enemy-helicopter.json"],
            "objects": objects}


def main():
    path = write_scene(scene(), "jungle-terrain-5.scene.json", sys.argv)
    print("wrote %s; start at %s, height %.3f; ramp foot %s, rim %s" % (path, START, height(*START), RAMP_FOOT, RIM))


if __name__ == "__main__":
    main()
