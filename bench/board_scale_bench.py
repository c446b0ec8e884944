#!/usr/bin/env python3
"""The board at scale (not tests; figures on standard output), on SQLite and on a PostgreSQL this
starts in a scratch folder, with boards seeded straight into the tables (a player for every 10
runs, two ships, four weeks):

  misses   around= pages the cache has never seen, 200 in turn (each a player of its own): deep
           in the board (the last tenth of its ranks) and at its top; median, p95, and their ratio
  reads    a cached board read with wrk -c64 and -c512, straight, behind nginx, and nginx serving
           the same bytes as a file (board_front_bench's proxy round), on the largest board
  verify   distinct replays through a full queue on PostgreSQL with 1, 2 and 3 servers of
           --workers 2 each: runs verified a second
  verdict  upload to verdict on PostgreSQL, 2 servers: a stream (an upload every 0.5 s) and a
           burst (all at once); median, p95 and the slowest

Run after a default build:
  /usr/bin/python3 bench/board_scale_bench.py [misses] [reads] [verify] [verdict]
      [--runs 10000,100000,1000000] [--engines sqlite,postgres]
"""
import itertools
import os
import statistics
import sys
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "board"))
sys.path.insert(0, HERE)
import board_front_bench  # noqa: E402
import board_lib  # noqa: E402

QUEUE_OPEN = ("--runs-per-minute", "100000", "--names-per-hour", "100000", "--queue", "100000",
              "--queue-per-player", "100000", "--frames-per-player", "1000000000")
MISSES = 200


def quantiles(times):
    times = sorted(times)
    return statistics.median(times), times[int(0.95 * len(times)) - 1], times[-1]


def timed_get(server, path):
    start = time.monotonic()
    status, _, _ = server.request("GET", path)
    assert status == 200, (status, path)
    return time.monotonic() - start


def misses(engine, runs, server, seeded):
    ranked = board_lib.expected_board(seeded, 1)
    deep = [p for p, _, _ in ranked[len(ranked) * 9 // 10:]][:MISSES]
    top = [p for p, _, _ in ranked[:MISSES]]
    figures = {}
    for name, players in (("deep", deep), ("top", top)):
        figures[name] = quantiles([timed_get(server, "/api/v1/boards/1?period=all&around=%d" % p)
                                   for p in players])
    print("misses %-8s %8d runs, %6d ranked: deep median %.2f ms, p95 %.2f ms; top median %.2f "
          "ms, p95 %.2f ms; deep/top %.2f" % (
              engine, runs, len(ranked), figures["deep"][0] * 1000, figures["deep"][1] * 1000,
              figures["top"][0] * 1000, figures["top"][1] * 1000,
              figures["deep"][0] / figures["top"][0]), flush=True)


def seeded_board(engine, runs, scratch, postgres):
    url = (postgres.new_database() if engine == "postgres"
           else "sqlite:" + os.path.join(scratch.sub("%s%d" % (engine, runs)), "board.db"))
    board_lib.Board(url, scratch.sub("schema")).stop()
    seeded = board_lib.seeded_runs(max(1, runs // 10), runs)
    start = time.monotonic()
    board_lib.seed_board(url, max(1, runs // 10), seeded)
    print("seed %-8s %8d runs in %.0f s" % (engine, runs, time.monotonic() - start), flush=True)
    return url, seeded


NAMES = itertools.count(1)


def uploads(servers, replays):
    """Sends each replay from a player of its own, to the servers in turn; (server, run id)s."""
    ids = []
    for i, replay in enumerate(replays):
        server = servers[i % len(servers)]
        token = server.new_player("U%08x" % next(NAMES))["token"]
        status, reply = server.upload(token, replay)
        assert status == 202, (status, reply)
        ids.append((server, reply["runs"][0]["id"]))
    return ids


def verify(url, scratch):
    replays = board_lib.distinct_replays(72)
    for count in (1, 2, 3):
        servers = [board_lib.Board(url, scratch.sub("verify%d_%d" % (count, i)), *QUEUE_OPEN,
                                   "--workers", "2") for i in range(count)]
        try:
            start = time.monotonic()
            runs = uploads(servers, replays[(count - 1) * 24:count * 24])
            for server, run in runs:
                server.wait_verdict(run)
            elapsed = time.monotonic() - start
            print("verify: %d servers x 2 workers, 24 runs queued: %.1f s, %.2f runs/s" % (
                count, elapsed, 24 / elapsed), flush=True)
        finally:
            for server in servers:
                server.stop()


def verdict(url, scratch):
    replays = board_lib.distinct_replays(40)
    servers = [board_lib.Board(url, scratch.sub("verdict%d" % i), *QUEUE_OPEN, "--workers", "2")
               for i in range(2)]
    try:
        for name, batch, gap in (("stream", replays[:20], 0.5), ("burst", replays[20:], 0)):
            times, waiters = [], []

            def wait(server, run, sent):
                while server.json("GET", "/api/v1/runs/%d" % run)[1]["status"] == "pending":
                    time.sleep(0.01)
                times.append(time.monotonic() - sent)

            for replay in batch:
                sent = time.monotonic()
                (server, run), = uploads(servers, [replay])
                waiters.append(threading.Thread(target=wait, args=(server, run, sent)))
                waiters[-1].start()
                time.sleep(gap)
            for waiter in waiters:
                waiter.join()
            median, p95, slowest = quantiles(times)
            print("verdict (%s, 2 servers x 2 workers, %d uploads): median %.2f s, p95 %.2f s, "
                  "slowest %.2f s" % (name, len(batch), median, p95, slowest), flush=True)
    finally:
        for server in servers:
            server.stop()


def main():
    args = sys.argv[1:]

    def option(name, default):
        return board_front_bench.option(args, name, default)

    sizes = [int(n) for n in option("--runs", "10000,100000").split(",")]
    engines = option("--engines", "sqlite,postgres").split(",")
    which = args or ["misses", "reads", "verify", "verdict"]
    scratch = board_lib.Scratch()
    postgres = board_lib.Postgres(scratch.sub("pg")) if "postgres" in engines or \
        "verify" in which or "verdict" in which else None
    try:
        for engine in engines:
            for runs in sizes:
                if "misses" not in which and not ("reads" in which and runs == sizes[-1]):
                    continue
                url, seeded = seeded_board(engine, runs, scratch, postgres)
                server = board_lib.Board(url, scratch.sub("server"))
                try:
                    if "misses" in which:
                        misses(engine, runs, server, seeded)
                    if "reads" in which and runs == sizes[-1]:
                        print("reads on %s, %d runs:" % (engine, runs), flush=True)
                        board_front_bench.proxy_attack(server, scratch.sub("nginx%s" % engine))
                finally:
                    server.stop()
        if "verify" in which:
            verify(postgres.new_database(), scratch)
        if "verdict" in which:
            verdict(postgres.new_database(), scratch)
    finally:
        if postgres:
            postgres.stop()
        scratch.remove()


if __name__ == "__main__":
    main()
