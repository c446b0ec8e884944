#!/usr/bin/env python3
"""Benchmarks of the score board (not tests; figures on standard output):

  reads   GET /api/v1/boards/1?period=all with 10,000 players and 100,000 runs in SQLite, against
          nginx serving the same bytes as a static file, wrk -t4 -c64 -d10s each, on loopback;
          then cache misses: 200 GETs in turn, each with an around= of its own, both periods
  verify  one boss-run verification (a worker process, start-up included) against the runner
          playing the same replay, and throughput with a full queue of distinct games at 1, 2, 4
          and 8 workers (one file sent again is one game: board_lib.distinct_replays)
  verdict upload-to-verdict times of a boss run and 19 distinct shorter games on an idle server
          (median, p95)
  flood   an honest player's upload-to-verdict time while another floods the queue with 40
          distinct games from the same address, on 2 workers: with the per-player caps lifted (the turns
          by player alone), and with the default caps (the flood's uploads past 10 refused)

Run after a default build: /usr/bin/python3 bench/board_bench.py [reads] [verify] [verdict] [flood]
(VARNOX_BOARD=PROGRAM measures another build of the board, an older one too.)
"""
import http.client
import json
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "board"))
import board_lib  # noqa: E402

UNLIMITED = ("--runs-per-minute", "100000", "--names-per-hour", "100000", "--queue", "100000")
NGINX_CONF = """worker_processes 4;
pid {dir}/nginx.pid;
error_log {dir}/error.log;
daemon off;
events {{ worker_connections 1024; }}
http {{
  access_log off;
  client_body_temp_path {dir}/tmp; proxy_temp_path {dir}/tmp; fastcgi_temp_path {dir}/tmp;
  uwsgi_temp_path {dir}/tmp; scgi_temp_path {dir}/tmp;
  types {{ application/json json; }}
  server {{ listen 127.0.0.1:{port}; root {dir}/html; }}
}}
"""


def wrk(url):
    out = subprocess.run(["wrk", "-t4", "-c64", "-d10s", url], stdout=subprocess.PIPE,
                         text=True, check=True).stdout
    return float(next(l.split()[1] for l in out.splitlines() if l.startswith("Requests/sec")))


def reads(tmp):
    database = os.path.join(tmp, "board.db")
    server = board_lib.Board("sqlite:" + database, tmp)
    server.stop()  # the schema is made; now the rows
    board_lib.seed_board("sqlite:" + database, 10000, board_lib.seeded_runs(10000, 100000))
    server = board_lib.Board("sqlite:" + database, tmp, "--threads", "128")
    try:
        misses = []
        for i in range(200):
            start = time.monotonic()
            status, _, _ = server.request("GET", "/api/v1/boards/1?period=%s&around=%d" % (
                ("all", "week")[i % 2], i + 1))
            misses.append(time.monotonic() - start)
            assert status == 200
        misses.sort()
        print("reads: cache misses, 200 in turn: median %.4f s, p95 %.4f s" % (
            statistics.median(misses), misses[189]))
        path = "/api/v1/boards/1?period=all"
        status, body, _ = server.request("GET", path)
        assert status == 200
        site = os.path.join(tmp, "nginx")
        os.makedirs(os.path.join(site, "html"))
        os.makedirs(os.path.join(site, "tmp"))
        with open(os.path.join(site, "html", "board.json"), "wb") as f:
            f.write(body)
        port = server.port + 1
        with open(os.path.join(site, "nginx.conf"), "w") as f:
            f.write(NGINX_CONF.format(dir=site, port=port))
        nginx = subprocess.Popen(["nginx", "-p", site, "-c", os.path.join(site, "nginx.conf")],
                                 start_new_session=True)
        try:
            time.sleep(0.5)
            figures = {"nginx": [], "board": []}
            for _ in range(2):
                figures["nginx"].append(wrk("http://127.0.0.1:%d/board.json" % port))
                figures["board"].append(wrk(server.url + path))
        finally:
            os.killpg(nginx.pid, signal.SIGTERM)
            nginx.wait()
        print("reads: %d bytes; nginx %s req/s, board %s req/s; board/nginx %.2f" % (
            len(body), [round(x) for x in figures["nginx"]], [round(x) for x in figures["board"]],
            statistics.mean(figures["board"]) / statistics.mean(figures["nginx"])))
    finally:
        server.stop()


def timed(command, stdin=None):
    start = time.monotonic()
    subprocess.run(command, input=stdin, stdout=subprocess.DEVNULL, check=True,
                   cwd=board_lib.ROOT, env={})
    return time.monotonic() - start


