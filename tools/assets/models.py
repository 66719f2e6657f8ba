"""Every model of the game, built from low-poly pieces with flat colours.
Models face +z with y up, in metres. Characters are skinned; machines move
their parts as nodes."""
import math
import random

from glb import Mesh, Model, box, blob, card, cylinder, quat_axis

# One palette for the whole game: saturated enough to read on a phone.
SKIN_ZOMBIE = (0.55, 0.66, 0.45)
SKIN_HUMAN = (0.80, 0.62, 0.48)
OLIVE = (0.33, 0.38, 0.20)
KHAKI = (0.62, 0.55, 0.36)
RAG = (0.42, 0.33, 0.45)
DENIM = (0.25, 0.30, 0.45)
FUR = (0.45, 0.28, 0.16)
BONE = (0.90, 0.86, 0.74)
RED = (0.70, 0.10, 0.08)
METAL = (0.30, 0.31, 0.34)
DARK = (0.14, 0.14, 0.15)
WOOD = (0.50, 0.34, 0.19)
WOOD_DARK = (0.35, 0.23, 0.13)
BARK = (0.38, 0.27, 0.17)
LEAF = (0.20, 0.50, 0.16)
LEAF_DARK = (0.12, 0.36, 0.12)
LEAF_LIGHT = (0.38, 0.62, 0.18)
STONE = (0.52, 0.52, 0.48)
MOSS_STONE = (0.42, 0.48, 0.36)
THATCH = (0.72, 0.60, 0.32)
ARMY = (0.30, 0.36, 0.22)
YELLOW = (0.92, 0.75, 0.12)
GREEN_CROSS = (0.20, 0.70, 0.25)
WHITE = (0.92, 0.92, 0.90)


def rot_x(deg):
    return quat_axis((1, 0, 0), deg)


def rot_y(deg):
    return quat_axis((0, 1, 0), deg)


def rot_z(deg):
    return quat_axis((0, 0, 1), deg)


def spin(node, axis, length, turns=1, steps=4):
    """A looping rotation about an axis: `turns` whole turns over the clip."""
    return (node, "rotation", [(length * i / steps, quat_axis(axis, 360.0 * turns * i / steps)) for i in range(steps + 1)])


def keys(node, path, pairs):
    return (node, path, [(t, v) for t, v in pairs])


def swing(node, axis, length, amplitude, phase=0.0, steps=8, offset=0.0):
    return (node, "rotation", [(length * i / steps, quat_axis(axis, offset + amplitude * math.sin(
        2 * math.pi * (i / steps + phase)))) for i in range(steps + 1)])


def part(model, name, parent, t, build, material=0, r=None):
    m = Mesh()
    build(m)
    return model.node(name, parent, t, r=r, mesh=m, material=material)


# ---------------------------------------------------------------- characters

SKELETON = [  # name, parent, offset from parent
    ("hips", None, (0, 1.0, 0)),
    ("spine", "hips", (0, 0.18, 0)),
    ("chest", "spine", (0, 0.25, 0)),
    ("head", "chest", (0, 0.32, 0)),
    ("upperArm.L", "chest", (0.26, 0.22, 0)),
    ("foreArm.L", "upperArm.L", (0, -0.30, 0)),
    ("upperArm.R", "chest", (-0.26, 0.22, 0)),
    ("foreArm.R", "upperArm.R", (0, -0.30, 0)),
    ("thigh.L", "hips", (0.12, -0.04, 0)),
    ("shin.L", "thigh.L", (0, -0.46, 0)),
    ("thigh.R", "hips", (-0.12, -0.04, 0)),
    ("shin.R", "thigh.R", (0, -0.46, 0)),
]


