"""What every level generator shares: the sampled height field, placed models,
seeded vegetation kept off the paths, the patrol and enemy instances of
assets/templates/level.json, the world's edge and the HUD objects."""
import json
import math
import os
import random

HEIGHT = 16.0         # metres that a height of 1 stands for


def smoothstep(a, b, x):
    t = max(0.0, min(1.0, (x - a) / (b - a)))
    return t * t * (3 - 2 * t)


def segment_distance(p, a, b):
    ax, az = a
    bx, bz = b
    dx, dz = bx - ax, bz - az
    t = max(0.0, min(1.0, ((p[0] - ax) * dx + (p[1] - az) * dz) / (dx * dx + dz * dz)))
    return math.hypot(p[0] - ax - t * dx, p[1] - az - t * dz)


def polyline_distance(x, z, points):
    return min(segment_distance((x, z), points[i], points[i + 1]) for i in range(len(points) - 1))


def hill(x, z, cx, cz, radius, amplitude):
    return amplitude * math.exp(-((x - cx) ** 2 + (z - cz) ** 2) / (radius * radius))


def rim(x, z):
    """The high ground that rises towards the world's edge and keeps the player in."""
    return 8.0 * smoothstep(58, 78, max(abs(x), abs(z)))


def eased(h, target, distance, inner, outer, share):
    """`h` drawn `share` of the way to `target` within `inner` metres of a line, less so out to `outer`."""
    if distance < outer:
        h += (target - h) * (1 - smoothstep(inner, outer, distance)) * share
    return h


def levelled(h, x, z, places, plain):
    """`h` with the level's flat places cut in. A place is ((x, z), radius, height) or
    ((x, z), flat radius, radius, height): flat out to the flat radius (0.6 of the radius when not
    given), blending into the ground by the radius; a height of None is the plain's at its centre."""
    for place in places:
        if len(place) == 3:
            (cx, cz), radius, level = place
            flat = radius * 0.6
        else:
            (cx, cz), flat, radius, level = place
        k = 1 - smoothstep(flat, radius, math.hypot(x - cx, z - cz))
        if k > 0:
            target = level if level is not None else plain(cx, cz)
            h += (target - h) * k
    return h


def within_height(h, height=HEIGHT):
    """Kept inside what the height field can hold."""
    return max(0.3, min(height - 0.1, h))


