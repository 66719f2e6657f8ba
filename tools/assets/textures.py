"""Textures as PNG files (zlib from the standard library), seeded noise."""
import math
import random
import struct
import zlib


def write_png(path, width, height, pixels):
    """pixels: rows of (r, g, b, a) tuples, 0..255."""
    raw = b"".join(b"\0" + bytes(v for px in row for v in px) for row in pixels)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def clamp(v):
    return max(0, min(255, int(v)))


def value_noise(size, cells, rng):
    grid = [[rng.random() for _ in range(cells)] for _ in range(cells)]

    def at(x, y):
        fx, fy = x * cells / size, y * cells / size
        x0, y0 = int(fx) % cells, int(fy) % cells
        x1, y1 = (x0 + 1) % cells, (y0 + 1) % cells
        tx, ty = fx - int(fx), fy - int(fy)
        tx, ty = tx * tx * (3 - 2 * tx), ty * ty * (3 - 2 * ty)
        a = grid[y0][x0] + (grid[y0][x1] - grid[y0][x0]) * tx
        b = grid[y1][x0] + (grid[y1][x1] - grid[y1][x0]) * tx
        return a + (b - a) * ty
    return at


def noisy(size, base, spread, seed, cells=(4, 16)):
    rng = random.Random(seed)
    layers = [value_noise(size, c, rng) for c in cells]
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            n = sum(l(x, y) for l in layers) / len(layers) - 0.5
            row.append(tuple(clamp(b * 255 * (1 + n * spread)) for b in base) + (255,))
        rows.append(row)
    return rows


def leaf_sheet(size, colour, seed, kind):
    """Alpha-cut foliage: leaf shapes on transparency."""
    rng = random.Random(seed)
    px = [[(0, 0, 0, 0)] * size for _ in range(size)]
    shapes = []
    if kind == "palm":
        for i in range(18):
            t = i / 18
            shapes.append((size * 0.5 + (0.5 - t) * 0, size * (0.05 + 0.9 * t), size * 0.28 * math.sin(math.pi * t) + 2, 2.5, (1 if i % 2 else -1)))
    for y in range(size):
        for x in range(size):
            a = 0
            if kind == "leaves":
                for cx, cy in ((0.3, 0.3), (0.7, 0.35), (0.5, 0.7), (0.2, 0.75), (0.8, 0.78), (0.5, 0.2)):
                    dx, dy = (x / size - cx) / 0.2, (y / size - cy) / 0.12
                    if dx * dx + dy * dy < 1:
                        a = 1
            elif kind == "palm":
                if abs(x - size / 2) < 2:
                    a = 1
                for cx, cy, length, width, side in shapes:
                    dx = (x - cx) * side
                    if 0 < dx < length and abs((y - cy) - dx * 0.35) < width:
                        a = 1
            else:  # grass blades
                for i in range(9):
                    bx = size * (0.08 + 0.1 * i)
                    top = size * (0.1 + 0.35 * ((i * 37) % 5) / 5)
                    if y > top and abs(x - bx - (size - y) * 0.08 * ((i % 3) - 1)) < 2.2 * (y - top) / (size - top) + 0.6:
                        a = 1
            if a:
                shade = 0.75 + 0.35 * rng.random() * (y / size)
                px[y][x] = tuple(clamp(c * 255 * shade) for c in colour) + (255,)
    return px


def radial(size, colour, falloff, seed, streaks=0):
    rng = random.Random(seed)
    px = []
    for y in range(size):
        row = []
        for x in range(size):
            dx, dy = (x + 0.5) / size * 2 - 1, (y + 0.5) / size * 2 - 1
            d = math.sqrt(dx * dx + dy * dy)
            a = max(0.0, 1 - d) ** falloff
            if streaks:
                ang = math.atan2(dy, dx)
                a *= 0.6 + 0.4 * abs(math.sin(ang * streaks))
            a *= 0.85 + 0.15 * rng.random()
            row.append(tuple(clamp(c * 255) for c in colour[:3]) + (clamp(a * 255 * colour[3]),))
        px.append(row)
    return px


def hud(size_w, size_h, draw):
    return [[draw(x, y) for x in range(size_w)] for y in range(size_h)]


