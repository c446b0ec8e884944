"""The board's HTTP front on a real varnox-board, as an attacker on the open internet would try it:
multi-range requests, oversized heads and bodies in every framing, slow and idle connections,
running the process out of descriptors, proxies and addresses, log injection, form uploads and
the headers that keep tokens out of caches and pages out of frames."""

import http.client
import json
import os
import socket
import subprocess
import sys
import threading
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "board"))
sys.path.insert(0, HERE)
import board_lib  # noqa: E402
import web_lib  # noqa: E402

HANG_GUARD = 60  # seconds: a test that waits longer has found a server that never answers
BAD_TOKEN = "0" * 64


def raw_exchange(port, data, source="127.0.0.1"):
    """Sends data on a new connection and reads until the server closes it or stops sending."""
    with socket.create_connection(("127.0.0.1", port), HANG_GUARD,
                                  source_address=(source, 0)) as conn:
        try:
            conn.sendall(data)
        except (BrokenPipeError, ConnectionResetError):
            pass
        return read_reply(conn)


def read_reply(conn):
    """Everything the server sends until it closes; a reset ends it too."""
    reply = b""
    while True:
        try:
            chunk = conn.recv(65536)
        except ConnectionResetError:
            return reply
        if not chunk:
            return reply
        reply += chunk


def status_of(reply):
    return int(reply.split(b" ", 2)[1]) if reply.startswith(b"HTTP/1.1 ") else None


def request(port, method, path, body=None, headers=None, source="127.0.0.1"):
    """(status, body, headers) over http.client, from the source address given."""
    conn = http.client.HTTPConnection("127.0.0.1", port, timeout=HANG_GUARD,
                                      source_address=(source, 0))
    try:
        conn.request(method, path, body, headers or {})
        reply = conn.getresponse()
        return reply.status, reply.read(), reply.headers
    finally:
        conn.close()


def variant(replay, n):
    """The replay as another game (another seed): taken as an upload, though not a score."""
    assert b"\n# seed 1\n" in replay
    return replay.replace(b"\n# seed 1\n", b"\n# seed %d\n" % (1000 + n), 1)


def wait_for(server, found):
    """The server's log lines for which found is true, once there is one."""
    deadline = time.monotonic() + HANG_GUARD
    while True:
        lines = [line for line in list(server.lines) if found(line)]
        if lines or time.monotonic() > deadline:
            return lines
        time.sleep(0.05)


def web_folder(parent):
    """A stand-in web build: every file the board serves at /play/, each a line of text."""
    folder = os.path.join(parent, "web")
    os.makedirs(folder, exist_ok=True)
    for name in web_lib.PAGE_FILES:
        with open(os.path.join(folder, name), "w") as f:
            f.write(("contents of " + name + "\n") * 20)
    return folder


