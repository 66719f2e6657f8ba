"""Sounds synthesised from seeded noise and tones: 22050 Hz mono 16-bit WAV.
The long ones (music, ambience) are converted to Ogg Vorbis with sox."""
import math
import random
import struct
import wave

RATE = 22050


def write_wav(path, samples):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", max(-32767, min(32767, int(s * 32767)))) for s in samples))


def env(i, n, attack=0.005, decay=4.0):
    t = i / RATE
    a = min(1.0, t / attack) if attack > 0 else 1.0
    return a * math.exp(-decay * t / (n / RATE))


def lowpass(samples, k):
    out, y = [], 0.0
    for s in samples:
        y += (s - y) * k
        out.append(y)
    return out


def noise(rng, n):
    return [rng.uniform(-1, 1) for _ in range(n)]


def normalise(s, peak=0.9):
    m = max(1e-6, max(abs(v) for v in s))
    return [v * peak / m for v in s]


def shot(seed, length, tone, crack, boom):
    rng = random.Random(seed)
    n = int(length * RATE)
    hiss = noise(rng, n)
    low = lowpass(hiss, boom)
    return normalise([(hiss[i] * crack + low[i] * 3 + 0.5 * math.sin(2 * math.pi * tone * i / RATE)) * env(i, n, 0.001, 6) for i in range(n)])


def explosion(seed, length=1.6):
    rng = random.Random(seed)
    n = int(length * RATE)
    low = lowpass(noise(rng, n), 0.04)
    rumble = lowpass(noise(rng, n), 0.01)
    return normalise([(low[i] * 2 + rumble[i] * 6) * env(i, n, 0.002, 3.5) for i in range(n)])


def click(seed, length=0.06, pitch=2500):
    rng = random.Random(seed)
    n = int(length * RATE)
    return normalise([(math.sin(2 * math.pi * pitch * i / RATE) * 0.6 + rng.uniform(-0.4, 0.4)) * env(i, n, 0.0005, 12) for i in range(n)], 0.6)


def mechanism(seed, length, clicks):
    out = [0.0] * int(length * RATE)
    for j, at in enumerate(clicks):
        c = click(seed + j, 0.05, 1400 + 500 * (j % 3))
        start = int(at * RATE)
        for i, v in enumerate(c):
            if start + i < len(out):
                out[start + i] += v
    return normalise(out, 0.6)


def footstep(seed, softness, pitch):
    rng = random.Random(seed)
    n = int(0.18 * RATE)
    s = lowpass(noise(rng, n), softness)
    return normalise([(s[i] * 3 + 0.3 * math.sin(2 * math.pi * pitch * i / RATE)) * env(i, n, 0.004, 8) for i in range(n)], 0.5)


def cry(seed, length, base, growl):
    rng = random.Random(seed)
    n = int(length * RATE)
    out, phase = [], 0.0
    for i in range(n):
        t = i / RATE
        f = base * (1 + 0.25 * math.sin(2 * math.pi * 5 * t) + 0.3 * math.sin(math.pi * t / length))
        phase += f / RATE
        saw = 2 * (phase % 1) - 1
        out.append((saw * 0.6 + rng.uniform(-growl, growl)) * math.sin(math.pi * t / length))
    return normalise(lowpass(out, 0.3), 0.7)


def loop_engine(base, length=1.0, harmonics=(1, 2, 3, 5)):
    """A seamless loop: every partial fits whole cycles into the loop."""
    n = int(length * RATE)
    out = []
    for i in range(n):
        t = i / n
        v = sum(math.sin(2 * math.pi * round(base * h * length) * t) / h for h in harmonics)
        v *= 0.8 + 0.2 * math.sin(2 * math.pi * round(base / 4 * length) * t)
        out.append(v)
    return normalise(out, 0.6)


def loop_rotor(blade_rate=18, length=1.0, seed=3):
    rng = random.Random(seed)
    n = int(length * RATE)
    s = lowpass(noise(rng, n), 0.08)
    rate = round(blade_rate * length)
    return normalise([s[i] * (0.3 + 0.7 * max(0, math.sin(2 * math.pi * rate * i / n)) ** 3) for i in range(n)], 0.7)


