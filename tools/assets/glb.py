"""A small glTF 2.0 binary writer: meshes with flat-shaded vertex colours,
node hierarchies, skins and animation clips. Standard library only."""
import json
import math
import struct

FLOAT, UBYTE, UINT = 5126, 5121, 5125


def quat_axis(axis, degrees):
    x, y, z = axis
    n = math.sqrt(x * x + y * y + z * z) or 1.0
    h = math.radians(degrees) / 2
    s = math.sin(h)
    return [x / n * s, y / n * s, z / n * s, math.cos(h)]


class Mesh:
    """Triangles with one colour per face (flat low-poly look)."""

    def __init__(self):
        self.positions, self.normals, self.colors, self.uvs = [], [], [], []
        self.joints, self.weights, self.indices = [], [], []
        self.joint = 0

    def tri(self, a, b, c, color, uv=None):
        ux, uy, uz = (b[i] - a[i] for i in range(3))
        vx, vy, vz = (c[i] - a[i] for i in range(3))
        n = (uy * vz - uz * vy, uz * vx - ux * vz, ux * vy - uy * vx)
        length = math.sqrt(sum(v * v for v in n)) or 1.0
        n = tuple(v / length for v in n)
        base = len(self.positions)
        for i, p in enumerate((a, b, c)):
            self.positions.append(tuple(float(v) for v in p))
            self.normals.append(n)
            self.colors.append(tuple(color) + ((1.0,) if len(color) == 3 else ()))
            self.uvs.append(uv[i] if uv else (0.0, 0.0))
            self.joints.append((self.joint, 0, 0, 0))
            self.weights.append((1.0, 0.0, 0.0, 0.0))
        self.indices += [base, base + 1, base + 2]

    def quad(self, a, b, c, d, color, uv=None):
        self.tri(a, b, c, color, uv and (uv[0], uv[1], uv[2]))
        self.tri(a, c, d, color, uv and (uv[0], uv[2], uv[3]))


def _rot(p, r):
    """Rotate a point by Euler degrees (x, then y, then z)."""
    x, y, z = p
    ax, ay, az = (math.radians(v) for v in r)
    y, z = y * math.cos(ax) - z * math.sin(ax), y * math.sin(ax) + z * math.cos(ax)
    x, z = x * math.cos(ay) + z * math.sin(ay), -x * math.sin(ay) + z * math.cos(ay)
    x, y = x * math.cos(az) - y * math.sin(az), x * math.sin(az) + y * math.cos(az)
    return (x, y, z)


def _place(p, at, rot, scale=(1, 1, 1)):
    p = (p[0] * scale[0], p[1] * scale[1], p[2] * scale[2])
    p = _rot(p, rot)
    return (p[0] + at[0], p[1] + at[1], p[2] + at[2])


def box(m, size, at=(0, 0, 0), color=(1, 1, 1), rot=(0, 0, 0)):
    sx, sy, sz = (v / 2 for v in size)
    c = [_place((x, y, z), at, rot) for x in (-sx, sx) for y in (-sy, sy) for z in (-sz, sz)]
    # corners: index = xi*4 + yi*2 + zi
    faces = [(0, 1, 3, 2), (4, 6, 7, 5), (0, 4, 5, 1), (2, 3, 7, 6), (0, 2, 6, 4), (1, 5, 7, 3)]
    for f in faces:
        m.quad(*(c[i] for i in f), color)


def cylinder(m, radius, height, at=(0, 0, 0), color=(1, 1, 1), rot=(0, 0, 0), sides=6, top=None, cap=True):
    """Along y from the base at `at`; `top` radius for a tapered trunk or cone."""
    top = radius if top is None else top
    ring = [(math.cos(2 * math.pi * i / sides), math.sin(2 * math.pi * i / sides)) for i in range(sides)]
    for i in range(sides):
        (c0, s0), (c1, s1) = ring[i], ring[(i + 1) % sides]
        b0 = _place((c0 * radius, 0, s0 * radius), at, rot)
        b1 = _place((c1 * radius, 0, s1 * radius), at, rot)
        t0 = _place((c0 * top, height, s0 * top), at, rot)
        t1 = _place((c1 * top, height, s1 * top), at, rot)
        if top > 0:
            m.quad(b0, t0, t1, b1, color)
        else:
            m.tri(b0, t0, b1, color)
        if cap:
            m.tri(_place((0, 0, 0), at, rot), b0, b1, color)
            if top > 0:
                m.tri(_place((0, height, 0), at, rot), t1, t0, color)


