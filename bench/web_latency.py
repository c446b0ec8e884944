"""Key press to canvas in headless Chromium (bench/latency_bench.py --web): CDP key events at
random moments; a watcher in the page reads the canvas around the ship until it has moved, and
times that from the key event's own time stamp."""

import json
import os
import random
import sys
import time

import bench_lib

sys.path.insert(0, os.path.join(bench_lib.ROOT, "tests"))
import web_lib  # noqa: E402  (the browser tests' server and Chromium)

SETTLE_S = 0.06
MAX_LOST = 30  # tries to find the ship (0.5 s apart) before the game is started again
MAX_GAMES = 10
KEYS = {"ArrowUp": 38, "ArrowDown": 40, "KeyZ": 90}
KEY_NAMES = {"ArrowUp": "ArrowUp", "ArrowDown": "ArrowDown", "KeyZ": "z"}

# The watcher: finds the ship's opaque pixels in the canvas; on the next key event it reads the
# strip around the ship on every turn of the page's task loop until the ship shows elsewhere.
WATCHER = """
window.shipProbe = (function () {
  var canvas = document.getElementById('screen');
  var ctx = canvas.getContext('2d');
  var points = %s, W = %d, H = %d, REACH = 12;
  function showsAt(data, width, ox, oy, x, y) {
    for (var i = 0; i < points.length; i++) {
      var p = points[i], at = ((y + p[1] - oy) * width + (x + p[0] - ox)) * 4;
      if (data[at] !== p[2] || data[at + 1] !== p[3] || data[at + 2] !== p[4]) return false;
    }
    return true;
  }
  function findAnywhere() {
    var data = ctx.getImageData(0, 0, 240, 320).data;
    for (var y = 0; y + H <= 320; y++)
      for (var x = 0; x + W <= 240; x++)
        if (showsAt(data, 240, 0, 0, x, y)) return {x: x, y: y};
    return null;
  }
  function inStrip(place) {
    var first = Math.max(0, place.y - REACH), last = Math.min(320, place.y + H + REACH);
    var data = ctx.getImageData(place.x, first, W, last - first).data;
    if (showsAt(data, W, place.x, first, place.x, place.y)) return place.y;
    for (var y = first; y + H <= last; y++)
      if (y !== place.y && showsAt(data, W, place.x, first, place.x, y)) return y;
    return null;
  }
  var probe = {place: null, pressedAt: null, result: null};
  window.addEventListener('keydown', function (event) {
    if (probe.place && probe.pressedAt === null) probe.pressedAt = event.timeStamp;
  }, true);
  var channel = new MessageChannel();
  channel.port1.onmessage = function () {
    if (!probe.place || probe.result !== null) return;
    if (probe.pressedAt !== null) {
      var y = inStrip(probe.place);
      if (y !== null && y !== probe.place.y) {
        probe.result = performance.now() - probe.pressedAt;
        return;
      }
      if (performance.now() - probe.pressedAt > 1000) { probe.result = -1; return; }
    }
    channel.port2.postMessage(0);
  };
  probe.arm = function () {
    probe.place = findAnywhere();
    if (!probe.place || inStrip(probe.place) !== probe.place.y) return false;
    probe.pressedAt = null;
    probe.result = null;
    channel.port2.postMessage(0);
    return probe.place.y;
  };
  return probe;
})();
"""


def sprite_points():
    from PIL import Image
    path, box = bench_lib.SHIP_SPRITE
    sprite = Image.open(path).convert("RGBA").crop(box)
    points = [[x, y, r, g, b] for y in range(sprite.height) for x in range(sprite.width)
              for r, g, b, a in [sprite.getpixel((x, y))] if a == 255 and (r, g, b) != (0, 0, 0)]
    return points, sprite.width, sprite.height


def key(driver, code, down):
    driver.execute_cdp_cmd("Input.dispatchKeyEvent", {
        "type": "keyDown" if down else "keyUp", "code": code, "key": KEY_NAMES[code],
        "windowsVirtualKeyCode": KEYS[code], "nativeVirtualKeyCode": KEYS[code]})


def presses_in_one_game(driver, url, wanted, rng):
    """Loads the page, flies into play and measures up to wanted presses; fewer once the ship is
    gone (shot down, the game over)."""
    driver.get(url + "index.html")
    web_lib.wait_until(driver, lambda s: s["state"] == "running" and s["steps"] > 60, 60,
                       "the game to run")
    for _ in range(3):  # title, ship select, the sortie cut short
        key(driver, "KeyZ", True)
        time.sleep(0.1)
        key(driver, "KeyZ", False)
        time.sleep(1.0)
    points, w, h = sprite_points()
    driver.execute_script(WATCHER % (json.dumps(points), w, h))
    values, go_up, lost = [], True, 0
    while len(values) < wanted and lost < MAX_LOST:
        time.sleep(SETTLE_S + rng.uniform(0, 2 * bench_lib.FRAME_MS / 1000))
        y = driver.execute_script("return shipProbe.arm();")
        if y is False or y is None:
            lost += 1
            time.sleep(0.5)
            continue
        lost = 0
        go_up = True if y > 220 else False if y < 150 else go_up
        code = "ArrowUp" if go_up else "ArrowDown"
        key(driver, code, True)
        result = None
        deadline = time.monotonic() + 2
        while result is None and time.monotonic() < deadline:
            result = driver.execute_script("return shipProbe.result;")
        key(driver, code, False)
        if result is not None and result >= 0:
            values.append(result)
            go_up = not go_up
    return values


def run(folder, presses, seed):
    rng = random.Random(seed)
    values = []
    with web_lib.serve(os.path.abspath(folder)) as url, web_lib.chromium() as driver:
        for _ in range(MAX_GAMES):
            values += presses_in_one_game(driver, url, presses - len(values), rng)
            if len(values) >= presses:
                break
    return values
