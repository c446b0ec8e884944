#!/usr/bin/env python3
"""The game's score board client through `varnox --submit` and `varnox --board`, against a small
board in this test that answers as told: well, or with garbage, a 500, a redirect elsewhere, an
endless or a 1 GB body, not at all, or over TLS with a certificate no one vouches for. Each bad
answer costs one clear line and loses nothing; the token is registered once, kept private, and a
damaged token file is set aside.
"""
import http.server
import json
import os
import socketserver
import ssl
import stat
import subprocess
import sys
import tempfile
import threading
import time
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
GAME = os.environ.get("VARNOX_GAME") or os.path.join(
    os.path.dirname(os.environ.get("VARNOX_SIM", os.path.join(ROOT, "build/default/varnox-sim"))),
    "varnox")

REPLAY = """# varnox replay 1
# version 1.0.0
# date 2026-12-18T18:30:05Z
# seed 3412
# frames 2300
# game 1 ship 2 score 1200 frames 310-2204 end game-over
1-12 z
# end
"""


class Board(socketserver.ThreadingMixIn, http.server.HTTPServer):
    """A board on 127.0.0.1 whose answers the test chooses, path by path: `answers` maps
    "POST /api/v1/runs" and the like to a behaviour; unnamed paths answer as a good board."""
    daemon_threads = True
    allow_reuse_address = True

    def __init__(self, context=None):
        super().__init__(("127.0.0.1", 0), Handler)
        self.scheme = "http"
        if context is not None:
            self.socket = context.wrap_socket(self.socket, server_side=True)
            self.scheme = "https"
        self.answers = {}
        self.requests = []  # (method, path, headers, body)
        self.release = threading.Event()  # ends the hanging answers
        threading.Thread(target=self.serve_forever, daemon=True).start()

    @property
    def url(self):
        return f"{self.scheme}://127.0.0.1:{self.server_address[1]}"

    def close(self):
        self.release.set()
        self.shutdown()
        self.server_close()


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def do_GET(self):
        self.answer("GET")

    def do_POST(self):
        self.answer("POST")

    def reply(self, status, body, kind="application/json", headers=()):
        data = body if isinstance(body, bytes) else json.dumps(body).encode()
        self.send_response(status)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(data)))
        for name, value in headers:
            self.send_header(name, value)
        self.end_headers()
        self.wfile.write(data)

    def answer(self, method):
        length = int(self.headers.get("Content-Length", 0))
        body = self.rfile.read(length)
        path = self.path.split("?")[0]
        key = f"{method} {path}"
        self.server.requests.append((method, self.path, dict(self.headers), body))
        how = self.server.answers.get(key) or self.server.answers.get(f"{method} *")
        try:
            if how == "garbage":
                ok = 200 if method == "GET" else 201 if path == "/api/v1/players" else 202
                self.reply(ok, b"<html>not json{", "text/html")
            elif how == "500":
                self.reply(500, {"error": "the database is down"})
            elif how == "301 elsewhere":
                self.reply(301, b"", headers=[("Location", "http://203.0.113.7/api/v1/runs")])
            elif how == "endless":
                self.send_response(200)
                self.send_header("Content-Type", "application/json")
                self.end_headers()
                while True:
                    self.wfile.write(b"[" * 65536)
            elif how == "1 GB":
                self.send_response(202)
                self.send_header("Content-Type", "application/json")
                self.send_header("Content-Length", str(1 << 30))
                self.end_headers()
                for _ in range(1 << 14):
                    self.wfile.write(b" " * 65536)
            elif how == "hang":
                self.server.release.wait(60)
            elif how == "409":
                self.reply(409, {"error": "that name is taken"})
            elif how == "slow":
                time.sleep(0.5)
                self.good(method, path, body)
            elif how == "rejected":
                self.reply(200, {"id": 7, "status": "rejected", "reason": "score 900 in the re-play"})
            else:
                self.good(method, path, body)
        except (BrokenPipeError, ConnectionResetError):
            pass

    def good(self, method, path, body):
        if method == "POST" and path == "/api/v1/players":
            self.reply(201, {"player": 4, "name": json.loads(body)["name"], "token": "tok-123"})
        elif method == "POST" and path == "/api/v1/runs":
            if self.headers.get("Authorization") != "Bearer tok-123":
                return self.reply(401, {"error": "that token is not known here"})
            self.reply(202, {"runs": [{"id": 7, "game": 1, "status": "pending"}]})
        elif path == "/api/v1/runs/7":
            self.reply(200, {"id": 7, "status": "accepted", "reason": None})
        elif path.startswith("/api/v1/boards/"):
            entries = [{"rank": 1, "name": "ZED", "score": 9000, "run": 3, "date": "2026-12-14T10:00:00Z"},
                       {"rank": 3, "name": "ACE", "score": 1200, "run": 7, "date": "2026-12-18T18:30:05Z"}]
            self.reply(200, {"ship": 1, "period": "week", "entries": entries})
        else:
            self.reply(404, {"error": "no such thing"})