def all_textures():
    """name -> (width, height, pixels)."""
    out = {}
    out["terrain_grass"] = (64, 64, noisy(64, (0.30, 0.52, 0.18), 0.5, 1))
    out["terrain_mud"] = (64, 64, noisy(64, (0.42, 0.32, 0.20), 0.5, 2))
    out["terrain_rock"] = (64, 64, noisy(64, (0.50, 0.49, 0.46), 0.7, 3, cells=(8, 32)))
    out["bark"] = (32, 64, [[(clamp(90 + 40 * math.sin(x * 1.3 + (y // 9) * 2)), clamp(64 + 25 * math.sin(x * 1.3)), 40, 255) for x in range(32)] for y in range(64)])
    out["leaves"] = (64, 64, leaf_sheet(64, (0.24, 0.55, 0.18), 4, "leaves"))
    out["palm_leaf"] = (64, 64, leaf_sheet(64, (0.30, 0.58, 0.16), 5, "palm"))
    out["grass_blades"] = (64, 64, leaf_sheet(64, (0.36, 0.62, 0.20), 6, "grass"))
    out["decal_bullet"] = (32, 32, radial(32, (0.08, 0.07, 0.06, 1.0), 1.5, 7, streaks=5))
    out["decal_blood"] = (32, 32, radial(32, (0.5, 0.02, 0.02, 1.0), 0.7, 8, streaks=3))
    out["decal_scorch"] = (64, 64, radial(64, (0.05, 0.04, 0.03, 0.9), 1.0, 9, streaks=7))
    out["smoke"] = (64, 64, radial(64, (0.75, 0.75, 0.72, 0.8), 1.6, 10))
    out["fire"] = (64, 64, radial(64, (1.0, 0.55, 0.12, 1.0), 1.2, 11, streaks=4))
    out["muzzle_flash"] = (32, 32, radial(32, (1.0, 0.85, 0.4, 1.0), 1.0, 12, streaks=3))
    out["dust"] = (32, 32, radial(32, (0.6, 0.52, 0.38, 0.6), 1.8, 13))

    def crosshair(x, y):
        c = abs(x - 15.5) < 1 and 4 < abs(y - 15.5) < 12 or abs(y - 15.5) < 1 and 4 < abs(x - 15.5) < 12
        return (255, 255, 255, 230) if c else (0, 0, 0, 0)
    out["hud_crosshair"] = (32, 32, hud(32, 32, crosshair))
    out["hud_health_bar"] = (128, 16, hud(128, 16, lambda x, y: (20, 20, 20, 200) if y in (0, 15) or x in (0, 127) else (200, 40, 30, 255)))
    out["hud_damage"] = (64, 64, hud(64, 64, lambda x, y: (180, 0, 0, clamp(255 * max(0, (max(abs(x - 31.5), abs(y - 31.5)) - 18) / 14)))))
    out["hud_arrow"] = (32, 32, hud(32, 32, lambda x, y: (255, 220, 60, 255) if y > 4 and abs(x - 15.5) < (y - 4) * 0.55 and y < 28 else (0, 0, 0, 0)))
    # A square frame: the minimap's view is square, and a ring would leave its corners showing.
    out["hud_minimap_border"] = (64, 64, hud(64, 64, lambda x, y: (40, 50, 30, 255) if min(x, y, 63 - x, 63 - y) < 2 else (0, 0, 0, 0)))
    out["hud_scope"] = (128, 128, hud(128, 128, lambda x, y: (0, 0, 0, 255) if math.hypot(x - 63.5, y - 63.5) > 60 or abs(x - 63.5) < 0.6 or abs(y - 63.5) < 0.6 else (0, 0, 0, 0)))
    bg = noisy(128, (0.12, 0.25, 0.10), 0.9, 14)
    for y in range(128):
        for x in range(128):
            r, g, b, a = bg[y][x]
            k = 0.5 + 0.5 * y / 128
            bg[y][x] = (clamp(r * k), clamp(g * k), clamp(b * k), 255)
    out["menu_background"] = (128, 128, bg)
    out["menu_button"] = (64, 16, hud(64, 16, lambda x, y: (200, 180, 90, 255) if y in (0, 15) or x in (0, 63) else (60, 70, 40, 235)))
    out["menu_button_hover"] = (64, 16, hud(64, 16, lambda x, y: (255, 230, 120, 255) if y in (0, 15) or x in (0, 63) else (90, 110, 50, 245)))
    return out