def character(kind):
    """A skinned biped: each piece rides one joint (rigid skinning)."""
    look = {
        "zombie": dict(skin=SKIN_ZOMBIE, shirt=RAG, legs=DENIM, scale=1.0, hunch=12, arms_fwd=-70),
        "soldier": dict(skin=SKIN_HUMAN, shirt=ARMY, legs=OLIVE, scale=1.0, hunch=0, arms_fwd=-40),
        "beast": dict(skin=FUR, shirt=FUR, legs=FUR, scale=1.35, hunch=30, arms_fwd=-20),
    }[kind]
    model = Model()
    names = [j[0] for j in SKELETON]
    for name, parent, off in SKELETON:
        model.node(name, parent, off)
    world = {n: model.world(model.index(n)) for n in names}
    body = Mesh()

    def piece(joint, size, off, color, shape="box"):
        body.joint = names.index(joint)
        w = world[joint]
        at = (w[0] + off[0], w[1] + off[1], w[2] + off[2])
        if shape == "box":
            box(body, size, at, color)
        else:
            blob(body, size[0], at, color, squash=(1, size[1] / size[0], size[2] / size[0]))

    c = look
    piece("hips", (0.38, 0.2, 0.24), (0, 0, 0), c["legs"])
    piece("spine", (0.36, 0.26, 0.22), (0, 0.12, 0), c["shirt"])
    piece("chest", (0.46, 0.32, 0.26), (0, 0.12, 0), c["shirt"])
    for side, sx in (("L", 1), ("R", -1)):
        piece("upperArm." + side, (0.12, 0.30, 0.12), (0, -0.14, 0), c["shirt"] if kind != "zombie" else c["skin"])
        piece("foreArm." + side, (0.10, 0.30, 0.10), (0, -0.15, 0), c["skin"])
        piece("thigh." + side, (0.16, 0.46, 0.16), (0, -0.23, 0), c["legs"])
        piece("shin." + side, (0.13, 0.44, 0.13), (0, -0.22, 0), c["legs"])
        piece("shin." + side, (0.14, 0.07, 0.24), (0, -0.44, 0.05), DARK)
    if kind == "beast":
        piece("head", (0.22, 0.2, 0.26), (0, 0.08, 0.06), FUR, "blob")
        piece("head", (0.2, 0.1, 0.22), (0, 0.0, 0.22), RED)   # jaw
        for sx in (1, -1):
            body.joint = names.index("head")
            w = world["head"]
            cylinder(body, 0.04, 0.26, (w[0] + 0.12 * sx, w[1] + 0.16, w[2]), BONE, rot=(0, 0, -30 * sx), sides=4, top=0)
        piece("chest", (0.5, 0.12, 0.3), (0, 0.3, -0.04), (0.35, 0.2, 0.1))  # mane
    else:
        piece("head", (0.24, 0.28, 0.24), (0, 0.12, 0), c["skin"])
        piece("head", (0.16, 0.04, 0.02), (0, 0.14, 0.125), DARK)  # eyes
        if kind == "soldier":
            piece("head", (0.3, 0.1, 0.3), (0, 0.28, 0), OLIVE)  # helmet
            piece("foreArm.R", (0.06, 0.08, 0.55), (0, -0.3, 0.15), DARK)  # rifle in hand
        else:
            piece("chest", (0.2, 0.14, 0.02), (0.05, 0.1, 0.135), RED)  # wound
    model.node("body", None, (0, 0, 0), mesh=body, skin=True)
    model.skin_joints = names
    if c["scale"] != 1.0:
        for n in model.nodes:
            n["t"] = [v * c["scale"] for v in n["t"]]
        body.positions = [tuple(v * c["scale"] for v in p) for p in body.positions]

    X = (1, 0, 0)
    hunch = c["hunch"]
    arms = c["arms_fwd"]

    def legs(length, amp, knee):
        return [swing("thigh.L", X, length, amp), swing("thigh.R", X, length, amp, 0.5),
                swing("shin.L", X, length, knee, 0.25, offset=knee), swing("shin.R", X, length, knee, 0.75, offset=knee)]

    def arm_pose(length, amp, forward):
        return [swing("upperArm.L", X, length, amp, 0.5, offset=forward), swing("upperArm.R", X, length, amp, 0.0, offset=forward)]

    model.clip("idle", [swing("chest", X, 2.0, 3, offset=hunch)] + arm_pose(2.0, 3, arms * 0.5))
    model.clip("walk", legs(1.0, 25, 15) + arm_pose(1.0, 15, arms) + [swing("spine", X, 1.0, 3, offset=hunch)])
    model.clip("run", legs(0.6, 45, 30) + arm_pose(0.6, 40, arms * 0.6) + [swing("spine", X, 0.6, 4, offset=hunch + 15)])
    model.clip("attack", [keys("upperArm.L", "rotation", [(0, rot_x(arms)), (0.35, rot_x(-160)), (0.55, rot_x(-20)), (0.8, rot_x(arms))]),
                          keys("upperArm.R", "rotation", [(0, rot_x(arms)), (0.35, rot_x(-160)), (0.55, rot_x(-20)), (0.8, rot_x(arms))]),
                          keys("spine", "rotation", [(0, rot_x(hunch)), (0.35, rot_x(hunch - 15)), (0.55, rot_x(hunch + 25)), (0.8, rot_x(hunch))])])
    model.clip("hit", [keys("spine", "rotation", [(0, rot_x(hunch)), (0.12, rot_x(hunch - 25)), (0.4, rot_x(hunch))]),
                       keys("head", "rotation", [(0, rot_x(0)), (0.12, rot_x(-20)), (0.4, rot_x(0))])])
    hips_y = model.nodes[0]["t"][1]
    model.clip("die", [keys("hips", "rotation", [(0, rot_x(0)), (0.5, rot_x(-40)), (1.2, rot_x(-88))]),
                       keys("hips", "translation", [(0, (0, hips_y, 0)), (0.6, (0, hips_y * 0.7, -0.2)), (1.2, (0, 0.2, -0.6))]),
                       keys("thigh.L", "rotation", [(0, rot_x(0)), (1.2, rot_x(-30))]),
                       keys("upperArm.L", "rotation", [(0, rot_x(arms)), (1.2, rot_x(-170))]),
                       keys("upperArm.R", "rotation", [(0, rot_x(arms)), (1.2, rot_x(-150))])])
    return model


# ---------------------------------------------------------------- first-person weapons