class Terrain:
    """A square height field sampled from `ground(x, z)` (metres), read back as the engine's collider builds it."""

    def __init__(self, ground, size=160.0, cells=80, height=HEIGHT):
        self.size, self.cells, self.height_scale = size, cells, height
        self.origin = (-size / 2, -size / 2)
        step = size / cells
        self.grid = [[round(ground(self.origin[0] + c * step, self.origin[1] + r * step) / height, 4)
                      for c in range(cells + 1)] for r in range(cells + 1)]

    def height(self, x, z):
        """The collider's surface at (x, z): two triangles per cell."""
        step = self.size / self.cells
        fx, fz = (x - self.origin[0]) / step, (z - self.origin[1]) / step
        c, r = max(0, min(self.cells - 1, int(fx))), max(0, min(self.cells - 1, int(fz)))
        u, v = fx - c, fz - r
        g = self.grid
        a, b, d, e = g[r][c], g[r][c + 1], g[r + 1][c], g[r + 1][c + 1]
        if u + v <= 1:
            h = a + u * (b - a) + v * (d - a)
        else:
            h = e + (1 - u) * (d - e) + (1 - v) * (b - e)
        return h * self.height_scale

    def at(self, x, z, lift=0.0):
        return [round(x, 2), round(self.height(x, z) + lift, 3), round(z, 2)]

    def object(self, tag="Dirt"):
        return {"name": "Terrain", "tag": tag, "position": [self.origin[0], 0, self.origin[1]],
                "components": [{"type": "TerrainCollider",
                                "heights": {"size": [self.size, self.size], "height": self.height_scale,
                                            "rows": self.grid}},
                               {"type": "Renderer", "mesh": "terrain"}]}

    def boundary(self):
        """Walls at the rim: the high ground can be climbed, the world's edge cannot."""
        size = self.size
        half = size / 2 - 2
        walls = []
        for name, pos, extent in (("North", [0, 15, half], [size, 30, 1]), ("South", [0, 15, -half], [size, 30, 1]),
                                  ("East", [half, 15, 0], [1, 30, size]), ("West", [-half, 15, 0], [1, 30, size])):
            walls.append({"name": "Edge" + name, "position": pos,
                          "components": [{"type": "BoxCollider", "size": extent}]})
        return {"name": "Boundary", "children": walls}

    def model(self, name, mesh, x, z, yaw=0.0, scale=1.0, tag=None, colliders=(), lift=0.0):
        o = {"name": name, "position": self.at(x, z, lift), "rotation": [0, round(yaw, 1), 0],
             "components": [{"type": "Renderer", "mesh": {"asset": "models/%s.glb" % mesh}}] + list(colliders)}
        if scale != 1.0:
            o["scale"] = [round(scale, 2)] * 3
        if tag:
            o["tag"] = tag
        return o

    def piece(self, name, kind, x, z, yaw=0.0, collider=None):
        """A ruin, building or prop of PIECES, with its usual tag and collider (or `collider`, a box)."""
        tag, size, centre = PIECES[kind]
        return self.model(name, kind, x, z, yaw, tag=tag, colliders=[box(*(collider or (size, centre)))])

    def group(self, prefix, kind, centre, offsets, collider=None):
        """Pieces named prefix1, prefix2... at (dx, dz) or (dx, dz, yaw) from `centre`."""
        cx, cz = centre
        return [self.piece("%s%d" % (prefix, i + 1), kind, cx + o[0], cz + o[1], *o[2:], collider=collider)
                for i, o in enumerate(offsets)]

    def pickups(self, boxes):
        """(template, x, z) boxes lying on the ground, named by their template: RifleAmmo1, FirstAid6..."""
        return [{"instance": kind, "name": "%s%d" % (kind, i + 1), "position": self.at(x, z, 0.15)}
                for i, (kind, x, z) in enumerate(boxes)]

    def launcher(self, point):
        """The rocket launcher, lying still where it was left: look at it and press "e"."""
        return {"instance": "RpgWorldModel", "name": "RpgPickup", "position": self.at(*point, 0.4),
                "set": {".:RigidBody.kinematic": True}}

    def supplies(self, health_packs, boxes, launcher=None):
        """The rocket launcher (where a level has one), the health packs and the boxes of ammunition."""
        out = [self.launcher(launcher)] if launcher else []
        return out + self.instances("HealthPack", "HealthPack", health_packs, 0.3) + self.pickups(boxes)

    def soldier(self, name, x, z, yaw, sight, spread, hit_points):
        return {"instance": "Soldier", "name": name, "position": self.at(x, z, 0.0), "rotation": [0, yaw, 0],
                "set": {".:Soldier.sightRange": sight, ".:Soldier.spread": spread, ".:Soldier.hitPoints": hit_points}}

    def instances(self, template, prefix, points, lift, first_bare=False):
        """One instance per point, named prefix1, prefix2...; (x, z, yaw) points are turned."""
        out = []
        for i, p in enumerate(points):
            name = prefix if first_bare and i == 0 else "%s%d" % (prefix, i + 1)
            o = {"instance": template, "name": name, "position": self.at(p[0], p[1], lift)}
            if len(p) > 2:
                o["rotation"] = [0, p[2], 0]
            out.append(o)
        return out


def box(size, centre):
    return {"type": "BoxCollider", "size": size, "center": centre}


# Ruins, buildings and props: model -> (tag, collider box size, box centre).
PIECES = {"ruin_wall": ("Concrete", [6.4, 2, 0.6], [0.25, 1, 0]), "ruin_pillar": ("Concrete", [1, 3.6, 1], [0, 1.8, 0]),
          "rock_big": ("Concrete", [3, 1.6, 2.4], [0, 0.6, 0]), "hut": ("Wood", [4.4, 3, 4.4], [0, 1.5, 0]),
          "crate": ("Wood", [1.04, 1, 1.04], [0, 0.5, 0]), "barrel": ("Metal", [0.7, 1, 0.7], [0, 0.5, 0])}

# The launcher's shot, a rocket that counts its hits on what a level is meant to have destroyed by rockets.
ROCKET_SHOT = "Main Camera/Weapon Camera/Weapons/RocketLauncher:WeaponScriptNEW.projectilePrefab"


def level_rockets():
    """The player's `set` that makes his launcher fire the levels' rocket."""
    return {ROCKET_SHOT: {"template": "LevelRocket"}}


def trunk(radius, height):
    return {"type": "CapsuleCollider", "radius": round(radius, 2), "height": height, "center": [0, height / 2, 0]}


# Plants: (model, share, scale range, trunk collider radius and height or None).
JUNGLE_PLANTS = [("tree_broadleaf", 190, (0.8, 1.3), (0.35, 6)), ("tree_kapok", 60, (0.7, 1.1), (0.6, 10)),
                 ("tree_pine", 90, (0.8, 1.2), (0.3, 7)), ("palm", 170, (0.8, 1.3), (0.25, 6)),
                 ("bush", 650, (0.7, 1.5), None), ("grass", 1100, (0.8, 1.6), None),
                 ("rock_small", 120, (0.7, 1.6), None), ("rock_big", 30, (0.6, 1.1), None)]