def blob(m, radius, at=(0, 0, 0), color=(1, 1, 1), squash=(1, 1, 1), rng=None, rings=3, sides=6, rot=(0, 0, 0)):
    """A low-poly lumpy sphere (canopies, bushes, rocks, heads)."""
    pts = []
    for r in range(rings + 1):
        phi = math.pi * r / rings
        row = []
        for s in range(sides):
            th = 2 * math.pi * (s + 0.5 * (r % 2)) / sides
            k = radius * (1 + (rng.uniform(-0.18, 0.18) if rng and 0 < r < rings else 0))
            row.append(_place((math.sin(phi) * math.cos(th) * k, math.cos(phi) * k, math.sin(phi) * math.sin(th) * k),
                              at, rot, squash))
        pts.append(row)
    for r in range(rings):
        for s in range(sides):
            a, b = pts[r][s], pts[r][(s + 1) % sides]
            c, d = pts[r + 1][(s + 1) % sides], pts[r + 1][s]
            shade = tuple(min(1.0, v * (1.06 - 0.12 * r / rings)) for v in color[:3])
            if r == 0:
                m.tri(a, c, d, shade)
            elif r == rings - 1:
                m.tri(a, b, d, shade)
            else:
                m.quad(a, b, c, d, shade)


def card(m, width, height, at=(0, 0, 0), rot=(0, 0, 0), color=(1, 1, 1)):
    """A textured upright quad (leaves, grass): alpha-tested in the renderer."""
    w = width / 2
    p = [_place(v, at, rot) for v in ((-w, 0, 0), (w, 0, 0), (w, height, 0), (-w, height, 0))]
    m.quad(*p, color, uv=((0, 1), (1, 1), (1, 0), (0, 0)))