def verify(tmp):
    replay = board_lib.boss_replay()
    path = os.path.join(tmp, "boss.replay")
    with open(path, "wb") as f:
        f.write(replay)
    runner = min(timed([board_lib.SIM, "--keys", path, "--data", board_lib.ROOT]) for _ in range(5))
    worker = min(timed([board_lib.BOARD, "verify-worker", "--data", board_lib.ROOT], replay)
                 for _ in range(5))
    print("verify: runner %.3f s, board worker %.3f s a boss run; worker speed %.2fx the runner's"
          % (runner, worker, runner / worker))
    # One file sent again is one game: the queue gets games of their own (not boss runs).
    distinct = board_lib.distinct_replays(64)
    for workers in (1, 2, 4, 8):
        folder = tempfile.mkdtemp(dir=tmp)
        server = board_lib.Board("sqlite:" + os.path.join(folder, "b.db"), folder, *UNLIMITED,
                                 "--workers", str(workers))
        try:
            token = server.new_player("Q")["token"]
            count = 8 * workers
            start = time.monotonic()
            runs = [server.upload(token, one)[1]["runs"][0]["id"] for one in distinct[:count]]
            for run in runs:
                assert server.wait_verdict(run)["status"] == "accepted"
            elapsed = time.monotonic() - start
            print("verify: %d workers, %d boss runs queued: %.1f s, %.2f runs/s" % (
                workers, count, elapsed, count / elapsed))
        finally:
            server.stop()


def verdict(tmp):
    replay = board_lib.boss_replay()
    server = board_lib.Board("sqlite:" + os.path.join(tmp, "v.db"), tmp, *UNLIMITED)
    try:
        token = server.new_player("V")["token"]
        times = []
        for one in [replay] + board_lib.distinct_replays(19):
            start = time.monotonic()
            run = server.upload(token, one)[1]["runs"][0]["id"]
            while server.json("GET", "/api/v1/runs/%d" % run)[1]["status"] == "pending":
                time.sleep(0.005)
            times.append(time.monotonic() - start)
        times.sort()
        print("verdict: upload to verdict of a boss run and 19 shorter games, 20 in turn: median %.3f s, p95 %.3f s"
              % (statistics.median(times), times[int(0.95 * len(times)) - 1]))
    finally:
        server.stop()


def from_address(server, method, path, body=None, headers=None):
    connection = http.client.HTTPConnection("127.0.0.1", server.port, timeout=60,
                                            source_address=("127.0.0.2", 0))
    connection.request(method, path, body, headers or {})
    answer = json.loads(connection.getresponse().read())
    connection.close()
    return answer


def flood(tmp):
    replay = board_lib.boss_replay()
    with subprocess.Popen([board_lib.BOARD, "--help"], stdout=subprocess.PIPE, text=True) as help:
        capped = "--queue-per-player" in help.stdout.read()
    lifted = ("--queue-per-player", "100000", "--frames-per-player", "1000000000") if capped else ()
    for name, options in (("caps lifted", lifted), ("default caps", ())):
        if name == "default caps" and not capped:
            continue
        folder = tempfile.mkdtemp(dir=tmp)
        server = board_lib.Board("sqlite:" + os.path.join(folder, "f.db"), folder, *UNLIMITED,
                                 "--workers", "2", *options)
        try:
            flooder = server.new_player("FLOOD")["token"]
            refused = sum(server.upload(flooder, one)[0] != 202
                          for one in board_lib.distinct_replays(40))
            # The honest player sends from an address of its own (127.0.0.2), as on the internet.
            token = from_address(server, "POST", "/api/v1/players", b'{"name": "HONEST"}')["token"]
            start = time.monotonic()
            run = from_address(server, "POST", "/api/v1/runs", replay,
                               {"Authorization": "Bearer " + token})["runs"][0]["id"]
            while from_address(server, "GET", "/api/v1/runs/%d" % run)["status"] == "pending":
                time.sleep(0.01)
            print("flood (%s): the honest upload's verdict after %.2f s; %d of the flood's 40 "
                  "refused" % (name, time.monotonic() - start, refused))
        finally:
            server.stop()


if __name__ == "__main__":
    chosen = sys.argv[1:] or ["reads", "verify", "verdict", "flood"]
    for name in chosen:
        tmp = tempfile.mkdtemp(prefix="varnox-board-bench-")
        try:
            globals()[name](tmp)
        finally:
            shutil.rmtree(tmp, ignore_errors=True)
