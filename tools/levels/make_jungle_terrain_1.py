#!/usr/bin/env python3
"""Writes the first level, assets/scenes/jungle-terrain-1.scene.json.

The ground is a height field: rolling hills, a rim of high ground that keeps
the player in, a river bed across the middle and a path from the landing
clearing in the south to the temple ruins in the north. Vegetation is placed
by a seeded generator and kept off the path, the river and the buildings, so
the same file comes out on every run. Usage: make_jungle_terrain_1.py [ASSETS_DIR]"""
import json
import math
import os
import random
import sys

SEED = 1601
SIZE = 160.0          # metres along x and z
CELLS = 80            # height field cells along each side (2 m each)
ORIGIN = (-SIZE / 2, -SIZE / 2)
HEIGHT = 16.0         # metres that a height of 1 stands for

START = (-44.0, -62.0)
START_HEIGHT = 3.0    # the landing clearing is flat at this height
# The path: the landing clearing, the south ruins, the river ford, the village, the temple.
PATH = [START, (-34, -44), (-16, -30), (-4, -14), (2, 2), (14, 18), (26, 34), (22, 50), (6, 58), (-14, 60)]
FORD = (2.0, 2.0)

SOUTH_RUINS = (-14.0, -22.0)
VILLAGE = (30.0, 40.0)
TEMPLE = (-18.0, 62.0)


def smoothstep(a, b, x):
    t = max(0.0, min(1.0, (x - a) / (b - a)))
    return t * t * (3 - 2 * t)


def segment_distance(p, a, b):
    ax, az = a
    bx, bz = b
    dx, dz = bx - ax, bz - az
    t = max(0.0, min(1.0, ((p[0] - ax) * dx + (p[1] - az) * dz) / (dx * dx + dz * dz)))
    return math.hypot(p[0] - ax - t * dx, p[1] - az - t * dz)


def path_distance(x, z):
    return min(segment_distance((x, z), PATH[i], PATH[i + 1]) for i in range(len(PATH) - 1))


def river_centre(x):
    return 2.0 + 6.0 * math.sin(x / 20.0)


def river_distance(x, z):
    return abs(z - river_centre(x))


def hill(x, z, cx, cz, radius, amplitude):
    return amplitude * math.exp(-((x - cx) ** 2 + (z - cz) ** 2) / (radius * radius))


def ground(x, z):
    """The designed height in metres, before it is sampled on the grid."""
    h = 5.0 + 1.6 * math.sin(x / 17.0 + 1.0) * math.cos(z / 13.0) + 0.9 * math.sin((x + z) / 9.0)
    h += hill(x, z, 45, -30, 16, 6) + hill(x, z, -48, 18, 18, 7) + hill(x, z, 52, 62, 14, 5) + hill(x, z, -20, -52, 10, 3)
    edge = max(abs(x), abs(z))
    h += 8.0 * smoothstep(58, 78, edge)
    # The river bed: deep in the open, a shallow ford where the path crosses.
    d = path_distance(x, z)
    depth = 3.2 * (1 - smoothstep(3, 10, river_distance(x, z)))
    depth *= 0.3 + 0.7 * smoothstep(4, 12, math.hypot(x - FORD[0], z - FORD[1]))
    h -= depth
    # The path is a gentle strip: its height follows a smoothed ground.
    if d < 7:
        smooth = 5.0 + hill(x, z, 45, -30, 16, 6) * 0.5 + hill(x, z, -20, -52, 10, 3) * 0.5 - depth
        h += (smooth - h) * (1 - smoothstep(2.5, 7, d)) * 0.6
    # Flat ground for the landing clearing, the village and the temple yard.
    for (cx, cz), radius, level in ((START, 12, START_HEIGHT), (VILLAGE, 14, None), (TEMPLE, 12, None),
                                    (SOUTH_RUINS, 9, None)):
        k = 1 - smoothstep(radius * 0.6, radius, math.hypot(x - cx, z - cz))
        if k > 0:
            target = level if level is not None else ground_plain(cx, cz)
            h += (target - h) * k
    return max(0.3, min(HEIGHT - 0.1, h))


def ground_plain(x, z):
    return 5.0 + 1.6 * math.sin(x / 17.0 + 1.0) * math.cos(z / 13.0) + 0.9 * math.sin((x + z) / 9.0)


def build_grid():
    step = SIZE / CELLS
    return [[round(ground(ORIGIN[0] + c * step, ORIGIN[1] + r * step) / HEIGHT, 4) for c in range(CELLS + 1)]
            for r in range(CELLS + 1)]


GRID = build_grid()


def height(x, z):
    """The height of the collider's surface at (x, z): the grid's two triangles per cell, as the engine builds them."""
    step = SIZE / CELLS
    fx, fz = (x - ORIGIN[0]) / step, (z - ORIGIN[1]) / step
    c, r = max(0, min(CELLS - 1, int(fx))), max(0, min(CELLS - 1, int(fz)))
    u, v = fx - c, fz - r
    a, b, d, e = GRID[r][c], GRID[r][c + 1], GRID[r + 1][c], GRID[r + 1][c + 1]
    if u + v <= 1:
        h = a + u * (b - a) + v * (d - a)
    else:
        h = e + (1 - u) * (d - e) + (1 - v) * (b - e)
    return h * HEIGHT


def at(x, z, lift=0.0):
    return [round(x, 2), round(height(x, z) + lift, 3), round(z, 2)]