class Model:
    def __init__(self):
        self.nodes = []      # dicts: name, parent, t, r, s, mesh (Mesh), skin (bool)
        self.materials = []  # (name, alpha_mask, texture)
        self.clips = {}      # name -> list of (node, path, times, values)
        self.skin_joints = None

    def node(self, name, parent=None, t=(0, 0, 0), r=None, mesh=None, material=0, skin=False):
        self.nodes.append(dict(name=name, parent=parent, t=list(t), r=r, mesh=mesh, material=material, skin=skin))
        return len(self.nodes) - 1

    def index(self, name):
        for i, n in enumerate(self.nodes):
            if n["name"] == name:
                return i
        raise KeyError(name)

    def world(self, i):
        n = self.nodes[i]
        t = n["t"]
        if n["parent"] is None:
            return list(t)
        p = self.world(self.index(n["parent"]))
        return [p[0] + t[0], p[1] + t[1], p[2] + t[2]]

    def clip(self, name, tracks):
        """tracks: list of (node name, "rotation"/"translation"/"scale", [(t, value), ...])."""
        self.clips[name] = tracks

    def write(self, path):
        bin_ = bytearray()
        views, accessors = [], []

        def add(data, fmt, count, type_, ctype, minmax=None, target=None):
            while len(bin_) % 4:
                bin_.append(0)
            offset = len(bin_)
            packed = b"".join(struct.pack("<" + fmt, *row) if isinstance(row, (tuple, list)) else struct.pack("<" + fmt, row)
                              for row in data)
            bin_.extend(packed)
            view = {"buffer": 0, "byteOffset": offset, "byteLength": len(packed)}
            if target:
                view["target"] = target
            views.append(view)
            acc = {"bufferView": len(views) - 1, "componentType": ctype, "count": count, "type": type_}
            if minmax:
                acc["min"], acc["max"] = minmax
            accessors.append(acc)
            return len(accessors) - 1

        gltf = {"asset": {"version": "2.0", "generator": "thicket tools/assets"}, "scene": 0, "scenes": [{"nodes": []}],
                "nodes": [], "meshes": [], "materials": [], "buffers": []}
        for name, mask, texture in self.materials or [("flat", False, None)]:
            mat = {"name": name, "pbrMetallicRoughness": {"baseColorFactor": [1, 1, 1, 1], "metallicFactor": 0.0,
                                                          "roughnessFactor": 1.0}, "doubleSided": True}
            if mask:
                mat["alphaMode"], mat["alphaCutoff"] = "MASK", 0.5
            if texture:
                mat["extras"] = {"texture": texture}
            gltf["materials"].append(mat)
        skinned = self.skin_joints is not None
        for i, n in enumerate(self.nodes):
            node = {"name": n["name"]}
            if any(n["t"]):
                node["translation"] = [round(v, 5) for v in n["t"]]
            if n["r"]:
                node["rotation"] = n["r"]
            m = n["mesh"]
            if m is not None and m.indices:
                attrs = {}
                mins = [min(p[k] for p in m.positions) for k in range(3)]
                maxs = [max(p[k] for p in m.positions) for k in range(3)]
                attrs["POSITION"] = add(m.positions, "3f", len(m.positions), "VEC3", FLOAT, (mins, maxs), 34962)
                attrs["NORMAL"] = add(m.normals, "3f", len(m.normals), "VEC3", FLOAT, None, 34962)
                attrs["COLOR_0"] = add(m.colors, "4f", len(m.colors), "VEC4", FLOAT, None, 34962)
                if any(uv != (0.0, 0.0) for uv in m.uvs):
                    attrs["TEXCOORD_0"] = add(m.uvs, "2f", len(m.uvs), "VEC2", FLOAT, None, 34962)
                if n.get("skin"):
                    attrs["JOINTS_0"] = add(m.joints, "4B", len(m.joints), "VEC4", UBYTE, None, 34962)
                    attrs["WEIGHTS_0"] = add(m.weights, "4f", len(m.weights), "VEC4", FLOAT, None, 34962)
                ind = add(m.indices, "I", len(m.indices), "SCALAR", UINT, None, 34963)
                gltf["meshes"].append({"name": n["name"], "primitives": [
                    {"attributes": attrs, "indices": ind, "material": n["material"], "mode": 4}]})
                node["mesh"] = len(gltf["meshes"]) - 1
                if n.get("skin"):
                    node["skin"] = 0
            gltf["nodes"].append(node)
        for i, n in enumerate(self.nodes):
            if n["parent"] is None:
                gltf["scenes"][0]["nodes"].append(i)
            else:
                gltf["nodes"][self.index(n["parent"])].setdefault("children", []).append(i)
        if skinned:
            joints = [self.index(j) for j in self.skin_joints]
            ibm = []
            for j in joints:
                w = self.world(j)
                ibm.append((1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -w[0], -w[1], -w[2], 1))
            gltf["skins"] = [{"joints": joints, "inverseBindMatrices": add(ibm, "16f", len(ibm), "MAT4", FLOAT)}]
        if self.clips:
            gltf["animations"] = []
            for name, tracks in self.clips.items():
                anim = {"name": name, "channels": [], "samplers": []}
                for node, pathname, keys in tracks:
                    times = [k[0] for k in keys]
                    comps = 4 if pathname == "rotation" else 3
                    inp = add(times, "f", len(times), "SCALAR", FLOAT, ([min(times)], [max(times)]))
                    out = add([tuple(k[1]) for k in keys], "%df" % comps, len(keys), "VEC4" if comps == 4 else "VEC3", FLOAT)
                    anim["samplers"].append({"input": inp, "output": out, "interpolation": "LINEAR"})
                    anim["channels"].append({"sampler": len(anim["samplers"]) - 1,
                                             "target": {"node": self.index(node), "path": pathname}})
                gltf["animations"].append(anim)
        while len(bin_) % 4:
            bin_.append(0)
        gltf["buffers"] = [{"byteLength": len(bin_)}]
        gltf["bufferViews"], gltf["accessors"] = views, accessors
        if not gltf["meshes"]:
            del gltf["meshes"]
        text = json.dumps(gltf, separators=(",", ":")).encode()
        text += b" " * (-len(text) % 4)
        total = 12 + 8 + len(text) + 8 + len(bin_)
        with open(path, "wb") as f:
            f.write(struct.pack("<4sII", b"glTF", 2, total))
            f.write(struct.pack("<I4s", len(text), b"JSON") + text)
            f.write(struct.pack("<I4s", len(bin_), b"BIN\0") + bytes(bin_))
