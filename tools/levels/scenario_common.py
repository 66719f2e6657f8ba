"""What the level scenario generators share: the steps and expectations of the scenario runner, the
landing clearing where each target is brought in front of the player, the rifle's bursts and the
launcher's rockets, and writing the files."""
import json
import math
import os

FRAME = 1.0 / 60.0
MAGAZINE = 30
FIRE_RATE = 0.11
EYE = 1.5             # the view's height above the ground the player stands on
LAUNCH = 1.27         # where the rocket leaves the launcher, above that ground
ROCKETS = 4           # the launcher's load as it is picked up
WEAPONS = "Player/Main Camera/Weapon Camera/Weapons"
RIFLE = WEAPONS + "/Rifle"
LAUNCHER = WEAPONS + "/RocketLauncher"
TURN = "Player:MouseLook.rotationX"
PITCH = "Player/Main Camera:MouseLook.rotationY"
MENUS = ["assets/scenes/menu.scene.json", "assets/scenes/game.scene.json"]
LEVEL_BUILD = MENUS + ["assets/scenes/jungle-terrain-1.scene.json"]


def level_scene(number):
    return "assets/scenes/jungle-terrain-%d.scene.json" % number


# Steps.

def wait(seconds):
    return {"seconds": seconds}


def frames(count):
    return {"frames": count}


def move(name, position):
    return {"move": {"to": name, "position": position}}


def set_values(values):
    return {"set": values}


def look(turn=None, pitch=None):
    """The player's turn from his heading at the start and his camera's pitch."""
    values = {}
    if turn is not None:
        values[TURN] = turn
    if pitch is not None:
        values[PITCH] = pitch
    return {"set": values}


def press(action):
    return {"input": {"press": [action]}, "frames": 1}


def use_key():
    return {"input": {"keys": ["e"]}, "frames": 1}


def pull_trigger():
    return {"input": {"hold": ["Fire"]}, "frames": 1}


def click(label):
    return {"click": label}


def expect(*checks):
    return {"expect": list(checks)}


# Expectations.

def on_scene(name):
    return {"scene": name}


def equals(path, value, tol=None):
    check = {"value": path, "equals": value}
    if tol is not None:
        check["tol"] = tol
    return check


def above(path, value):
    return {"value": path, "above": value}


def count(what, number):
    return {"count": what, "equals": number}


def gone(name):
    return {"exists": name, "equals": False}


def active(path, shown=True):
    return {"active": path, "equals": shown}


def heard(clip, times=1):
    return {"sound": {"clip": clip}, "count": times}


def objectives(total):
    return equals("GameUI:GameController.TotalObjective", total)


def full_health():
    return equals("GameController::playerHealth", 30)


def rifle_on_auto():
    return equals(RIFLE + ":WeaponScriptNEW.currentMode", "auto")


def rockets_left(number):
    return equals(LAUNCHER + ":WeaponScriptNEW.projectiles", number)


def level_complete(done=True):
    return equals("GameController::levelComplete", done)


def clear_screen():
    """The level-clear screen is up, and neither the game-over screen nor the health bar."""
    return [active("GameUI/LevelClear"), active("GameUI/GameOver", False), active("GameUI/HealthBar", False)]


# Whole passages.

def opening(scene, build_index):
    return [frames(1), expect(on_scene(scene), equals("engine::buildIndex", build_index))]


def rifle_to_auto(pitch=0):
    """Stand up, draw the rifle, switch it to automatic fire, look `pitch` degrees down."""
    return [wait(3), press("switchFireMode"), look(pitch=pitch), wait(1)]


def take(name, place, settle, *checks):
    """A pickup brought in front of the player, looked at and taken with the use key."""
    return [move(name, place), frames(2), use_key(), wait(settle), expect(*checks)]


def rocket_at(name, place, checks, hold=None):
    """A target brought onto the launcher's line of fire (held still by setting `hold` off), one rocket."""
    steps = [move(name, place)]
    if hold:
        steps.append(set_values({hold: False}))
    return steps + [frames(2), pull_trigger(), wait(2.5), expect(*checks)]


def carry_off(name, i, away=(60, 12, -60), spacing=8):
    """A fallen target carried off out of the way, so that it hides no other."""
    return move(name, [away[0] - spacing * i, away[1], away[2]])


def lead_onto_mine(level, checks):
    """The first zombie led onto the first land mine: the mine kills it and goes off."""
    return [move("Zombie1", level.at(*level.MINES[0], 1.0)), wait(1), expect(*checks)]