class Front(unittest.TestCase):
    def setUp(self):
        files = board_lib.Scratch()
        self.addCleanup(files.remove)
        self.folder, self.server = board_lib.sqlite_board(self, "--web", web_folder(files.path))
        self.port = self.server.port

    def start(self, *options, program=None):
        folder = os.path.join(self.folder, "server%d" % time.monotonic_ns())
        os.makedirs(folder)
        server = board_lib.Board("sqlite:" + os.path.join(folder, "board.db"), folder, *options,
                                 program=program)
        self.addCleanup(server.stop)
        return server

    def test_ranges_never_cost_more_than_the_body(self):
        many = "bytes=" + ",".join(["0-"] * 2600)
        for path in ("/api/v1/boards/1", "/play/", "/play/varnox.data", "/"):
            with self.subTest(path):
                whole = request(self.port, "GET", path)[1]
                size = len(whole)
                cases = [
                    (many, 200, whole),
                    ("bytes=0-4,10-14", 200, whole),
                    ("bytes=2-5", 206, whole[2:6]),
                    ("bytes=-3", 206, whole[-3:]),
                    ("bytes=%d-" % (size - 1), 206, whole[-1:]),
                    ("bytes=%d-" % size, 416, b""),
                    ("items=0-1", 200, whole),
                    ("bytes=5-2", 200, whole),
                ]
                for header, status, body in cases:
                    got = request(self.port, "GET", path, headers={"Range": header})
                    self.assertEqual((got[0], got[1]), (status, body), header[:40])
                    self.assertLessEqual(int(got[2]["Content-Length"]), size)

    def test_heads_and_bodies_are_bounded_in_every_framing(self):
        token = self.server.new_player("BOUNDS")["token"]
        replay = board_lib.boss_replay()
        head = "POST /api/v1/runs HTTP/1.1\r\nHost: x\r\nAuthorization: Bearer %s\r\n" % token
        chunk = b"%x\r\n%s\r\n" % (64 << 10, b"#" * (64 << 10))
        cases = [
            ("a 100 KiB header line", b"GET / HTTP/1.1\r\nX-Big: " + b"a" * (100 << 10) +
             b"\r\n\r\n", 431),
            ("200 header fields", b"GET / HTTP/1.1\r\n" + b"".join(
                b"X-%d: 1\r\n" % i for i in range(200)) + b"\r\n", 431),
            ("a length of a terabyte, no body sent",
             head.encode() + b"Content-Length: 1000000000000\r\n\r\n", 413),
            ("a chunked body past the cap", head.encode() +
             b"Transfer-Encoding: chunked\r\n\r\n" + chunk * 5 + b"0\r\n\r\n", 413),
            ("a chunked body with a bad chunk size", head.encode() +
             b"Transfer-Encoding: chunked\r\n\r\nzz\r\n", 400),
            ("a player's body past 1 KiB", b"POST /api/v1/players HTTP/1.1\r\n"
             b"Content-Length: 2000\r\n\r\n" + b" " * 2000, 413),
        ]
        for what, data, status in cases:
            with self.subTest(what):
                reply = raw_exchange(self.port, data)
                self.assertEqual(status_of(reply), status, reply[:300])
                if status == 413:
                    self.assertRegex(reply, rb"at most (256|1) KiB")
        # A chunked upload within the cap is taken like any other.
        chunked = head.encode() + b"Transfer-Encoding: chunked\r\n\r\n" + b"%x\r\n%s\r\n0\r\n\r\n" % (
            len(variant(replay, 1)), variant(replay, 1))
        self.assertEqual(status_of(raw_exchange(self.port, chunked)), 202)
        # curl's "Expect: 100-continue" is answered before the body is sent.
        with socket.create_connection(("127.0.0.1", self.port), HANG_GUARD) as conn:
            conn.sendall(head.encode() + b"Expect: 100-continue\r\nContent-Length: %d\r\n\r\n" %
                         len(variant(replay, 2)))
            self.assertEqual(conn.recv(64), b"HTTP/1.1 100 Continue\r\n\r\n")
            conn.sendall(variant(replay, 2))
            self.assertEqual(status_of(conn.recv(65536)), 202)
        # A request with neither a length nor chunks has no body: the server does not wait
        # for the close.
        with socket.create_connection(("127.0.0.1", self.port), HANG_GUARD) as conn:
            conn.sendall(head.encode() + b"\r\n" + replay)
            self.assertEqual(status_of(conn.recv(65536)), 400)

    def test_uploads_are_taken_whatever_their_content_type(self):
        token = self.server.new_player("FORMS")["token"]
        # Past the 8 KiB that cpp-httplib allowed a form: a replay with a long comment.
        replay = board_lib.boss_replay().replace(b"\n2 z\n", b"\n2 z\n" + b"# a note\n" * 2000, 1)
        for n, kind in enumerate(("application/x-www-form-urlencoded",
                                  "multipart/form-data; boundary=x", "text/plain")):
            with self.subTest(kind):
                status, body, _ = request(self.port, "POST", "/api/v1/runs", variant(replay, n),
                                          {"Authorization": "Bearer " + token,
                                           "Content-Type": kind})
                self.assertEqual(status, 202, body)

    def test_slow_and_idle_connections_hold_no_one_up(self):
        # 250 idle connections and 250 that send a header line every second.
        idle = [socket.create_connection(("127.0.0.1", self.port), HANG_GUARD)
                for _ in range(250)]
        slow = [socket.create_connection(("127.0.0.1", self.port), HANG_GUARD)
                for _ in range(250)]
        for conn in slow:
            conn.sendall(b"GET / HTTP/1.1\r\n")
        try:
            for round in range(3):
                time.sleep(1)
                for conn in slow:
                    conn.sendall(b"X-Slow-%d: 1\r\n" % round)
                status, body, _ = request(self.port, "GET", "/api/v1/boards/1")
                self.assertEqual(status, 200, body)
            # The whole request has a deadline: the slow ones are cut however often they send.
            deadline = time.monotonic() + HANG_GUARD
            for conn in slow:
                conn.settimeout(max(0.1, deadline - time.monotonic()))
                try:
                    while True:
                        conn.sendall(b"X-More: 1\r\n")
                        data = conn.recv(4096)
                        if not data or status_of(data):
                            break
                except (socket.timeout, ConnectionResetError, BrokenPipeError):
                    pass
                self.assertLess(time.monotonic(), deadline, "a slow request was never cut")
        finally:
            for conn in idle + slow:
                conn.close()

    def test_clients_cannot_take_the_descriptors_the_verifier_needs(self):
        wrapper = os.path.join(self.folder, "limited-board")
        with open(wrapper, "w") as f:
            f.write("#!/bin/sh\nulimit -n 256\nexec %s \"$@\"\n" % board_lib.BOARD)
        os.chmod(wrapper, 0o755)
        server = self.start("--workers", "1", program=wrapper)
        token = server.new_player("FDS")["token"]
        replay = board_lib.boss_replay()
        # One keep-alive connection of the test's own, taken before the flood, for the upload
        # and its verdict.
        own = http.client.HTTPConnection("127.0.0.1", server.port, timeout=HANG_GUARD)
        self.addCleanup(own.close)

        def ask(method, path, body=None, headers=None):
            own.request(method, path, body, headers or {})
            reply = own.getresponse()
            return reply.status, json.loads(reply.read())

        self.assertEqual(ask("GET", "/api/v1/boards/1")[0], 200)
        held = []
        try:
            for _ in range(300):
                held.append(socket.create_connection(("127.0.0.1", server.port), HANG_GUARD))
            # The last ones were refused with an answer, not left hanging or taken.
            self.assertEqual(status_of(read_reply(held[-1])), 503)
            status, reply = ask("POST", "/api/v1/runs", replay,
                                {"Authorization": "Bearer " + token})
            self.assertEqual(status, 202, reply)
            run = reply["runs"][0]["id"]
            deadline = time.monotonic() + board_lib.VERDICT_WAIT
            while ask("GET", "/api/v1/runs/%d" % run)[1]["status"] == "pending":
                self.assertLess(time.monotonic(), deadline, "the run is still pending")
                time.sleep(0.1)
            verdict = ask("GET", "/api/v1/runs/%d" % run)[1]
            self.assertEqual(verdict["status"], "accepted", verdict)
        finally:
            for conn in held:
                conn.close()

    def test_addresses_loopback_proxies_and_ipv6_prefixes(self):
        def failures(server, address, source="127.0.0.1", count=20):
            headers = {"Authorization": "Bearer " + BAD_TOKEN, "X-Real-IP": address}
            return [request(server.port, "POST", "/api/v1/runs", b"x", headers, source)[0]
                    for _ in range(count)]

        # On [::], IPv4 clients arrive IPv4-mapped; every loopback address is the proxy's.
        server = self.start("--listen", "[::]:0", "--behind-proxy")
        self.assertEqual(failures(server, "203.0.113.1", "127.0.0.2"), [401] * 20)
        self.assertEqual(failures(server, "203.0.113.1", count=1), [429])
        self.assertEqual(failures(server, "203.0.113.2", count=1), [401])
        # IPv6 is limited by /64: another address of the same /64 is the same client.
        self.assertEqual(failures(server, "2001:db8:1:2::1", count=20), [401] * 20)
        self.assertEqual(failures(server, "2001:db8:1:2:ffff::9", count=1), [429])
        self.assertEqual(failures(server, "2001:db8:1:3::1", count=1), [401])
        # --trusted-proxy: only that address may name the client.
        named = self.start("--trusted-proxy", "127.0.0.3")
        failures(named, "203.0.113.7", "127.0.0.1")
        self.assertEqual(failures(named, "203.0.113.8", "127.0.0.1", count=1), [429])
        self.assertEqual(failures(named, "203.0.113.8", "127.0.0.3", count=1), [401])
        # No --behind-proxy but a proxy's header: said once.
        plain = self.start()
        failures(plain, "203.0.113.9", count=3)
        wait_for(plain, lambda line: "X-Real-IP" in line)
        failures(plain, "203.0.113.9", count=1)
        warnings = wait_for(plain, lambda line: "X-Real-IP" in line)
        self.assertEqual(len(warnings), 1, plain.lines)
        self.assertIn("--behind-proxy", warnings[0])

    def test_the_log_shows_paths_escaped(self):
        path = "/%0Avarnox-board:%20upload%2042%20verified%1B[31m"
        self.assertEqual(request(self.port, "GET", path)[0], 404)
        raw_exchange(self.port, b"GET /\x1b[2J\x07 HTTP/1.1\r\n\r\n")
        raw_exchange(self.port, b"GET /last HTTP/1.1\r\n\r\n")
        wait_for(self.server, lambda line: "/last" in line)
        self.assertFalse([line for line in self.server.lines if line.startswith(
            "varnox-board: upload")], self.server.lines)
        self.assertFalse([line for line in self.server.lines if "\x1b" in line or "\x07" in line])
        self.assertTrue([line for line in self.server.lines if "\\x0avarnox-board" in line],
                        self.server.lines)

    def test_tokens_are_never_cached_and_pages_never_framed(self):
        status, body, headers = request(self.port, "POST", "/api/v1/players",
                                        json.dumps({"name": "NOSTORE"}))
        self.assertEqual(status, 201, body)
        self.assertEqual(headers["Cache-Control"], "no-store")
        status, _, headers = request(self.port, "GET", "/api/v1/boards/1",
                                     headers={"Authorization": "Bearer " + BAD_TOKEN})
        self.assertEqual(headers["Cache-Control"], "no-store")
        for path in ("/", "/runs/1", "/play/", "/play/index.html"):
            with self.subTest(path):
                policy = request(self.port, "GET", path)[2]["Content-Security-Policy"]
                self.assertIn("frame-ancestors 'none'", policy)
                self.assertIn("default-src 'none'", policy)

    def test_health_and_metrics_for_the_operator(self):
        status, body, headers = request(self.port, "GET", "/healthz")
        self.assertEqual((status, json.loads(body)), (200, {"database": "ok"}))
        token = self.server.new_player("METRIC")["token"]
        status, reply = self.server.upload(token, board_lib.boss_replay())
        self.assertEqual(self.server.wait_verdict(reply["runs"][0]["id"])["status"], "accepted")
        self.assertEqual(request(self.port, "GET", "/nothing")[0], 404)
        status, body, headers = request(self.port, "GET", "/metrics")
        self.assertEqual(status, 200)
        self.assertTrue(headers["Content-Type"].startswith("text/plain; version=0.0.4"))
        text = body.decode()
        for line in ('varnox_board_requests_total{route="/healthz",status="200"} 1',
                     'varnox_board_requests_total{route="/api/v1/runs",status="202"} 1',
                     'varnox_board_requests_total{route="-",status="404"} 1',
                     'varnox_board_request_seconds_count{route="/healthz"} 1',
                     'varnox_board_request_seconds_bucket{route="/healthz",le="+Inf"} 1',
                     "varnox_board_queue_length 0",
                     'varnox_board_verifications_total{outcome="accepted"} 1',
                     'varnox_board_verifier_failures_total{then="failed"} 0'):
            self.assertIn(line + "\n", text)
        # Through the proxy the metrics are not there.
        self.assertEqual(request(self.port, "GET", "/metrics", headers={"X-Real-IP": "192.0.2.1"})[0],
                         404)