def weapon(kind):
    """Held weapons: the grip at the origin, the muzzle along +z."""
    model = Model()
    root = model.node("weapon")
    if kind == "rifle":
        part(model, "body", "weapon", (0, 0, 0), lambda m: (box(m, (0.07, 0.1, 0.42), (0, 0.02, 0.1), DARK),
                                                            box(m, (0.06, 0.08, 0.22), (0, 0.0, -0.2), WOOD),
                                                            cylinder(m, 0.015, 0.3, (0, 0.04, 0.3), METAL, rot=(90, 0, 0)),
                                                            cylinder(m, 0.03, 0.22, (0, -0.04, 0.25), OLIVE, rot=(90, 0, 0))))
        part(model, "magazine", "weapon", (0, -0.06, 0.12), lambda m: box(m, (0.04, 0.14, 0.06), (0, -0.05, 0), METAL, rot=(-15, 0, 0)))
        muzzle = 0.62
    elif kind == "shotgun":
        part(model, "body", "weapon", (0, 0, 0), lambda m: (box(m, (0.07, 0.09, 0.3), (0, 0.02, 0.05), DARK),
                                                            box(m, (0.06, 0.09, 0.26), (0, -0.01, -0.22), WOOD_DARK),
                                                            cylinder(m, 0.022, 0.45, (0, 0.04, 0.2), METAL, rot=(90, 0, 0))))
        part(model, "pump", "weapon", (0, 0.0, 0.32), lambda m: box(m, (0.06, 0.05, 0.12), (0, 0, 0), WOOD))
        muzzle = 0.65
    elif kind == "sniper":
        part(model, "body", "weapon", (0, 0, 0), lambda m: (box(m, (0.06, 0.09, 0.5), (0, 0.02, 0.1), OLIVE),
                                                            box(m, (0.06, 0.1, 0.26), (0, -0.01, -0.26), OLIVE),
                                                            cylinder(m, 0.014, 0.45, (0, 0.04, 0.35), DARK, rot=(90, 0, 0)),
                                                            cylinder(m, 0.028, 0.26, (0, 0.11, -0.02), DARK, rot=(90, 0, 0), sides=8)))
        part(model, "bolt", "weapon", (0.05, 0.05, -0.02), lambda m: box(m, (0.04, 0.02, 0.02), (0, 0, 0), METAL))
        muzzle = 0.8
    elif kind == "machete":
        part(model, "body", "weapon", (0, 0, 0), lambda m: (box(m, (0.035, 0.04, 0.14), (0, 0, -0.02), WOOD_DARK),
                                                            box(m, (0.01, 0.07, 0.5), (0, 0.01, 0.3), (0.75, 0.76, 0.78))))
        muzzle = 0.55
    elif kind == "grenade":
        part(model, "body", "weapon", (0, 0, 0), lambda m: (blob(m, 0.045, (0, 0, 0), ARMY, squash=(1, 1.25, 1)),
                                                            box(m, (0.02, 0.04, 0.02), (0, 0.06, 0), METAL)))
        part(model, "pin", "weapon", (0.02, 0.07, 0), lambda m: cylinder(m, 0.012, 0.005, (0, 0, 0), METAL, rot=(0, 0, 90), sides=6))
        muzzle = 0.05
    elif kind == "rocket_launcher":
        part(model, "body", "weapon", (0, 0, 0), lambda m: (cylinder(m, 0.06, 0.95, (0, 0.06, -0.45), OLIVE, rot=(90, 0, 0), sides=8),
                                                            box(m, (0.04, 0.12, 0.06), (0, -0.04, 0.0), DARK),
                                                            box(m, (0.03, 0.06, 0.08), (0.07, 0.12, 0.05), DARK)))
        part(model, "rocket", "weapon", (0, 0.06, 0.5), lambda m: cylinder(m, 0.045, 0.14, (0, 0, 0), (0.4, 0.42, 0.3), rot=(90, 0, 0), top=0))
        muzzle = 0.55
    else:  # grenade_launcher
        part(model, "body", "weapon", (0, 0, 0), lambda m: (box(m, (0.07, 0.1, 0.26), (0, 0.02, 0.05), DARK),
                                                            box(m, (0.06, 0.08, 0.2), (0, 0.0, -0.2), WOOD),
                                                            cylinder(m, 0.04, 0.3, (0, 0.04, 0.15), METAL, rot=(90, 0, 0), sides=8)))
        part(model, "drum", "weapon", (0, -0.03, 0.08), lambda m: cylinder(m, 0.07, 0.1, (0, 0, -0.05), OLIVE, rot=(90, 0, 0), sides=6))
        muzzle = 0.45
    model.node("muzzle", "weapon", (0, 0.04, muzzle))
    X = (1, 0, 0)
    model.clip("draw", [keys("weapon", "rotation", [(0, rot_x(60)), (0.4, rot_x(0))]),
                        keys("weapon", "translation", [(0, (0, -0.25, 0)), (0.4, (0, 0, 0))])])
    model.clip("idle", [swing("weapon", X, 2.0, 1.0)])
    if kind == "machete":
        model.clip("slash", [keys("weapon", "rotation", [(0, rot_x(0)), (0.15, quat_axis((1, 0.5, 0), -50)), (0.35, quat_axis((1, -0.6, 0), 60)), (0.6, rot_x(0))])])
    elif kind == "grenade":
        model.clip("throw", [keys("weapon", "translation", [(0, (0, 0, 0)), (0.3, (0, 0.25, -0.2)), (0.5, (0, 0.1, 0.5))]),
                             keys("pin", "translation", [(0, (0.02, 0.07, 0)), (0.15, (0.12, 0.05, 0))])])
    else:
        model.clip("fire", [keys("weapon", "translation", [(0, (0, 0, 0)), (0.05, (0, 0.01, -0.05)), (0.2, (0, 0, 0))]),
                            keys("weapon", "rotation", [(0, rot_x(0)), (0.05, rot_x(-6)), (0.2, rot_x(0))])])
        moving = {"rifle": "magazine", "shotgun": "pump", "sniper": "bolt", "rocket_launcher": "rocket",
                  "grenade_launcher": "drum"}[kind]
        start = model.nodes[model.index(moving)]["t"]
        model.clip("reload", [keys("weapon", "rotation", [(0, rot_x(0)), (0.3, quat_axis((0, 0, 1), 25)), (1.5, quat_axis((0, 0, 1), 25)), (1.8, rot_x(0))]),
                              keys(moving, "translation", [(0, start), (0.5, (start[0], start[1] - 0.3, start[2] - 0.1)),
                                                           (1.1, (start[0], start[1] - 0.3, start[2] - 0.1)), (1.5, start)])])
        if kind == "rifle":
            model.clip("fire_launcher", [keys("weapon", "translation", [(0, (0, 0, 0)), (0.06, (0, 0.03, -0.1)), (0.35, (0, 0, 0))])])
    return model