def cleared(number, checks):
    """The finish waited out, the level-clear screen checked, the next level opened and unlocked."""
    return [wait(6), expect(*checks), click("Next level"), frames(2),
            expect(equals("prefs::Thicket_LS.JungleTerrain%d" % number, 3),
                   equals("prefs::Thicket_LS.JungleTerrain%d" % (number + 1), 2))]


def sentry_gun_names(number):
    return ["SentryGun" if i == 0 else "SentryGun%d" % (i + 1) for i in range(number)]


class Clearing:
    """The landing clearing where the player stands while each target is brought in front of him.
    `turn` is how far he has turned from his heading at the start."""

    def __init__(self, level):
        self.level = level
        self.eye = level.START_HEIGHT + EYE
        self.launch = level.START_HEIGHT + LAUNCH
        self.turn = 0.0

    def ahead(self, distance, side=0.0):
        """A point `distance` metres in front of the player and `side` to his right."""
        yaw = math.radians(self.level.START_YAW + self.turn)
        fx, fz = math.sin(yaw), math.cos(yaw)
        x, z = self.level.START
        return round(x + fx * distance + fz * side, 2), round(z + fz * distance - fx * side, 2)

    def spot(self, distance, lift, side=0.0):
        """The point ahead, `lift` above the ground."""
        x, z = self.ahead(distance, side)
        return [x, round(self.level.height(x, z) + lift, 3), z]

    def eye_level(self, distance, drop=0):
        """The point ahead, `drop` below the player's eye: a pickup he looks at, a sentry gun's base."""
        return self.spot(distance, self.eye - drop - self.level.START_HEIGHT)

    def on_line_of_fire(self, distance, centre):
        """The point ahead for an object whose collider centre sits `centre` above its origin, on the
        launcher's line of fire whatever the ground does there."""
        x, _, z = self.spot(distance, 0.0)
        return [x, round(self.launch - centre, 3), z]

    def standing(self):
        return [self.level.START[0], self.level.START_HEIGHT + 1.0, self.level.START[1]]


class Gun:
    """Keeps count of the magazine so that reloads come before it runs dry."""

    def __init__(self, steps):
        self.steps = steps
        self.left = MAGAZINE

    def fire(self, seconds):
        frames = int(round(seconds / FRAME))
        shots = int(frames * FRAME / FIRE_RATE) + 1
        if shots > self.left:
            self.reload()
        self.steps.append({"input": {"hold": ["Fire"]}, "frames": frames})
        self.left -= shots

    def reload(self):
        self.steps.append({"input": {"press": ["Reload"]}, "frames": 1})
        self.steps.append({"seconds": 3})
        self.left = MAGAZINE

    def ready(self, shots):
        """Reloads with fewer than `shots` left: before the target is brought up, not while it stands there."""
        if self.left < shots:
            self.reload()


def kill(steps, gun, name, place, seconds, gone_check, hold=None):
    """A target brought to `place` (held still by zeroing `hold`), a burst, and the check that it fell."""
    steps.append({"move": {"to": name, "position": place}})
    if hold:
        steps.append({"set": {hold: False if hold.endswith(".enabled") else 0}})
    steps.append({"frames": 2})
    gun.fire(seconds)
    steps.append({"seconds": 0.5})
    steps.append({"expect": [gone_check]})


def rifle_down_sentry_gun(steps, gun, name, place):
    """A full magazine on the gun's base: it is destroyed when its tag is gone."""
    gun.reload()
    kill(steps, gun, name, place, 3.5, equals(name + ":tag", "Untagged"))


def scenario(scene, steps, build=None):
    out = {"scene": scene}
    if build is not None:
        out["buildScenes"] = build
    out.update({"cursorLocked": True, "steps": steps})
    return out


def write_json(path, data):
    with open(path, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


def write_scenarios(argv, scenarios, shots=()):
    """(file name, scenario) pairs into REPO/tests/scenarios/levels, picture scenarios into
    REPO/tools/levels/shots; REPO is the first argument or this repository."""
    repo = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..")
    folder = os.path.join(repo, "tests", "scenarios", "levels")
    os.makedirs(folder, exist_ok=True)
    for name, data in scenarios:
        write_json(os.path.join(folder, name), data)
    for name, data in shots:
        write_json(os.path.join(repo, "tools", "levels", "shots", name), data)