def vegetation(terrain, rng, plants, path_distance, keep_clear, wet=lambda x, z: False, extent=76):
    """Seeded plants, kept off the path (less so for grass), the kept-clear places and wet ground
    (where only grass and small rocks grow)."""
    out = []
    for kind, count, (lo, hi), stem in plants:
        placed = 0
        while placed < count:
            x, z = rng.uniform(-extent, extent), rng.uniform(-extent, extent)
            clear_path = 3.5 if kind == "grass" else 5.0
            if path_distance(x, z) < clear_path:
                continue
            if any(math.hypot(x - cx, z - cz) < r for (cx, cz), r in keep_clear):
                continue
            if wet(x, z) and kind not in ("grass", "rock_small"):
                continue
            scale = rng.uniform(lo, hi)
            colliders = []
            tag = None
            if stem:
                colliders = [trunk(*stem)]
                tag = "Wood"
            elif kind == "rock_big":
                tag, size, centre = PIECES[kind]
                colliders = [box(size, centre)]
            out.append(terrain.model("%s %d" % (kind, placed), kind, x, z, rng.uniform(0, 360), scale, tag,
                                     colliders, lift=0.0))
            placed += 1
    return out


# The objective markers GameUI has besides its own "Enemy" and "MachineGun": (name, text).
EXTRA_MARKERS = {"Vehicle": "Vehicles destroyed", "EnemyTank": "Tank destroyed", "Heli": "Helicopter destroyed"}


def game_ui(mission_text, objectives):
    """GameUI with this level's objective list; markers it lacks are added under its "Objectives"."""
    ui = {"instance": "GameUI", "set": {"MissionUI:TextLabel.text": mission_text}}
    if objectives is None:
        return ui
    ui["set"][".:GameController.objectiveList"] = [{"object": "GameUI/Objectives/" + n} for n in objectives]
    extra = [n for n in objectives if n in EXTRA_MARKERS]
    if extra:
        ui["extend"] = {"Objectives": {"children": [
            {"name": n, "active": False, "position": [0.86, round(0.84 - 0.04 * i, 2), 0],
             "components": [{"type": "TextLabel", "text": EXTRA_MARKERS[n], "fontSize": 24}]}
            for i, n in enumerate(extra)]}}
    return ui


def level_objects(terrain, start, yaw, mission_text, next_level, ambience="sounds/ambience_jungle.ogg",
                  objectives=None, player_set=None):
    """The sun, ground, edge, player and the level's HUD, loader and sound. `objectives` names the markers
    of the objective list, in order (GameUI's own list when None)."""
    return [
        {"name": "Sun", "rotation": [48, 30, 0],
         "components": [{"type": "Light", "kind": "sun", "color": [1, 0.95, 0.82, 1], "intensity": 1.0}]},
        terrain.object(),
        terrain.boundary(),
        {"instance": "Player", "name": "Player", "position": terrain.at(start[0], start[1], 1.05),
         "rotation": [0, yaw, 0], **({"set": player_set} if player_set else {})},
        game_ui(mission_text, objectives),
        {"instance": "LoadingObject", "set": {".:LoadingComponent.levelName": next_level}},
        {"instance": "WeaponHud"},
        {"instance": "Crosshair", "set": {".:CrosshairSimple.crosshair": {"asset": "textures/hud_crosshair.png"}}},
        {"name": "Ambience", "components": [{"type": "AudioSource", "clip": {"asset": ambience},
                                             "loop": True, "playAtStart": True, "spatial": False, "volume": 0.5}]},
    ]


def write_scene(scene, file_name, argv):
    root = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "assets")
    path = os.path.join(root, "scenes", file_name)
    with open(path, "w") as f:
        json.dump(scene, f, separators=(",", ":"))
        f.write("\n")
    return path


def write_level(scene, file_name, argv, terrain, start):
    path = write_scene(scene, file_name, argv)
    print("wrote %s; start at %s, height %.3f" % (path, start, terrain.height(*start)))


def seeded(seed):
    return random.Random(seed)


def markers_last(objects):
    """The objects with GameUI moved behind all the others. Its hidden objective markers carry the names of
    what they mark (the marker "EnemyTank" beside the tank "EnemyTank"), and a path or a scene reference
    finds the first object of a name in file order: listed first, the marker would be found for the tank."""
    ui = [o for o in objects if o.get("instance") == "GameUI"]
    return [o for o in objects if o.get("instance") != "GameUI"] + ui