def arms():
    model = Model()
    model.node("arms")
    for side, x in (("L", -0.16), ("R", 0.12)):
        part(model, "arm." + side, "arms", (x, -0.1, -0.05), lambda m: (box(m, (0.09, 0.09, 0.42), (0, 0, 0.12), OLIVE),
                                                                        box(m, (0.08, 0.08, 0.12), (0, 0, 0.38), SKIN_HUMAN)))
    X = (1, 0, 0)
    model.clip("idle", [swing("arms", X, 2.0, 1.0)])
    model.clip("draw", [keys("arms", "translation", [(0, (0, -0.3, 0)), (0.4, (0, 0, 0))])])
    model.clip("fire", [keys("arms", "translation", [(0, (0, 0, 0)), (0.05, (0, 0, -0.05)), (0.2, (0, 0, 0))])])
    model.clip("reload", [keys("arm.L", "translation", [(0, (-0.16, -0.1, -0.05)), (0.5, (-0.1, -0.35, -0.1)), (1.1, (-0.1, -0.35, -0.1)), (1.5, (-0.16, -0.1, -0.05))])])
    model.clip("slash", [keys("arm.R", "rotation", [(0, rot_x(0)), (0.15, rot_y(-40)), (0.35, rot_y(50)), (0.6, rot_x(0))])])
    model.clip("throw", [keys("arm.R", "rotation", [(0, rot_x(0)), (0.3, rot_x(-70)), (0.5, rot_x(30)), (0.8, rot_x(0))])])
    return model


# ---------------------------------------------------------------- machines

def sentry_gun():
    model = Model()
    part(model, "base", None, (0, 0, 0), lambda m: (cylinder(m, 0.5, 0.1, (0, 0, 0), DARK, sides=6),
                                                    cylinder(m, 0.08, 0.6, (0, 0.1, 0), METAL, sides=6)))
    part(model, "turret", "base", (0, 0.75, 0), lambda m: (box(m, (0.4, 0.3, 0.5), (0, 0, 0), ARMY),
                                                           box(m, (0.3, 0.08, 0.2), (0, 0.19, -0.05), DARK)))
    part(model, "barrel", "turret", (0, 0, 0.25), lambda m: [cylinder(m, 0.025, 0.5, (dx, dy, 0), DARK, rot=(90, 0, 0), sides=4)
                                                             for dx, dy in ((0.04, 0), (-0.04, 0), (0, 0.04), (0, -0.04))])
    model.node("muzzle", "barrel", (0, 0, 0.5))
    model.clip("fire", [spin("barrel", (0, 0, 1), 0.3)])
    model.clip("scan", [swing("turret", (0, 1, 0), 4.0, 45)])
    return model


def machine_gun_post():
    model = Model()
    rng = random.Random(7)

    def sandbags(m):
        for ring in range(2):
            for i in range(7):
                a = math.radians(-80 + i * 27)
                blob(m, 0.22, (math.sin(a) * 0.9, 0.12 + ring * 0.2, math.cos(a) * 0.9), KHAKI, squash=(1.4, 0.55, 0.9), rng=rng,
                     rot=(0, math.degrees(a), 0))
    part(model, "sandbags", None, (0, 0, 0), sandbags)
    part(model, "tripod", None, (0, 0, 0.4), lambda m: [cylinder(m, 0.025, 0.75, (0, 0, 0), DARK, rot=(0, a, 20), sides=4) for a in (0, 120, 240)])
    part(model, "gun", "tripod", (0, 0.75, 0), lambda m: (box(m, (0.12, 0.14, 0.5), (0, 0, 0), DARK),
                                                          cylinder(m, 0.03, 0.6, (0, 0.02, 0.25), METAL, rot=(90, 0, 0), sides=6),
                                                          box(m, (0.1, 0.12, 0.12), (0.1, -0.05, 0), OLIVE)))
    model.node("muzzle", "gun", (0, 0.02, 0.85))
    model.clip("fire", [keys("gun", "translation", [(0, (0, 0.75, 0)), (0.04, (0, 0.75, -0.04)), (0.1, (0, 0.75, 0))])])
    return model