class HeldHandlers(board_lib.OnPostgres, unittest.TestCase):
    """Requests that wait on the database hold handler threads, never the threads that read and
    write the connections."""

    def test_answers_from_memory_while_every_handler_waits_on_the_database(self):
        url = self.database()
        scratch = board_lib.Scratch()
        self.addCleanup(scratch.remove)
        # The web build's files are answered from memory, like a cached board (which ages out
        # within seconds, so it is not the one asked for here).
        server = board_lib.Board(url, scratch.path, "--threads", "4", "--io-threads", "1",
                                 "--workers", "1", "--web", web_folder(scratch.sub("web")))
        self.addCleanup(server.stop)
        # A session holding every table of the board: a handler reading one waits for it.
        locker = subprocess.Popen(["psql", "-X", "-q", "-d", url], stdin=subprocess.PIPE,
                                  stdout=subprocess.DEVNULL, env=self.postgres.env)
        self.addCleanup(locker.wait)
        self.addCleanup(locker.stdin.close)
        locker.stdin.write(b"BEGIN; DO $$ DECLARE t text; BEGIN FOR t IN SELECT tablename FROM "
                           b"pg_tables WHERE schemaname = 'public' LOOP EXECUTE format('LOCK TABLE "
                           b"%I IN ACCESS EXCLUSIVE MODE', t); END LOOP; END $$;\n")
        locker.stdin.flush()
        lock_waits = "SELECT count(*) FROM pg_stat_activity WHERE wait_event_type = 'Lock'"
        locked = ("SELECT count(*) FROM pg_locks WHERE mode = 'AccessExclusiveLock' AND granted "
                  "AND relation = 'runs'::regclass")
        deadline = time.monotonic() + HANG_GUARD
        while self.postgres.sql(url, locked) != "1":
            self.assertLess(time.monotonic(), deadline, "the tables were never locked")
            time.sleep(0.05)
        held = []
        askers = [threading.Thread(target=lambda n=n: held.append(
            request(server.port, "GET", "/api/v1/runs/%d" % n)[0])) for n in range(1, 7)]
        for asker in askers:
            asker.start()
        while int(self.postgres.sql(url, lock_waits)) < 1:
            self.assertLess(time.monotonic(), deadline, "no handler reached the database")
            time.sleep(0.05)
        for path, status in (("/play/", 200), ("/play/page.js", 200), ("/play", 302)):
            self.assertEqual(request(server.port, "GET", path)[0], status, path)
        self.assertEqual(held, [])
        locker.stdin.write(b"ROLLBACK;\n")
        locker.stdin.flush()
        for asker in askers:
            asker.join()
        self.assertEqual(held, [404] * 6)


if __name__ == "__main__":
    unittest.main()