class BoardClientTest(unittest.TestCase):
    def setUp(self):
        self.scratch = tempfile.TemporaryDirectory()
        self.home = self.scratch.name
        self.board = Board()
        self.addCleanup(self.board.close)
        self.addCleanup(self.scratch.cleanup)
        self.config = os.path.join(self.home, "config", "varnox")
        os.makedirs(self.config)
        self.replay = os.path.join(self.home, "game.replay")
        with open(self.replay, "w") as f:
            f.write(REPLAY)
        self.settings(self.board.url, "ACE")

    def settings(self, url, name):
        with open(os.path.join(self.config, "settings.ini"), "w") as f:
            f.write(f"[board]\nurl = {url}\nname = {name}\n")

    def environment(self):
        return {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": self.home,
                "XDG_CONFIG_HOME": os.path.join(self.home, "config"),
                "XDG_DATA_HOME": os.path.join(self.home, "data"),
                "XDG_CACHE_HOME": os.path.join(self.home, "cache"),
                "ASAN_OPTIONS": os.environ.get("ASAN_OPTIONS", "")}

    def varnox(self, *args):
        done = subprocess.run([GAME, *args], env=self.environment(), capture_output=True,
                              text=True, timeout=120, start_new_session=True)
        return done.returncode, done.stdout, done.stderr

    def token_path(self):
        return os.path.join(self.config, "board-token")

    def posts(self, path):
        return [r for r in self.board.requests if r[0] == "POST" and r[1] == path]

    def test_accepted_run_prints_its_rank_and_keeps_a_private_token(self):
        status, out, err = self.varnox("--submit", self.replay)
        self.assertEqual((status, err), (0, ""), out)
        self.assertEqual(out, "game 1 TYPE-B score 1200: #3 this week (run 7)\n")
        runs = self.posts("/api/v1/runs")
        self.assertEqual(len(runs), 1)
        self.assertEqual(runs[0][3].decode(), REPLAY, "the replay goes up as it is on disk")
        self.assertEqual(runs[0][2]["Authorization"], "Bearer tok-123")
        rank_query = [r[1] for r in self.board.requests if r[1].startswith("/api/v1/boards/")]
        self.assertEqual(rank_query, ["/api/v1/boards/2?period=week&around=4"])
        mode = stat.S_IMODE(os.stat(self.token_path()).st_mode)
        self.assertEqual(mode, 0o600)
        with open(self.token_path()) as f:
            kept = f.read()
        self.assertIn(f"url {self.board.url}\nname ACE\nplayer 4\ntoken tok-123\n", kept)
        # A second submission uses the kept token; a new name registers again.
        self.assertEqual(self.varnox("--submit", self.replay)[0], 0)
        self.assertEqual(len(self.posts("/api/v1/players")), 1)
        self.settings(self.board.url, "BEE")
        self.assertEqual(self.varnox("--submit", self.replay)[0], 0)
        self.assertEqual(len(self.posts("/api/v1/players")), 2)
        # The first name's token stays for a return to it.
        self.settings(self.board.url, "ACE")
        self.assertEqual(self.varnox("--submit", self.replay)[0], 0)
        self.assertEqual(len(self.posts("/api/v1/players")), 2)

    def test_bad_boards_cost_one_line_each(self):
        cases = [
            ("POST /api/v1/runs", "garbage", "not the JSON object expected"),
            ("POST /api/v1/runs", "500", "it answered 500: the database is down"),
            ("POST /api/v1/runs", "301 elsewhere", "redirects elsewhere (301 to http://203.0.113.7/"),
            ("POST /api/v1/runs", "endless", "larger than 64 KiB"),
            ("POST /api/v1/runs", "1 GB", "larger than 64 KiB"),
            ("POST /api/v1/runs", "hang", "no answer within 10 s"),
            ("POST /api/v1/players", "garbage", "registering the name: its answer is not the JSON"),
            ("POST /api/v1/players", "500", "registering the name: it answered 500"),
        ]
        for key, how, line in cases:
            with self.subTest(how=how, at=key):
                self.board.answers = {key: how}
                self.board.requests.clear()
                if os.path.exists(self.token_path()):
                    os.unlink(self.token_path())
                status, out, err = self.varnox("--submit", self.replay)
                self.assertEqual(status, 1)
                self.assertEqual(out, "")
                self.assertEqual(len(err.splitlines()), 1, err)
                self.assertIn(f"varnox: board {self.board.url}: ", err)
                self.assertIn(line, err)
                self.assertFalse(any("203.0.113.7" in r[2].get("Host", "") for r in self.board.requests))
                with open(self.replay) as f:
                    self.assertEqual(f.read(), REPLAY)
                if key == "POST /api/v1/players":
                    self.assertFalse(os.path.exists(self.token_path()), "a failed registration kept a token")

    def test_a_taken_name_is_told_once_and_not_tried_again(self):
        self.board.answers = {"POST /api/v1/players": "409"}
        for _ in range(2):
            status, out, err = self.varnox("--submit", self.replay)
            self.assertEqual((status, out), (1, ""))
            self.assertIn("the name ACE is taken on this board; choose another [board] name", err)
        self.assertEqual(len(self.posts("/api/v1/players")), 1, "a taken name was tried again")
        self.assertEqual(self.posts("/api/v1/runs"), [])
        self.board.answers = {}
        self.settings(self.board.url, "ACE2")
        self.assertEqual(self.varnox("--submit", self.replay)[0], 0)

    def test_two_copies_at_once_register_the_name_once(self):
        self.board.answers = {"POST /api/v1/players": "slow"}
        env = self.environment()
        copies = [subprocess.Popen([GAME, "--submit", self.replay], env=env, start_new_session=True,
                                   stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
                  for _ in range(2)]
        results = [(*copy.communicate(timeout=120), copy.returncode) for copy in copies]
        self.assertEqual([r[2] for r in results], [0, 0], results)
        self.assertEqual(len(self.posts("/api/v1/players")), 1, "the name was registered twice")
        self.assertEqual(len(self.posts("/api/v1/runs")), 2)

    def test_a_damaged_token_file_is_set_aside_and_the_name_registers_again(self):
        damaged = b"# varnox score board token: keep this file private\nurl \x01\n"
        with open(self.token_path(), "wb") as f:
            f.write(damaged)
        status, out, err = self.varnox("--submit", self.replay)
        self.assertEqual(status, 0, err)
        aside = [n for n in os.listdir(self.config) if n.startswith("board-token.damaged-")]
        self.assertEqual(len(aside), 1)
        with open(os.path.join(self.config, aside[0]), "rb") as f:
            self.assertEqual(f.read(), damaged)
        self.assertEqual(len(err.splitlines()), 1, err)
        self.assertIn("is damaged", err)
        self.assertIn(aside[0], err)
        self.assertEqual(len(self.posts("/api/v1/players")), 1)

    def test_rejection_and_refusal_print_the_boards_reason(self):
        self.board.answers = {"GET /api/v1/runs/7": "rejected"}
        status, out, err = self.varnox("--submit", self.replay)
        self.assertEqual((status, out), (1, "game 1 TYPE-B score 1200: rejected: score 900 in the re-play (run 7)\n"))
        with open(self.replay, "w") as f:
            f.write("not a replay\n")
        status, out, err = self.varnox("--submit", self.replay)
        self.assertEqual(status, 2)
        self.assertIn("game.replay", err)

    def test_board_lists_each_ship(self):
        status, out, err = self.varnox("--board")
        self.assertEqual((status, err), (0, ""))
        self.assertEqual(out.count("TYPE-A"), 2)
        self.assertEqual(out.count("TYPE-B"), 2)
        self.assertIn("   3  ACE                1200  2026-12-18", out)
        self.board.answers = {"GET *": "hang"}
        status, out, err = self.varnox("--board")
        self.assertEqual((status, out), (1, ""))
        self.assertIn("no answer within 10 s", err)

    def test_a_certificate_no_one_vouches_for_is_refused(self):
        key, cert = (os.path.join(self.home, name) for name in ("key.pem", "cert.pem"))
        subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1",
                        "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1",
                        "-keyout", key, "-out", cert], check=True, capture_output=True)
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(cert, key)
        board = Board(context)
        self.addCleanup(board.close)
        self.settings(board.url, "ACE")
        status, out, err = self.varnox("--submit", self.replay)
        self.assertEqual((status, out), (1, ""))
        self.assertEqual(len(err.splitlines()), 1, err)
        self.assertIn(f"varnox: board {board.url}: ", err)
        self.assertIn("certificate", err)
        self.assertEqual(board.requests, [], "a request went over an unverified connection")

    def test_settings_refuse_plain_http_off_this_machine(self):
        for url in ["http://example.org/board", "ftp://127.0.0.1/", "https://"]:
            with self.subTest(url=url):
                self.settings(url, "ACE")
                status, out, err = self.varnox("--submit", self.replay)
                self.assertEqual(status, 1)
                self.assertIn("settings.ini:2: url", err)
                self.assertIn("no score board", err)
        self.assertEqual(self.board.requests, [])


if __name__ == "__main__":
    unittest.main()