def tank():
    model = Model()
    part(model, "hull", None, (0, 0, 0), lambda m: (box(m, (2.6, 0.7, 4.6), (0, 0.75, 0), ARMY),
                                                    box(m, (0.5, 0.8, 4.8), (1.4, 0.45, 0), DARK),
                                                    box(m, (0.5, 0.8, 4.8), (-1.4, 0.45, 0), DARK),
                                                    box(m, (2.2, 0.3, 0.8), (0, 1.05, 2.0), (0.26, 0.31, 0.19), rot=(-20, 0, 0))))
    part(model, "turret", "hull", (0, 1.1, -0.2), lambda m: (box(m, (1.8, 0.6, 2.0), (0, 0.3, 0), ARMY),
                                                             cylinder(m, 0.25, 0.15, (0.4, 0.6, -0.4), DARK, sides=6)))
    part(model, "cannon", "turret", (0, 0.35, 1.0), lambda m: (cylinder(m, 0.1, 2.4, (0, 0, 0), (0.25, 0.29, 0.18), rot=(90, 0, 0), sides=6),
                                                              box(m, (0.4, 0.4, 0.4), (0, 0, 0.1), ARMY)))
    model.node("muzzle", "cannon", (0, 0, 2.4))
    model.clip("fire", [keys("cannon", "translation", [(0, (0, 0.35, 1.0)), (0.05, (0, 0.35, 0.6)), (0.6, (0, 0.35, 1.0))])])
    model.clip("turn", [swing("turret", (0, 1, 0), 6.0, 60)])
    return model


def helicopter(enemy):
    model = Model()
    body_colour = DARK if enemy else (0.25, 0.42, 0.30)
    part(model, "body", None, (0, 0, 0), lambda m: (blob(m, 1.1, (0, 1.3, 0.4), body_colour, squash=(1.0, 0.9, 1.8), sides=8),
                                                    box(m, (0.35, 0.35, 3.4), (0, 1.5, -2.4), body_colour),
                                                    box(m, (0.08, 0.9, 0.6), (0, 1.9, -4.0), body_colour),
                                                    box(m, (1.2, 0.5, 0.9), (0, 1.55, 1.6), (0.45, 0.65, 0.75)),
                                                    box(m, (0.1, 0.1, 2.6), (0.8, 0.1, 0.3), METAL),
                                                    box(m, (0.1, 0.1, 2.6), (-0.8, 0.1, 0.3), METAL),
                                                    *( [box(m, (0.5, 0.3, 1.0), (s * 1.3, 1.1, 0.5), DARK) for s in (1, -1)] if enemy else [])))
    part(model, "rotor_main", "body", (0, 2.45, 0.3), lambda m: (box(m, (0.2, 0.05, 8.0), (0, 0, 0), DARK),
                                                                box(m, (8.0, 0.05, 0.2), (0, 0, 0), DARK),
                                                                cylinder(m, 0.2, 0.25, (0, -0.2, 0), METAL, sides=6)))
    part(model, "rotor_tail", "body", (0.12, 1.9, -4.0), lambda m: (box(m, (0.04, 1.3, 0.12), (0, 0, 0), DARK),
                                                                   box(m, (0.04, 0.12, 1.3), (0, 0, 0), DARK)))
    model.clip("rotors", [spin("rotor_main", (0, 1, 0), 0.4, 1), spin("rotor_tail", (1, 0, 0), 0.2, 1)])
    if enemy:
        model.node("gun", "body", (0, 0.7, 1.8))
    return model


def car():
    model = Model()
    part(model, "body", None, (0, 0, 0), lambda m: (box(m, (1.8, 0.5, 4.0), (0, 0.75, 0), (0.45, 0.42, 0.25)),
                                                    box(m, (1.6, 0.5, 1.6), (0, 1.25, -0.3), (0.45, 0.42, 0.25)),
                                                    box(m, (1.5, 0.4, 0.05), (0, 1.25, 0.5), (0.5, 0.7, 0.8)),
                                                    box(m, (1.9, 0.15, 0.3), (0, 0.65, 2.0), DARK),
                                                    box(m, (1.9, 0.15, 0.3), (0, 0.65, -2.0), DARK),
                                                    cylinder(m, 0.35, 0.2, (0, 0.95, -2.1), DARK, rot=(90, 0, 0), sides=8)))
    for name, x, z in (("wheel_FL", 0.9, 1.3), ("wheel_FR", -0.9, 1.3), ("wheel_RL", 0.9, -1.3), ("wheel_RR", -0.9, -1.3)):
        part(model, name, "body", (x, 0.4, z), lambda m, x=x: (cylinder(m, 0.4, 0.3, (-0.15 if x > 0 else 0.15, 0, 0), DARK,
                                                                        rot=(0, 0, -90 if x > 0 else 90), sides=8),
                                                               box(m, (0.32, 0.12, 0.5), (0, 0, 0), METAL)))
    model.clip("drive", [spin(w, (1, 0, 0), 0.5) for w in ("wheel_FL", "wheel_FR", "wheel_RL", "wheel_RR")])
    return model


# ---------------------------------------------------------------- jungle dressing

LEAVES = (1, True, "textures/leaves.png")
PALM = (2, True, "textures/palm_leaf.png")
GRASS = (3, True, "textures/grass_blades.png")


def foliage_model(materials):
    model = Model()
    model.materials = [("flat", False, None)] + [("leaves", True, "textures/leaves.png"),
                                                  ("palm", True, "textures/palm_leaf.png"),
                                                  ("grass", True, "textures/grass_blades.png")][:max(m[0] for m in materials)]
    return model


# Far models: the same plant from the same seed (its crowns, fronds and
# cards where the near one has them) in far fewer triangles, drawn by the
# renderer beyond a distance the graphics quality sets.
FAR_RINGS, FAR_SIDES = 2, 5


def crown(m, radius, at, color, squash=(1, 1, 1), rng=None, far=False, rings=3, sides=6):
    """A blob of foliage; far, a coarser one that takes the same random draws, so what follows sits where it does near."""
    if not far:
        return blob(m, radius, at, color, squash=squash, rng=rng, rings=rings, sides=sides)
    blob(m, radius, at, color, squash=squash, rng=rng, rings=FAR_RINGS, sides=FAR_SIDES)
    if rng:
        for _ in range((rings - 1) * sides - (FAR_RINGS - 1) * FAR_SIDES):
            rng.uniform(-0.18, 0.18)