def tone(freqs, length, decay=3.0):
    n = int(length * RATE)
    out = []
    for i in range(n):
        k = min(len(freqs) - 1, int(len(freqs) * i / n))
        out.append(math.sin(2 * math.pi * freqs[k] * i / RATE) * env(i, n, 0.005, decay))
    return normalise(out, 0.5)


def door(seed, length=1.0):
    rng = random.Random(seed)
    n = int(length * RATE)
    creak, phase = [], 0.0
    for i in range(n):
        phase += (180 + 80 * math.sin(i / RATE * 7)) / RATE
        creak.append(((phase % 1) * 2 - 1) * 0.3 + rng.uniform(-0.2, 0.2))
    return normalise([v * math.sin(math.pi * i / n) for i, v in enumerate(lowpass(creak, 0.2))], 0.5)


def hum(length, base, seed):
    rng = random.Random(seed)
    n = int(length * RATE)
    s = lowpass(noise(rng, n), 0.02)
    return normalise([(s[i] * 4 + 0.4 * math.sin(2 * math.pi * base * i / RATE)) * min(1, i / 2000, (n - i) / 2000) for i in range(n)], 0.5)


def music(seconds=16.0):
    """A slow minor arpeggio over a drum pulse: the menu music."""
    n = int(seconds * RATE)
    notes = [220.0, 261.6, 329.6, 261.6, 196.0, 246.9, 293.7, 246.9, 174.6, 220.0, 261.6, 220.0, 164.8, 207.7, 246.9, 329.6]
    beat = seconds / (len(notes) * 2)
    out = [0.0] * n
    for i in range(n):
        t = i / RATE
        k = int(t / beat)
        note = notes[(k // 2) % len(notes)]
        local = t - k * beat
        out[i] += math.sin(2 * math.pi * note * t) * math.exp(-local * 4) * 0.5
        out[i] += math.sin(2 * math.pi * note / 2 * t) * 0.15
        if k % 4 == 0:
            out[i] += math.sin(2 * math.pi * 60 * local) * math.exp(-local * 25) * 0.8
    return normalise(out, 0.6)


def ambience(seconds=16.0, seed=21):
    """Jungle: a bed of leaves and insects with scattered bird calls."""
    rng = random.Random(seed)
    n = int(seconds * RATE)
    bed = lowpass(noise(rng, n), 0.05)
    out = [bed[i] * 2 + 0.05 * math.sin(2 * math.pi * 4200 * i / RATE) * (0.5 + 0.5 * math.sin(2 * math.pi * 11 * i / RATE)) for i in range(n)]
    for _ in range(10):
        start, f = rng.randrange(0, n - RATE), rng.uniform(1500, 3200)
        m = int(0.25 * RATE)
        for i in range(m):
            out[start + i] += 0.35 * math.sin(2 * math.pi * (f + 900 * math.sin(i / m * math.pi)) * i / RATE) * math.sin(math.pi * i / m)
    fade = int(0.5 * RATE)
    for i in range(fade):  # a soft seam where the loop wraps
        out[i] *= i / fade
        out[n - 1 - i] *= i / fade
    return normalise(out, 0.5)


def all_sounds():
    """name -> samples (WAV), and the names kept as Ogg."""
    s = {}
    s["rifle_fire"] = shot(1, 0.35, 180, 0.8, 0.15)
    s["shotgun_fire"] = shot(2, 0.6, 90, 1.0, 0.08)
    s["sniper_fire"] = shot(3, 0.8, 120, 1.2, 0.1)
    s["launcher_fire"] = shot(4, 0.5, 70, 0.4, 0.05)
    s["rocket_fire"] = shot(5, 1.0, 60, 0.6, 0.03)
    s["grenade_launcher_fire"] = s["launcher_fire"]
    s["machine_gun_fire"] = shot(6, 0.25, 200, 0.9, 0.2)
    s["sentry_fire"] = shot(7, 0.2, 260, 0.7, 0.25)
    s["tank_fire"] = explosion(8, 1.2)
    s["machete_slash"] = normalise(lowpass(noise(random.Random(9), int(0.25 * RATE)), 0.5), 0.4)
    s["machete_hit"] = footstep(10, 0.3, 120)
    s["grenade_throw"] = normalise(lowpass(noise(random.Random(11), int(0.3 * RATE)), 0.15), 0.3)
    s["grenade_pin"] = click(12, 0.08, 3000)
    for w, clicks in (("rifle", (0.1, 0.9, 1.4)), ("shotgun", (0.2, 0.6, 1.0)), ("sniper", (0.2, 0.7, 1.2)),
                      ("rocket", (0.3, 1.3)), ("launcher", (0.2, 0.8, 1.3)), ("grenade_launcher", (0.2, 0.9))):
        s[w + "_reload"] = mechanism(20 + len(w), 1.6, clicks)
    s["weapon_empty"] = click(30, 0.06, 2200)
    s["weapon_draw"] = mechanism(31, 0.4, (0.05, 0.25))
    s["weapon_switch_mode"] = mechanism(32, 0.2, (0.02,))
    for surface, soft, pitch in (("grass", 0.08, 60), ("mud", 0.04, 40), ("rock", 0.4, 200), ("wood", 0.25, 140), ("metal", 0.6, 400), ("water", 0.15, 90)):
        for k in (1, 2):
            s["footstep_%s_%d" % (surface, k)] = footstep(40 + k * 7 + pitch, soft, pitch * (1 + 0.1 * k))
    for k in (1, 2, 3):
        s["zombie_cry_%d" % k] = cry(60 + k, 1.0, 90 + 15 * k, 0.5)
        s["beast_cry_%d" % k] = cry(70 + k, 0.8, 150 + 30 * k, 0.8)
        s["soldier_hurt_%d" % k] = cry(80 + k, 0.4, 220 + 20 * k, 0.1)
    s["zombie_attack"] = cry(64, 0.5, 110, 0.7)
    s["beast_attack"] = cry(74, 0.5, 200, 0.9)
    s["zombie_die"] = cry(65, 1.4, 70, 0.4)
    s["beast_die"] = cry(75, 1.2, 120, 0.6)
    s["soldier_die"] = cry(85, 0.8, 180, 0.2)
    s["player_hurt"] = cry(86, 0.35, 240, 0.1)
    s["player_die"] = cry(87, 1.0, 160, 0.1)
    s["bullet_impact"] = click(90, 0.1, 900)
    s["bullet_flyby"] = normalise(lowpass(noise(random.Random(91), int(0.2 * RATE)), 0.6), 0.3)
    for k in (1, 2, 3):
        s["explosion_%d" % k] = explosion(100 + k, 1.4 + 0.2 * k)
    s["car_engine"] = loop_engine(55)
    s["car_skid"] = normalise(lowpass(noise(random.Random(110), int(0.8 * RATE)), 0.7), 0.4)
    s["car_crash"] = explosion(111, 0.6)
    s["helicopter_rotor"] = loop_rotor(18)
    s["enemy_helicopter_rotor"] = loop_rotor(22, seed=5)
    s["tank_engine"] = loop_engine(35, harmonics=(1, 2, 4, 6))
    s["vehicle_no_fuel"] = tone([300, 200], 0.5)
    s["door_open"] = door(120)
    s["door_close"] = door(121, 0.8)
    s["lift_move"] = hum(2.0, 70, 122)
    s["lift_stop"] = click(123, 0.15, 500)
    s["switch"] = click(124, 0.1, 1200)
    s["pickup_ammo"] = tone([660, 880], 0.25)
    s["pickup_health"] = tone([523, 659, 784], 0.4)
    s["pickup_weapon"] = tone([440, 660, 880], 0.4)
    s["mine_beep"] = tone([1800], 0.12, 6)
    s["menu_click"] = click(130, 0.05, 1800)
    s["menu_select"] = tone([880, 1320], 0.15)
    s["rank_up"] = tone([523, 659, 784, 1046], 0.8, 1.5)
    s["music_menu"] = music()
    s["ambience_jungle"] = ambience()
    return s, {"music_menu", "ambience_jungle"}
