"""Shared by the browser tests: a private copy of build/web served on 127.0.0.1, headless Chromium."""

import contextlib
import functools
import http.server
import os
import shutil
import tempfile
import threading
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
WEB_DIR = os.environ.get("VARNOX_WEB_DIR", os.path.join(ROOT, "build", "web"))
SIM = os.environ.get("VARNOX_SIM", os.path.join(ROOT, "build", "default", "varnox-sim"))
PAGE_FILES = ["index.html", "page.js", "page.css", "records.js", "board.js", "varnox.js",
              "varnox.wasm", "varnox.data", "manifest.webmanifest", "service-worker.js",
              "icon-32.png", "icon-128.png", "icon-256.png"]
CHROMEDRIVER = "/usr/bin/chromedriver"


def site(directory, leave_out=(), extra=None):
    """Copies the page's files into directory, less leave_out, plus extra {name: source path}."""
    for name in PAGE_FILES:
        if name not in leave_out:
            shutil.copy(os.path.join(WEB_DIR, name), directory)
    for name, source in (extra or {}).items():
        shutil.copy(source, os.path.join(directory, name))
    return directory


class _QuietHandler(http.server.SimpleHTTPRequestHandler):
    def __init__(self, *args, requests=None, redirects=None, cors=False, **kwargs):
        self.requests, self.redirects, self.cors = requests, redirects or {}, cors
        super().__init__(*args, **kwargs)

    def end_headers(self):
        if self.cors:
            self.send_header("Access-Control-Allow-Origin", "*")
        super().end_headers()

    def do_GET(self):
        if self.requests is not None:
            self.requests.append(self.path)
        if self.path in self.redirects:
            self.send_response(302)
            self.send_header("Location", self.redirects[self.path])
            self.end_headers()
            return
        super().do_GET()

    def log_message(self, *args):
        pass


@contextlib.contextmanager
def serve(directory, requests=None, redirects=None, cors=False):
    """Serves directory on a free port of 127.0.0.1; yields the base URL. Each request's path is
    appended to the list requests when given; redirects maps a path to the URL it redirects to;
    cors lets pages of any origin read what it serves."""
    handler = functools.partial(_QuietHandler, directory=directory, requests=requests,
                                redirects=redirects, cors=cors)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    thread = threading.Thread(target=server.serve_forever, daemon=True)
    thread.start()
    try:
        yield "http://127.0.0.1:%d/" % server.server_address[1]
    finally:
        server.shutdown()
        server.server_close()


@contextlib.contextmanager
def chromium(*extra_args):
    """A headless Chromium with a fresh profile, driven through chromedriver."""
    profile = tempfile.mkdtemp(prefix="varnox-chromium-")
    options = webdriver.ChromeOptions()
    for arg in ["--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
                "--disable-component-update", "--disable-sync", "--user-data-dir=" + profile,
                "--window-size=800,1000", *extra_args]:
        options.add_argument(arg)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")  # Chromium refuses to run as root inside its sandbox
    driver = webdriver.Chrome(service=Service(CHROMEDRIVER), options=options)
    try:
        yield driver
    finally:
        driver.quit()
        shutil.rmtree(profile, ignore_errors=True)


def page_state(driver):
    return driver.execute_script(
        "var v = window.varnox; return v ? {state: v.state, steps: v.steps, frame: v.frame, "
        "messages: v.messages, now: performance.now(), firstStepAt: v.firstStepAt, "
        "loadedAt: v.loadedAt} : null;")


def wait_until(driver, predicate, timeout, what):
    """Polls the page's state until predicate(state) holds; fails with the last state seen."""
    deadline = time.monotonic() + timeout
    state = None
    while time.monotonic() < deadline:
        state = page_state(driver)
        if state and predicate(state):
            return state
        time.sleep(0.1)
    raise AssertionError("timed out waiting for %s; the page's state: %r" % (what, state))


def missing_prerequisites():
    """Why the browser tests cannot run here, or None."""
    for path in [os.path.join(WEB_DIR, name) for name in PAGE_FILES] + [CHROMEDRIVER]:
        if not os.path.exists(path):
            return "missing %s (build the web preset: cmake --preset web && cmake --build " \
                   "--preset web)" % path
    return None


def require_prerequisites():
    """Fails the test (never skips it) when the web build or chromedriver is missing."""
    missing = missing_prerequisites()
    if missing:
        raise AssertionError(missing)


# One standard-mapping pad whose buttons a test presses: fakePad.hold(index, down).
FAKE_PAD = """
(function () {
  var buttons = [];
  for (var i = 0; i < 17; i++) buttons.push({pressed: false, touched: false, value: 0});
  var pad = {id: 'test pad', index: 0, connected: true, mapping: 'standard', axes: [0, 0, 0, 0],
             buttons: buttons, timestamp: 0};
  navigator.getGamepads = function () { return [pad, null, null, null]; };
  window.fakePad = {hold: function (index, down) {
    buttons[index].pressed = down;
    buttons[index].value = down ? 1 : 0;
  }};
})();
"""