def tree(kind, seed, far=False):
    rng = random.Random(seed)
    model = foliage_model([LEAVES])
    if kind == "broadleaf":
        part(model, "trunk", None, (0, 0, 0), lambda m: (cylinder(m, 0.35, 4.5, (0, 0, 0), BARK, top=0.22, sides=4 if far else 6),
                                                         None if far else cylinder(m, 0.12, 2.0, (0, 3.0, 0), BARK, rot=(0, 0, 40), top=0.06, sides=5)))
        part(model, "canopy", None, (0, 0, 0), lambda m: [crown(m, rng.uniform(1.6, 2.2), (rng.uniform(-1.2, 1.2), rng.uniform(4.6, 5.8), rng.uniform(-1.2, 1.2)),
                                                                rng.choice((LEAF, LEAF_DARK)), squash=(1, 0.7, 1), rng=rng, far=far) for _ in range(4)])
    elif kind == "pine":
        part(model, "trunk", None, (0, 0, 0), lambda m: cylinder(m, 0.25, 6.0, (0, 0, 0), BARK, top=0.1, sides=4 if far else 5))
        part(model, "canopy", None, (0, 0, 0), lambda m: [cylinder(m, 2.2 - i * 0.5, 2.2, (0, 1.6 + i * 1.4, 0), LEAF_DARK, top=0, sides=5 if far else 7) for i in range(4)])
    else:  # kapok: a giant with buttress roots and a flat crown
        part(model, "trunk", None, (0, 0, 0), lambda m: (cylinder(m, 0.7, 9.0, (0, 0, 0), (0.55, 0.5, 0.42), top=0.45, sides=5 if far else 7),
                                                         *([] if far else [box(m, (0.15, 1.6, 1.4), (math.sin(a) * 0.8, 0.7, math.cos(a) * 0.8), (0.55, 0.5, 0.42), rot=(0, math.degrees(a), 0)) for a in (0, 2.1, 4.2)])))
        part(model, "canopy", None, (0, 0, 0), lambda m: [crown(m, 2.4, (math.sin(a) * 2.2, 9.5 + rng.uniform(0, 0.8), math.cos(a) * 2.2), LEAF, squash=(1.2, 0.45, 1.2), rng=rng, far=far)
                                                          for a in (0, 1.3, 2.6, 3.9, 5.2)] + [crown(m, 2.6, (0, 10.2, 0), LEAF_LIGHT, squash=(1.1, 0.5, 1.1), rng=rng, far=far)])
    # Hanging leaf cards soften the outline: alpha-tested. Far, the outline is a few pixels: none.
    if not far:
        part(model, "leaves", None, (0, 0, 0), lambda m: [card(m, 1.6, 1.4, (rng.uniform(-2, 2), rng.uniform(3.5, 5.0) * (1.8 if kind == "kapok" else 1), rng.uniform(-2, 2)),
                                                               rot=(0, rng.uniform(0, 180), 0)) for _ in range(6)], material=1)
    return model


def palm(seed, far=False):
    rng = random.Random(seed)
    model = foliage_model([PALM])
    lean = rng.uniform(8, 16)

    def trunk(m):
        if far:  # one tapered stem along the same lean
            cylinder(m, 0.2, 6.05, (0, 0, 0), BARK, rot=(0, 0, -lean), top=0.11, sides=4)
            return
        x = 0.0
        for i in range(6):
            cylinder(m, 0.2 - i * 0.015, 1.05, (x, i * 1.0, 0), BARK if i % 2 else (0.46, 0.36, 0.22), rot=(0, 0, -lean), top=0.19 - i * 0.015, sides=5)
            x += math.sin(math.radians(lean)) * 1.0
    part(model, "trunk", None, (0, 0, 0), trunk)
    top_x = 6 * math.sin(math.radians(lean))
    part(model, "fronds", None, (top_x, 6.0, 0), lambda m: [card(m, 1.2, 3.2, (0, 0, 0), rot=(60 + rng.uniform(-10, 10), a, 0)) for a in range(0, 360, 45)], material=1)
    if not far:
        part(model, "nuts", None, (top_x, 5.85, 0), lambda m: [blob(m, 0.15, (math.sin(a) * 0.2, 0, math.cos(a) * 0.2), (0.35, 0.45, 0.15), rings=2, sides=4) for a in (0, 2, 4)])
    return model


def bush(seed, far=False):
    rng = random.Random(seed)
    model = foliage_model([LEAVES])
    part(model, "body", None, (0, 0, 0), lambda m: [crown(m, rng.uniform(0.5, 0.8), (rng.uniform(-0.5, 0.5), 0.5, rng.uniform(-0.5, 0.5)), rng.choice((LEAF, LEAF_LIGHT)), squash=(1, 0.75, 1), rng=rng, far=far) for _ in range(3)])
    part(model, "leaves", None, (0, 0, 0), lambda m: [card(m, 1.2, 1.1, (0, 0, 0), rot=(0, a, 0)) for a in ((0, 90) if far else (0, 60, 120))], material=1)
    return model


