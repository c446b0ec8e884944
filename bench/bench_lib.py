"""What the window and page benchmarks share: a private Xvfb (with or without openbox), the game
started in it with its own scratch HOME and XDG folders, keys through xdotool, and figures."""

import contextlib
import os
import random
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FRAME_MS = 1000 / 60
SHIP_SPRITE = (os.path.join(ROOT, "data", "chara_.png"), (64, 0, 96, 32))  # ship 0, flying level


def log(text):
    print(text, file=sys.stderr, flush=True)


def scratch_env(home, extra=None):
    """The environment of a program run by a benchmark: every folder it may write under home."""
    env = dict(os.environ)
    for name, sub in [("HOME", ""), ("XDG_CONFIG_HOME", ".config"), ("XDG_DATA_HOME", ".local/share"),
                      ("XDG_CACHE_HOME", ".cache"), ("XDG_STATE_HOME", ".local/state"),
                      ("XDG_RUNTIME_DIR", "run")]:
        path = os.path.join(home, sub)
        os.makedirs(path, mode=0o700, exist_ok=True)
        env[name] = path
    env.update(extra or {})
    return env


def start_group(argv, env, log_path):
    """Starts argv as the leader of a process group of its own, its output into log_path."""
    with open(log_path, "ab") as out:
        return subprocess.Popen(argv, env=env, stdout=out, stderr=subprocess.STDOUT,
                                stdin=subprocess.DEVNULL, start_new_session=True)


def end_group(process):
    """Ends a process started by start_group with all its children."""
    if process is None or process.poll() is not None:
        return
    with contextlib.suppress(ProcessLookupError):
        os.killpg(process.pid, signal.SIGTERM)
    try:
        process.wait(5)
    except subprocess.TimeoutExpired:
        with contextlib.suppress(ProcessLookupError):
            os.killpg(process.pid, signal.SIGKILL)
        process.wait()


def wait_for(predicate, seconds, what):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        value = predicate()
        if value:
            return value
        time.sleep(0.1)
    raise RuntimeError("timed out waiting for " + what)


class Display:
    """A private Xvfb (-noreset), with openbox if asked; DISPLAY is in self.env."""

    def __init__(self, window_manager=False):
        self.tmp = tempfile.mkdtemp(prefix="varnox-bench-")
        self.env = scratch_env(os.path.join(self.tmp, "home"))
        self.xvfb = self.wm = None
        for _ in range(8):
            number = random.randrange(1000, 31000)
            if os.path.exists("/tmp/.X%d-lock" % number):
                continue
            self.env["DISPLAY"] = ":%d" % number
            self.xvfb = start_group(["Xvfb", ":%d" % number, "-noreset", "-nolisten", "tcp",
                                     "-screen", "0", "1280x1024x24"], self.env,
                                    os.path.join(self.tmp, "xvfb.log"))
            try:
                wait_for(lambda: self.xvfb.poll() is None and self.run_ok(["xdotool",
                                                                           "getdisplaygeometry"]),
                         10, "Xvfb")
                break
            except RuntimeError:
                end_group(self.xvfb)
        else:
            raise RuntimeError("Xvfb did not start")
        if window_manager:
            self.wm = start_group(["openbox"], self.env, os.path.join(self.tmp, "openbox.log"))
            time.sleep(1)

    def run_ok(self, argv):
        return subprocess.run(argv, env=self.env, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL).returncode == 0

    def output(self, argv):
        return subprocess.run(argv, env=self.env, capture_output=True, text=True).stdout

    def press(self, *keys, hold=0.1):
        for key in keys:
            self.run_ok(["xdotool", "keydown", key])
            time.sleep(hold)
            self.run_ok(["xdotool", "keyup", key])
            time.sleep(0.1)

    def close(self):
        end_group(self.wm)
        end_group(self.xvfb)
        shutil.rmtree(self.tmp, ignore_errors=True)


class Game:
    """The game in a display, with a home of its own; settings: settings.ini's text, if any."""

    def __init__(self, display, binary, settings=None, env=None, args=()):
        self.display = display
        home = tempfile.mkdtemp(prefix="home-", dir=display.tmp)
        self.env = scratch_env(home, {"DISPLAY": display.env["DISPLAY"], "SDL_AUDIODRIVER": "dummy",
                                      **(env or {})})
        if settings:
            os.makedirs(os.path.join(self.env["XDG_CONFIG_HOME"], "varnox"), exist_ok=True)
            with open(os.path.join(self.env["XDG_CONFIG_HOME"], "varnox", "settings.ini"), "w") as f:
                f.write(settings)
        self.log_path = os.path.join(home, "game.log")
        self.process = start_group([binary, *args], self.env, self.log_path)
        self.window = wait_for(self.find_window, 60, "the game's window")
        time.sleep(0.5)
        self.window = self.find_window()  # SDL may have replaced its first window
        display.run_ok(["xdotool", "windowfocus", "--sync", self.window])

    def find_window(self):
        if self.process.poll() is not None:
            raise RuntimeError("the game ended: " + open(self.log_path).read())
        found = self.display.output(["xdotool", "search", "--pid", str(self.process.pid),
                                     "--name", "^Varnox$"]).split()
        return found[-1] if found else None

    def enter_play(self):
        """Title, ship select and a sortie cut short: the first ship flies."""
        time.sleep(1.5)
        self.display.press("z")
        time.sleep(0.5)
        self.display.press("z")
        time.sleep(1.5)
        self.display.press("z")
        time.sleep(0.5)

    def log(self):
        with open(self.log_path, errors="replace") as f:
            return f.read()

    def close(self):
        end_group(self.process)


def sprite_file(directory):
    """The first ship's level pose as the probe reads it: "W H\\n" and RGBA bytes."""
    from PIL import Image
    path, box = SHIP_SPRITE
    sprite = Image.open(path).convert("RGBA").crop(box)
    out = os.path.join(directory, "ship.rgba")
    with open(out, "wb") as f:
        f.write(b"%d %d\n" % sprite.size + sprite.tobytes())
    return out


def summary(values_ms):
    """median, p95 and max of a list of milliseconds, in ms and frames."""
    ordered = sorted(values_ms)
    p95 = ordered[min(len(ordered) - 1, int(round(0.95 * (len(ordered) - 1))))]
    figures = {"median": statistics.median(ordered), "p95": p95, "max": ordered[-1]}
    return "  ".join("%s %6.2f ms (%.2f fr)" % (name, value, value / FRAME_MS)
                     for name, value in figures.items()) + "  n=%d" % len(ordered)
