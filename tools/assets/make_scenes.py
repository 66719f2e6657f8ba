#!/usr/bin/env python3
"""Writes the model-sheet scenes (every model, animated, with a close view of
each group) and the two benchmark scenes into assets/scenes, and lists them
in assets/build.json. Usage: make_scenes.py ASSETS_DIR"""
import json
import math
import os
import random
import sys

# Groups of the sheet: (group, [(model, clip to loop or None, spacing)]).
GROUPS = [
    ("Characters", [("zombie", "walk"), ("zombie", "attack"), ("beast", "run"), ("beast", "attack"),
                    ("soldier", "walk"), ("soldier", "die"), ("zombie", "hit"), ("soldier", "idle")]),
    ("Weapons", [("arms", "idle"), ("rifle", "fire"), ("shotgun", "reload"), ("sniper", "idle"), ("machete", "slash"),
                 ("grenade", "throw"), ("rocket_launcher", "reload"), ("grenade_launcher", "fire")]),
    ("Machines", [("sentry_gun", "fire"), ("machine_gun_post", "fire"), ("tank", "turn"), ("enemy_helicopter", "rotors")]),
    ("Vehicles", [("car", "drive"), ("helicopter", "rotors")]),
    ("Jungle", [("tree_broadleaf", None), ("tree_pine", None), ("tree_kapok", None), ("palm", None), ("bush", None),
                ("grass", None), ("rock_small", None), ("rock_big", None), ("ruin_wall", None), ("ruin_pillar", None),
                ("hut", None), ("bridge", None)]),
    ("Props", [("crate", None), ("barrel", None), ("fence", None), ("door", "open"), ("lift", None), ("switch", "on"),
               ("landmine", None), ("rocket", None), ("grenade_shell", None), ("pickup_health", "spin"),
               ("pickup_ammo_rifle", "spin"), ("pickup_ammo_shotgun", "spin"), ("pickup_ammo_sniper", "spin"),
               ("pickup_ammo_rocket", "spin"), ("pickup_ammo_grenade", "spin"), ("pickup_ammo_launcher", "spin"),
               ("pickup_rifle", "spin"), ("pickup_shotgun", "spin"), ("pickup_sniper", "spin"), ("pickup_machete", "spin"),
               ("pickup_grenade", "spin"), ("pickup_rocket_launcher", "spin"), ("pickup_grenade_launcher", "spin")]),
]
# Each group's layout: gap between models, scale, models per row, and the
# height its close camera looks at.
LAYOUT = {"Characters": (1.6, 1.0, 8, 1.0), "Weapons": (1.6, 1.5, 4, 1.2), "Machines": (7.0, 1.0, 4, 1.5),
          "Vehicles": (9.0, 1.0, 2, 1.5), "Jungle": (5.0, 1.0, 6, 3.0), "Props": (2.6, 1.0, 8, 0.5)}
TERRAIN = 96.0


def heights(rows, seed, amplitude=1.0):
    rng = random.Random(seed)
    waves = [(rng.uniform(0.05, 0.2), rng.uniform(0.05, 0.2), rng.uniform(0, 6.28)) for _ in range(4)]
    grid = []
    for r in range(rows):
        row = []
        for c in range(rows):
            v = sum(math.sin(c * a + r * b + p) for a, b, p in waves) / 8 + 0.5
            row.append(round(max(0.0, min(1.0, v * amplitude)), 3))
        grid.append(row)
    return grid


def terrain(size, height, seed, amplitude=1.0):
    return {"name": "Terrain", "position": [-size / 2, 0, -size / 4],
            "components": [{"type": "TerrainCollider",
                            "heights": {"size": [size, size], "height": height, "rows": heights(33, seed, amplitude)}},
                           {"type": "Renderer", "mesh": "terrain"}]}


def sun():
    return {"name": "Sun", "rotation": [50, 35, 0],
            "components": [{"type": "Light", "kind": "sun", "color": [1, 0.96, 0.85, 1], "intensity": 0.95}]}


def model_object(name, model, clip, at, scale=1.0, yaw=180):
    comps = [{"type": "Renderer", "mesh": {"asset": "models/%s.glb" % model}}]
    if clip:
        comps.append({"type": "AnimationPlayer", "model": {"asset": "models/%s.glb" % model}, "wrapMode": "loop",
                      "playAtStart": clip})
    return {"name": name, "position": at, "rotation": [0, yaw, 0], "scale": [scale] * 3, "components": comps}