def grass():
    model = foliage_model([GRASS])
    part(model, "blades", None, (0, 0, 0), lambda m: [card(m, 0.9, 0.6, (0, 0, 0), rot=(0, a, 0)) for a in (0, 60, 120)], material=3)
    return model


def rock(seed, size):
    rng = random.Random(seed)
    model = Model()
    part(model, "rock", None, (0, 0, 0), lambda m: (blob(m, size, (0, size * 0.4, 0), STONE, squash=(1.2, 0.7, 1), rng=rng, rings=3, sides=6),
                                                    blob(m, size * 0.5, (size * 0.7, size * 0.2, 0.2), MOSS_STONE, rng=rng, rings=2, sides=5)))
    return model


def ruin(kind):
    model = Model()
    rng = random.Random(11)
    if kind == "wall":
        def wall(m):
            for row in range(4):
                for i in range(6 - row if row > 1 else 6):
                    box(m, (0.95, 0.48, 0.6), (-2.5 + i + 0.5 * (row % 2), 0.25 + row * 0.5, 0), rng.choice((STONE, MOSS_STONE, (0.58, 0.56, 0.5))))
        part(model, "wall", None, (0, 0, 0), wall)
    else:
        part(model, "pillar", None, (0, 0, 0), lambda m: (box(m, (1.0, 0.3, 1.0), (0, 0.15, 0), MOSS_STONE),
                                                          cylinder(m, 0.35, 3.0, (0, 0.3, 0), STONE, sides=8),
                                                          box(m, (0.9, 0.3, 0.9), (0, 3.4, 0), MOSS_STONE, rot=(0, 0, 8))))
    return model


def hut():
    model = Model()
    part(model, "hut", None, (0, 0, 0), lambda m: (*[cylinder(m, 0.1, 1.2, (x, 0, z), WOOD_DARK, sides=4) for x in (-1.8, 1.8) for z in (-1.8, 1.8)],
                                                   box(m, (4.0, 0.15, 4.0), (0, 1.25, 0), WOOD),
                                                   box(m, (3.6, 2.0, 3.6), (0, 2.3, 0), (0.6, 0.5, 0.32)),
                                                   box(m, (0.9, 1.5, 0.05), (0, 2.05, 1.81), WOOD_DARK),
                                                   cylinder(m, 3.2, 2.0, (0, 3.3, 0), THATCH, top=0, sides=4, rot=(0, 45, 0))))
    return model


def simple(name):
    model = Model()
    if name == "crate":
        part(model, "crate", None, (0, 0, 0), lambda m: (box(m, (1, 1, 1), (0, 0.5, 0), WOOD),
                                                         *[box(m, (1.04, 0.12, 1.04), (0, y, 0), WOOD_DARK) for y in (0.1, 0.9)]))
    elif name == "barrel":
        part(model, "barrel", None, (0, 0, 0), lambda m: (cylinder(m, 0.35, 1.0, (0, 0, 0), (0.25, 0.4, 0.25), sides=8),
                                                          *[cylinder(m, 0.36, 0.06, (0, y, 0), DARK, sides=8) for y in (0.2, 0.75)]))
    elif name == "fence":
        part(model, "fence", None, (0, 0, 0), lambda m: (*[cylinder(m, 0.07, 1.2, (x, 0, 0), WOOD_DARK, sides=4) for x in (-1.4, 0, 1.4)],
                                                         box(m, (3.0, 0.12, 0.06), (0, 0.5, 0), WOOD), box(m, (3.0, 0.12, 0.06), (0, 0.95, 0), WOOD)))
    elif name == "bridge":
        def bridge(m):
            for i in range(12):
                box(m, (2.4, 0.1, 0.45), (0, 0.0, -2.75 + i * 0.5), WOOD if i % 3 else WOOD_DARK)
            for x in (-1.2, 1.2):
                for z in (-3, 0, 3):
                    cylinder(m, 0.06, 1.0, (x, 0, z), WOOD_DARK, sides=4)
                box(m, (0.05, 0.05, 6.2), (x, 0.95, 0), (0.6, 0.5, 0.3))
        part(model, "bridge", None, (0, 0, 0), bridge)
    elif name == "door":
        part(model, "frame", None, (0, 0, 0), lambda m: (box(m, (0.2, 2.4, 0.3), (-0.7, 1.2, 0), STONE), box(m, (0.2, 2.4, 0.3), (0.7, 1.2, 0), STONE),
                                                         box(m, (1.6, 0.2, 0.3), (0, 2.5, 0), STONE)))
        part(model, "leaf", "frame", (-0.6, 0, 0), lambda m: (box(m, (1.2, 2.3, 0.08), (0.6, 1.15, 0), WOOD),
                                                               box(m, (0.08, 0.08, 0.12), (1.05, 1.1, 0.06), METAL)))
        model.clip("open", [keys("leaf", "rotation", [(0, rot_y(0)), (1.0, rot_y(-100))])])
        model.clip("close", [keys("leaf", "rotation", [(0, rot_y(-100)), (1.0, rot_y(0))])])
    elif name == "lift":
        part(model, "platform", None, (0, 0, 0), lambda m: (box(m, (2.5, 0.2, 2.5), (0, 0.1, 0), METAL),
                                                            *[box(m, (2.5, 0.08, 0.08), (0, 0.25, z), YELLOW) for z in (-1.2, 1.2)]))
    elif name == "switch":
        part(model, "plate", None, (0, 0, 0), lambda m: box(m, (0.3, 0.45, 0.06), (0, 1.2, 0), METAL))
        part(model, "lever", "plate", (0, 1.2, 0.05), lambda m: (box(m, (0.05, 0.2, 0.05), (0, 0.1, 0.03), DARK), box(m, (0.09, 0.06, 0.09), (0, 0.21, 0.03), RED)))
        model.clip("on", [keys("lever", "rotation", [(0, rot_x(-30)), (0.3, rot_x(30))])])
        model.clip("off", [keys("lever", "rotation", [(0, rot_x(30)), (0.3, rot_x(-30))])])
    elif name == "landmine":
        part(model, "mine", None, (0, 0, 0), lambda m: (cylinder(m, 0.18, 0.07, (0, 0, 0), ARMY, sides=8), cylinder(m, 0.05, 0.03, (0, 0.07, 0), RED, sides=6)))
    elif name == "rocket":
        part(model, "rocket", None, (0, 0, 0), lambda m: (cylinder(m, 0.05, 0.5, (0, 0, -0.25), (0.4, 0.42, 0.3), rot=(90, 0, 0), sides=6),
                                                          cylinder(m, 0.05, 0.15, (0, 0, 0.25), RED, rot=(90, 0, 0), top=0, sides=6),
                                                          *[box(m, (0.01, 0.12, 0.1), (0, 0, -0.22), DARK, rot=(0, 0, a)) for a in (0, 90)]))
    elif name == "grenade_shell":
        part(model, "shell", None, (0, 0, 0), lambda m: (cylinder(m, 0.04, 0.08, (0, 0, -0.04), YELLOW, rot=(90, 0, 0), sides=6),
                                                         blob(m, 0.04, (0, 0, 0.05), ARMY, rings=2, sides=6)))
    return model