def model(name, mesh, x, z, yaw=0.0, scale=1.0, tag=None, colliders=(), lift=0.0):
    o = {"name": name, "position": at(x, z, lift), "rotation": [0, round(yaw, 1), 0],
         "components": [{"type": "Renderer", "mesh": {"asset": "models/%s.glb" % mesh}}] + list(colliders)}
    if scale != 1.0:
        o["scale"] = [round(scale, 2)] * 3
    if tag:
        o["tag"] = tag
    return o


def box(size, centre):
    return {"type": "BoxCollider", "size": size, "center": centre}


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

# Plants: (model, share, scale range, trunk collider radius and height or None).
PLANTS = [("tree_broadleaf", 190, (0.8, 1.3), (0.35, 6)), ("tree_kapok", 60, (0.7, 1.1), (0.6, 10)),
          ("tree_pine", 90, (0.8, 1.2), (0.3, 7)), ("palm", 170, (0.8, 1.3), (0.25, 6)),
          ("bush", 650, (0.7, 1.5), None), ("grass", 1100, (0.8, 1.6), None), ("rock_small", 120, (0.7, 1.6), None),
          ("rock_big", 30, (0.6, 1.1), None)]


def vegetation(rng):
    out = []
    for kind, count, (lo, hi), trunk in PLANTS:
        placed = 0
        while placed < count:
            x, z = rng.uniform(-76, 76), rng.uniform(-76, 76)
            clear_path = 3.5 if kind == "grass" else 5.0
            if path_distance(x, z) < clear_path:
                continue
            if any(math.hypot(x - cx, z - cz) < r for (cx, cz), r in KEEP_CLEAR):
                continue
            wet = river_distance(x, z) < 4.0
            if wet and kind not in ("grass", "rock_small"):
                continue
            scale = rng.uniform(lo, hi)
            colliders = []
            tag = None
            if trunk:
                colliders = [{"type": "CapsuleCollider", "radius": round(trunk[0], 2), "height": trunk[1],
                              "center": [0, trunk[1] / 2, 0]}]
                tag = "Wood"
            elif kind == "rock_big":
                colliders = [box([3, 1.6, 2.4], [0, 0.6, 0])]
                tag = "Concrete"
            out.append(model("%s %d" % (kind, placed), kind, x, z, rng.uniform(0, 360), scale, tag, colliders,
                             lift=0.0))
            placed += 1
    return out


# The patrol graph: points along the path and around each place the enemies guard.
WAYPOINTS = [(-36, -46), (-24, -36), (-16, -30), (-10, -18), (-20, -16), (-6, -10), (0, -4), (4, 8), (12, 16),
             (20, 24), (26, 32), (20, 40), (36, 36), (32, 48), (24, 50), (14, 56), (4, 58), (-8, 60), (-18, 56),
             (-26, 62), (-12, 66)]

ZOMBIES = [(-10, -26), (-18, -18), (-8, -16), (0, -6), (6, 10), (22, 28), (24, 44), (36, 40), (30, 50), (10, 56)]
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


def boundary():
    """Walls at the rim: the high ground can be climbed, the world's edge cannot."""
    half = SIZE / 2 - 2
    walls = []
    for name, pos, size in (("North", [0, 15, half], [SIZE, 30, 1]), ("South", [0, 15, -half], [SIZE, 30, 1]),
                            ("East", [half, 15, 0], [1, 30, SIZE]), ("West", [-half, 15, 0], [1, 30, SIZE])):
        walls.append({"name": "Edge" + name, "position": pos, "components": [{"type": "BoxCollider", "size": size}]})
    return {"name": "Boundary", "children": walls}


def scene():
    rng = random.Random(SEED)
    objects = [
        {"name": "Sun", "rotation": [48, 30, 0],
         "components": [{"type": "Light", "kind": "sun", "color": [1, 0.95, 0.82, 1], "intensity": 1.0}]},
        {"name": "Terrain", "tag": "Dirt", "position": [ORIGIN[0], 0, ORIGIN[1]],
         "components": [{"type": "TerrainCollider", "heights": {"size": [SIZE, SIZE], "height": HEIGHT, "rows": GRID}},
                        {"type": "Renderer", "mesh": "terrain"}]},
        boundary(),
        {"instance": "Player", "name": "Player", "position": at(START[0], START[1], 1.05), "rotation": [0, 30, 0]},
        {"instance": "GameUI", "set": {"MissionUI:TextLabel.text":
                                       "Clear the jungle: kill every zombie and beast, destroy the three sentry guns"}},
        {"instance": "LoadingObject", "set": {".:LoadingComponent.levelName": "JungleTerrain2"}},
        {"instance": "WeaponHud"},
        {"instance": "Crosshair", "set": {".:CrosshairSimple.crosshair": {"asset": "textures/hud_crosshair.png"}}},
        {"name": "Ambience", "components": [{"type": "AudioSource", "clip": {"asset": "sounds/ambience_jungle.ogg"},
                                             "loop": True, "playAtStart": True, "spatial": False, "volume": 0.5}]},
    ]
    objects += structures() + actors() + vegetation(rng)
    return {"scene": "JungleTerrain1", "buildIndex": 2, "include": ["templates/level.json"], "objects": objects}


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "assets")
    path = os.path.join(root, "scenes", "jungle-terrain-1.scene.json")
    with open(path, "w") as f:
        json.dump(scene(), f, separators=(",", ":"))
        f.write("\n")
    print("wrote %s; start at %s, height %.3f" % (path, START, height(*START)))


if __name__ == "__main__":
    main()