def group_objects(group, items, z0):
    """The group's models in rows from z0 away from the camera; returns the objects and the depth used."""
    gap, scale, per_row, _ = LAYOUT[group]
    objects = []
    rows = (len(items) + per_row - 1) // per_row
    for i, (model, clip) in enumerate(items):
        row, col = divmod(i, per_row)
        count = min(per_row, len(items) - row * per_row)
        x = -gap * (count - 1) / 2 + col * gap
        objects.append(model_object("%s %d %s" % (group, i, model), model, clip,
                                    [x, 1.2 if group == "Weapons" else 0.3, z0 + row * gap],
                                    scale, 90 if group == "Weapons" else 180))
    return objects, rows * gap


def close_camera(group):
    gap, _, per_row, look = LAYOUT[group]
    width = gap * per_row
    d = 0.6 * width + 2.0
    return camera([0, look + 0.35 * d, -d], [19, 0, 0], 55)


def sheet_objects(only=None):
    objects = [sun(), terrain(TERRAIN, 0.6, 3, 0.3)]
    z = 0.0
    for group, items in GROUPS:
        if only and group != only:
            continue
        placed, depth = group_objects(group, items, z)
        objects += placed
        z += depth + 2.0
    return objects


def camera(at, rotation, fov=60):
    return {"name": "Main Camera", "tag": "MainCamera", "position": at, "rotation": rotation,
            "components": [{"type": "Camera", "fieldOfView": fov, "far": 400}, {"type": "AudioListener"}]}


def write(root, name, scene):
    with open(os.path.join(root, "scenes", name), "w") as f:
        json.dump(scene, f, indent=None if len(scene["objects"]) > 500 else 1, separators=(",", ":") if len(scene["objects"]) > 500 else None)
        f.write("\n")


def ground(grid, size, height, corner, x, z):
    """The terrain's height under (x, z), interpolated as the renderer draws it."""
    n = len(grid) - 1
    fx, fz = (x - corner[0]) / size * n, (z - corner[2]) / size * n
    c, r = max(0, min(n - 1, int(fx))), max(0, min(n - 1, int(fz)))
    tx, tz = min(1, max(0, fx - c)), min(1, max(0, fz - r))
    a = grid[r][c] + (grid[r][c + 1] - grid[r][c]) * tx
    b = grid[r + 1][c] + (grid[r + 1][c + 1] - grid[r + 1][c]) * tx
    return round((a + (b - a) * tz) * height, 3)


def benchmark(plants):
    rng = random.Random(5)
    land = terrain(200.0, 6.0, 9)
    grid = land["components"][0]["heights"]["rows"]
    corner = land["position"]

    def on_ground(x, z, lift=0.0):
        return [x, round(ground(grid, 200.0, 6.0, corner, x, z) + lift, 3), z]
    objects = [sun(), land, camera(on_ground(0, -46, 3.5), [8, 0, 0])]
    kinds = ["tree_broadleaf", "tree_pine", "tree_kapok", "palm", "bush", "bush", "grass", "grass", "grass", "rock_small"]
    if plants:
        for i in range(5000):
            kind = kinds[i % len(kinds)]
            x, z = round(rng.uniform(-95, 95), 2), round(rng.uniform(-45, 145), 2)
            objects.append({"name": "Plant %d" % i, "position": on_ground(x, z, -0.1),
                            "rotation": [0, round(rng.uniform(0, 360), 1), 0], "scale": [round(rng.uniform(0.8, 1.3), 2)] * 3,
                            "components": [{"type": "Renderer", "mesh": {"asset": "models/%s.glb" % kind}}]})
    for i in range(20):
        kind = ("zombie", "beast", "soldier")[i % 3]
        objects.append(model_object("Walker %d" % i, kind, ("walk", "run", "attack")[i % 3],
                                    on_ground(-9.5 + i * 1.0, -38 + (i % 4) * 2.5), 1.0, 180))
    return {"scene": "Benchmark Jungle" if plants else "Benchmark Bare", "objects": objects}


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "assets")
    os.makedirs(os.path.join(root, "scenes"), exist_ok=True)
    names = []
    write(root, "model-sheet.scene.json",
          {"scene": "Model Sheet", "objects": [camera([0, 26, -22], [36, 0, 0], 60)] + sheet_objects()})
    names.append("scenes/model-sheet.scene.json")
    for group, _ in GROUPS:
        file = "model-sheet-%s.scene.json" % group.lower()
        write(root, file, {"scene": "Model Sheet " + group, "objects": [close_camera(group)] + sheet_objects(group)})
        names.append("scenes/" + file)
    write(root, "benchmark-jungle.scene.json", benchmark(True))
    write(root, "benchmark-bare.scene.json", benchmark(False))
    names += ["scenes/benchmark-jungle.scene.json", "scenes/benchmark-bare.scene.json"]
    build_file = os.path.join(root, "build.json")
    with open(build_file) as f:
        build = [line.strip() for line in f if line.strip()]
    build = [b for b in build if b not in names] + names
    with open(build_file, "w") as f:
        f.write("\n".join(build) + "\n")


if __name__ == "__main__":
    main()