def pickup(kind):
    model = Model()
    colour = {"ammo_rifle": YELLOW, "ammo_shotgun": RED, "ammo_sniper": (0.3, 0.5, 0.9), "ammo_rocket": OLIVE,
              "ammo_grenade": (0.9, 0.5, 0.1), "ammo_launcher": (0.6, 0.3, 0.8)}.get(kind, WHITE)
    if kind == "health":
        part(model, "box", None, (0, 0, 0), lambda m: (box(m, (0.5, 0.35, 0.35), (0, 0.18, 0), WHITE),
                                                       box(m, (0.3, 0.08, 0.37), (0, 0.18, 0), GREEN_CROSS), box(m, (0.08, 0.3, 0.37), (0, 0.18, 0), GREEN_CROSS)))
    else:
        part(model, "box", None, (0, 0, 0), lambda m: (box(m, (0.5, 0.3, 0.3), (0, 0.15, 0), ARMY), box(m, (0.52, 0.08, 0.32), (0, 0.22, 0), colour)))
    model.clip("spin", [spin("box", (0, 1, 0), 2.0)])
    return model


WEAPONS = ["rifle", "shotgun", "sniper", "machete", "grenade", "rocket_launcher", "grenade_launcher"]


def piece(whole, name):
    """One node of a model, alone at the origin: for objects whose parts the game turns itself
    (a tank's turret and cannon, a car's wheels), each on its own object."""
    model = Model()
    model.materials = whole.materials
    n = whole.nodes[whole.index(name)]
    model.node(name, None, (0, 0, 0), mesh=n["mesh"], material=n["material"])
    return model


PIECES = {"tank": ("hull", "turret", "cannon"), "car": ("body", "wheel_FL", "wheel_FR"), "sentry_gun": ("base", "turret", "barrel")}


def all_models():
    """name -> Model: the files of assets/models/."""
    out = {"arms": arms()}
    for w in WEAPONS:
        out[w] = weapon(w)
    for c in ("zombie", "beast", "soldier"):
        out[c] = character(c)
    out["sentry_gun"] = sentry_gun()
    out["machine_gun_post"] = machine_gun_post()
    out["tank"] = tank()
    out["enemy_helicopter"] = helicopter(True)
    out["helicopter"] = helicopter(False)
    out["car"] = car()
    out["tree_broadleaf"] = tree("broadleaf", 1)
    out["tree_pine"] = tree("pine", 2)
    out["tree_kapok"] = tree("kapok", 3)
    out["palm"] = palm(4)
    out["bush"] = bush(5)
    for name, far in (("tree_broadleaf", tree("broadleaf", 1, True)), ("tree_pine", tree("pine", 2, True)),
                      ("tree_kapok", tree("kapok", 3, True)), ("palm", palm(4, True)), ("bush", bush(5, True))):
        out[name + "_far"] = far
    out["grass"] = grass()
    out["rock_small"] = rock(6, 0.5)
    out["rock_big"] = rock(7, 1.6)
    out["ruin_wall"] = ruin("wall")
    out["ruin_pillar"] = ruin("pillar")
    out["hut"] = hut()
    for n in ("crate", "barrel", "fence", "bridge", "door", "lift", "switch", "landmine", "rocket", "grenade_shell"):
        out[n] = simple(n)
    for k in ("health", "ammo_rifle", "ammo_shotgun", "ammo_sniper", "ammo_rocket", "ammo_grenade", "ammo_launcher"):
        out["pickup_" + k] = pickup(k)
    for w in WEAPONS:
        pm = weapon(w)
        pm.clips = {}
        pm.clip("spin", [spin("weapon", (0, 1, 0), 2.0)])
        out["pickup_" + w] = pm
    for whole, names in PIECES.items():
        for n in names:
            out[whole + "_" + n.lower()] = piece(out[whole], n)
    return out
