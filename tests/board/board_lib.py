"""Shared by the board's tests: a real varnox-board on 127.0.0.1 in its own process group, a real
PostgreSQL started in a scratch folder, replays recorded as the game records them, and HTTP."""

import json
import os
import pwd
import random
import re
import resource
import shutil
import signal
import sqlite3
import subprocess
import tempfile
import threading
import time
import urllib.error
import urllib.request

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
BUILD = os.path.join(ROOT, "build", "default")
BOARD = os.environ.get("VARNOX_BOARD", os.path.join(BUILD, "varnox-board"))
BOARD_PROBE = os.environ.get("VARNOX_BOARD_PROBE", os.path.join(BUILD, "varnox-board-probe"))
SIM = os.environ.get("VARNOX_SIM", os.path.join(BUILD, "varnox-sim"))
RECORD = os.environ.get("VARNOX_RECORD_REPLAY", os.path.join(BUILD, "record_replay"))
PG_BIN = "/usr/lib/postgresql/15/bin"
BOSS_KEYS = os.path.join(ROOT, "tests", "scripts", "boss_run.keys")
VERDICT_WAIT = 300  # seconds: a hang guard for sanitized builds on a loaded machine, not a timing

_replays = {}


def sanitized():
    """True for the AddressSanitizer build, whose re-plays take about 20 times the CPU time."""
    with open(BOARD, "rb") as f:
        return b"__asan_init" in f.read()


def scratch_env(folder):
    """The environment of a process that may touch nothing outside folder."""
    env = dict(os.environ, HOME=folder)
    for name in ("XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"):
        env[name] = os.path.join(folder, name.lower())
    return env


def boss_replay():
    """The boss run recorded as the game records a player: one cleared game."""
    if "boss" not in _replays:
        with tempfile.TemporaryDirectory() as folder:
            _replays["boss"] = subprocess.run([RECORD, BOSS_KEYS, "1", "8300"], check=True,
                                              cwd=ROOT, env=scratch_env(folder),
                                              stdout=subprocess.PIPE).stdout
    return _replays["boss"]


def late_boss_replay(delay):
    """The boss run begun delay frames late: that long on the title first, cheap frames that a
    re-play must still play."""
    key = "late%d" % delay
    if key not in _replays:
        with tempfile.TemporaryDirectory() as folder:
            keys = os.path.join(folder, "late.keys")
            with open(BOSS_KEYS) as boss, open(keys, "w") as out:
                for line in boss:
                    if line.strip() and not line.startswith("#"):
                        span, held = line.split()
                        out.write("%s %s\n" % ("-".join(str(int(f) + delay) for f in span.split("-")),
                                               held))
            _replays[key] = subprocess.run([RECORD, keys, "1", str(8300 + delay)], check=True,
                                           cwd=ROOT, env=scratch_env(folder),
                                           stdout=subprocess.PIPE).stdout
    return _replays[key]


# A game that fires for a while and then waits for its game over, whatever the seed.
WAITING_GAME_KEYS = "2 z\n5 right\n7 z\n200-900 z\n"


def distinct_replays(count):
    """count replays of as many games (the one route from the first seeds whose game is over by
    frame 5300), each one game over: for tests that need many uploads, since one file sent again
    is the same game."""
    key = "distinct %d" % count
    if key not in _replays:
        with tempfile.TemporaryDirectory() as folder:
            keys = os.path.join(folder, "waiting.keys")
            with open(keys, "w") as out:
                out.write(WAITING_GAME_KEYS)
            recorders = [subprocess.Popen([RECORD, keys, str(seed), "5300"], cwd=ROOT,
                                          env=scratch_env(folder), stdout=subprocess.PIPE)
                         for seed in range(1, 2 * count + 1)]
            replays = [recorder.communicate()[0] for recorder in recorders]
            assert all(recorder.returncode == 0 for recorder in recorders)
            over = [r for r in replays if re.search(rb"^# game 1 .* end game-over", r, re.M)]
            assert len(over) >= count, len(over)
            _replays[key] = over[:count]
    return _replays[key]


def boss_variant(span):
    """The boss run with one span more (a line of a keys file, before the route's span after it):
    another game, by its identity, though a key read on the title screen changes nothing there."""
    if span not in _replays:
        frame = int(span.split()[0].split("-")[0])
        with tempfile.TemporaryDirectory() as folder, open(BOSS_KEYS) as boss:
            lines, placed = [], False
            for line in boss.read().splitlines():
                if not placed and line[:1].isdigit() and int(line.split()[0].split("-")[0]) > frame:
                    lines.append(span)
                    placed = True
                lines.append(line)
            keys = os.path.join(folder, "variant.keys")
            with open(keys, "w") as out:
                out.write("\n".join(lines) + "\n")
            _replays[span] = subprocess.run([RECORD, keys, "1", "8300"], check=True, cwd=ROOT,
                                            env=scratch_env(folder), stdout=subprocess.PIPE).stdout
    return _replays[span]


# After the boss run's clear and the title: the ship select, a second game with fire held for a
# while and then nothing until its game over, and a third game still playing when the file ends.
SECOND_AND_THIRD_GAMES = "8210 z\n8214 z\n8400-9000 z\n" + "".join(
    "%d z\n" % frame for frame in range(16000, 16080, 10))


def three_games_replay():
    """One file of three games: the boss run cleared, a game over, a quit game."""
    if "three" not in _replays:
        with tempfile.TemporaryDirectory() as folder:
            keys = os.path.join(folder, "three.keys")
            with open(BOSS_KEYS) as boss, open(keys, "w") as out:
                out.write(boss.read() + SECOND_AND_THIRD_GAMES)
            _replays["three"] = subprocess.run([RECORD, keys, "1", "18000"], check=True,
                                               cwd=ROOT, env=scratch_env(folder),
                                               stdout=subprocess.PIPE).stdout
    return _replays["three"]


def game_lines(replay):
    """Every "# game" line as (game, ship, score, end)."""
    return [(int(m[1]), int(m[2]), int(m[3]), m[4].decode()) for m in re.finditer(
        rb"^# game (\d+) ship (\d+) score (\d+) frames \S+ end (\S+)", replay, re.M)]


def game_line(replay):
    """The first "# game" line's fields as a dict."""
    line = re.search(rb"^# game 1 ship (\d+) score (\d+) frames (\d+)-(\d+) end (\S+)"
                     rb"( \(TYPE-[AB]\))?$", replay, re.M)
    return {"ship": int(line[1]), "score": int(line[2]), "first": int(line[3]),
            "last": int(line[4]), "end": line[5].decode()}


# What schema 5 adds (the bests rows' entries, their counts by score, the best-run indexes and the
# shared rate limits), taken away again.
UNDO_FIFTH_SCHEMA = "".join("DROP INDEX IF EXISTS %s;" % index for index in (
    "runs_best_all", "runs_best_week", "runs_sealed_best_all", "runs_sealed_best_week")) + "".join(
    "ALTER TABLE %s DROP COLUMN %s;" % (table, column) for table in ("bests", "sealed_bests")
    for column in ("name", "game", "submitted", "sealed")) + (
    "DROP TABLE rate_windows; DROP TABLE bests_counts; DROP TABLE sealed_bests_counts;"
    " UPDATE schema_version SET version = 4;")


def as_fourth_schema(path):
    """Turns the SQLite board at path back into schema 4, as a board before the bests rows
    carried their entries, the best-run indexes and the shared rate limits left it (its rows
    stay)."""
    db = sqlite3.connect(path)
    db.executescript(UNDO_FIFTH_SCHEMA)
    db.close()


def as_third_schema(path):
    """Turns the SQLite board at path back into schema 3, as a board before tickets and
    identities left it (its rows stay)."""
    as_fourth_schema(path)
    db = sqlite3.connect(path)
    db.executescript(UNDO_OWNERSHIP_SCHEMA + "UPDATE schema_version SET version = 3;")
    db.close()


def as_second_schema(path):
    """Turns the SQLite board at path back into schema 2, as a board before the verification's
    retries, queue shares and folded names left it (its rows stay)."""
    as_third_schema(path)
    db = sqlite3.connect(path)
    db.executescript(
        "DROP INDEX IF EXISTS players_by_fold; DROP INDEX IF EXISTS players_by_last_claim;"
        " DROP INDEX IF EXISTS uploads_by_player; DROP INDEX IF EXISTS uploads_by_address;"
        " ALTER TABLE players DROP COLUMN name_fold; ALTER TABLE players DROP COLUMN last_claim;" +
        "".join(" ALTER TABLE uploads DROP COLUMN %s;" % column
                for column in ("attempts", "retry_at", "failure", "address", "frames")) +
        " UPDATE schema_version SET version = 2;")
    db.close()


def as_first_schema(path):
    """Turns the SQLite board at path back into schema 1, as a board before the bests table
    left it (its rows stay); the next server's start migrates it again."""
    as_second_schema(path)
    db = sqlite3.connect(path)
    db.executescript("DROP TABLE IF EXISTS bests; DROP INDEX IF EXISTS runs_by_player;"
                     " UPDATE schema_version SET version = 1;")
    db.close()


# What the ownership step of the migrations adds, taken away again.
UNDO_OWNERSHIP_SCHEMA = """
    DROP TABLE identities; DROP TABLE upload_keys; DROP TABLE sealed_bests;
    DROP INDEX runs_by_keys; DROP INDEX uploads_by_ticket;
    ALTER TABLE runs DROP COLUMN ticket; ALTER TABLE runs DROP COLUMN last_frame;
    ALTER TABLE runs DROP COLUMN keys_digest; ALTER TABLE runs DROP COLUMN identity;
    ALTER TABLE uploads DROP COLUMN ticket; ALTER TABLE uploads DROP COLUMN recheck;
    DROP TABLE tickets;
"""


# The bests rows of seeded runs, as the board's refresh leaves them: each player's best shown run
# per ship, all time (0) and per week, ties to the earlier run.
SEED_WEEK = "((submitted + 259200) / 604800 * 604800 - 259200)"
SEED_BESTS = """INSERT INTO bests (ship, period_start, player, run, score, name, game, submitted, sealed)
    SELECT ship, period, player, id, score, name, game, submitted, 0 FROM (
      SELECT r.ship, {period} AS period, r.player, r.id, r.score, p.name, r.game, r.submitted,
        ROW_NUMBER() OVER (PARTITION BY r.player, r.ship, {period} ORDER BY r.score DESC, r.id) AS n
      FROM runs r JOIN players p ON p.id = r.player
      WHERE r.status = 'accepted' AND r.hidden = 0 AND p.banned = 0) b WHERE n = 1"""


def seeded_runs(players, runs, seed=1):
    """Accepted runs spread over players, two ships and the last four weeks, as (id, player,
    ship, score, submitted); scores in steps of 10, so that many tie."""
    rng = random.Random(seed)
    now = int(time.time())
    return [(i, rng.randrange(1, players + 1), rng.choice((1, 2)),
             rng.randrange(0, 50000) // 10 * 10, now - rng.randrange(0, 28 * 86400))
            for i in range(1, runs + 1)]


def seed_board(url, players, runs):
    """Writes players P00001.. and runs (seeded_runs) straight into the tables of the board at
    url (SQLite or PostgreSQL, its schema made by a server's start), with their bests rows and
    their counts by score."""
    now = int(time.time())
    player_rows = [(i, "P%06d" % i, "p%06d" % i, "p%06d" % i, "%064x" % i, now)
                   for i in range(1, players + 1)]
    run_rows = [(i, 1, 1, player, ship, score, score, 5000, "accepted", when, when)
                for i, player, ship, score, when in runs]
    tables = (("players (id, name, name_key, name_fold, token_hash, created)", player_rows),
              ("uploads (id, player, replay, submitted, status)", [(1, 1, "#", now, "done")]),
              ("runs (id, upload, game, player, ship, claimed, score, frames, status, submitted,"
               " verified)", run_rows))
    bests = [SEED_BESTS.format(period=period) for period in ("0", SEED_WEEK)] + [
        "INSERT INTO bests_counts (ship, period_start, score, count)"
        " SELECT ship, period_start, score, COUNT(*) FROM bests GROUP BY ship, period_start, score"]
    if url.startswith("sqlite:"):
        db = sqlite3.connect(url[len("sqlite:"):])
        for table, rows in tables:
            db.executemany("INSERT INTO %s VALUES (%s)" % (table, ",".join("?" * len(rows[0]))),
                           rows)
        for statement in bests:
            db.execute(statement)
        db.commit()
        db.execute("ANALYZE")
        db.close()
        return
    script = []
    for table, rows in tables:
        script.append("COPY %s FROM STDIN WITH (FORMAT csv);" % table)
        script.extend(",".join(str(v) for v in row) for row in rows)
        script.append("\\.")
    script += [s + ";" for s in bests]
    script += ["SELECT setval(pg_get_serial_sequence('%s', 'id'), (SELECT MAX(id) FROM %s));"
               % (t, t) for t in ("players", "uploads", "runs")]
    script.append("VACUUM ANALYZE;")
    subprocess.run(["psql", "-q", "-v", "ON_ERROR_STOP=1", url],
                   input="\n".join(script) + "\n", text=True, check=True,
                   stdout=subprocess.DEVNULL)


def expected_board(runs, ship, banned=()):
    """The all-time board of seeded runs for ship, as (player, score, run) in rank order."""
    best = {}
    for run, player, run_ship, score, _ in runs:
        if run_ship == ship and player not in banned:
            if player not in best or (score, -run) > (best[player][0], -best[player][1]):
                best[player] = (score, run)
    return sorted(((p, s, r) for p, (s, r) in best.items()), key=lambda e: (-e[1], e[2]))


def _fill_disk():
    signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
    resource.setrlimit(resource.RLIMIT_FSIZE, (0, 0))


class Board:
    """One varnox-board serve process; its stderr is kept in lines."""

    def __init__(self, database, folder, *options, program=None, full_disk=False, env=None):
        """full_disk: no file of the server's may grow (RLIMIT_FSIZE 0, with SIGXFSZ ignored, so
        that a write fails as on a full disk); env: variables added to its environment."""
        self.folder = folder
        self.lines = []
        self.process = subprocess.Popen(
            [program or BOARD, "serve", "--listen", "127.0.0.1:0", "--database", database, *options],
            cwd=folder, env=dict(scratch_env(folder), **(env or {})), stdin=subprocess.DEVNULL,
            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, start_new_session=True,
            preexec_fn=_fill_disk if full_disk else None)
        self.port = None
        for raw in self.process.stderr:
            line = raw.decode(errors="replace").rstrip("\n")
            self.lines.append(line)
            found = re.search(r"listening on \S*:(\d+) ", line)  # 127.0.0.1 or [::]
            if found:
                self.port = int(found[1])
                break
        self.reader = threading.Thread(target=self._drain, daemon=True)
        self.reader.start()
        if self.port is None:
            self.stop()
            raise AssertionError("varnox-board did not start:\n" + "\n".join(self.lines))
        self.url = "http://127.0.0.1:%d" % self.port

    def _drain(self):
        for raw in self.process.stderr:
            self.lines.append(raw.decode(errors="replace").rstrip("\n"))

    def kill(self, sig=signal.SIGKILL):
        """Ends the server and every process it started (its verifiers)."""
        try:
            os.killpg(self.process.pid, sig)
        except ProcessLookupError:
            pass
        self.process.wait()
        self.reader.join(10)
        self.process.stderr.close()

    def stop(self):
        self.kill(signal.SIGKILL)

    def request(self, method, path, body=None, headers=None):
        """(status, body bytes, headers) of one request."""
        data = body.encode() if isinstance(body, str) else body
        req = urllib.request.Request(self.url + path, data=data, method=method,
                                     headers=headers or {})
        try:
            with urllib.request.urlopen(req, timeout=60) as reply:
                return reply.status, reply.read(), reply.headers
        except urllib.error.HTTPError as error:
            return error.code, error.read(), error.headers

    def json(self, method, path, body=None, headers=None):
        status, data, _ = self.request(method, path, body, headers)
        return status, json.loads(data)

    def new_player(self, name):
        status, reply = self.json("POST", "/api/v1/players", json.dumps({"name": name}),
                                  {"Content-Type": "application/json"})
        assert status == 201, (status, reply)
        return reply

    def upload(self, token, replay):
        return self.json("POST", "/api/v1/runs", replay, {"Authorization": "Bearer " + token})

    def wait_verdict(self, run):
        deadline = time.monotonic() + VERDICT_WAIT
        while True:
            status, reply = self.json("GET", "/api/v1/runs/%d" % run)
            assert status == 200, (status, reply)
            if reply["status"] != "pending":
                return reply
            assert time.monotonic() < deadline, "run %d is still pending:\n%s" % (
                run, "\n".join(self.lines))
            time.sleep(0.1)

    def board(self, ship, period="all"):
        status, reply = self.json("GET", "/api/v1/boards/%d?period=%s" % (ship, period))
        assert status == 200, (status, reply)
        return reply["entries"]


def wait_for_worker(server_pid, seen=None):
    """The pid of a verify-worker process of the server's (not in seen, which it joins), once it
    runs."""
    seen = set() if seen is None else seen
    deadline = time.monotonic() + 60
    while time.monotonic() < deadline:
        for pid in os.listdir("/proc"):
            if not pid.isdigit():
                continue
            try:
                with open("/proc/%s/stat" % pid) as f:
                    parent = int(f.read().rsplit(")", 1)[1].split()[1])
                with open("/proc/%s/cmdline" % pid, "rb") as f:
                    command = f.read().split(b"\0")
            except OSError:
                continue
            if parent == server_pid and command[1:2] == [b"verify-worker"] and int(pid) not in seen:
                seen.add(int(pid))
                return int(pid)
        time.sleep(0.005)
    raise AssertionError("no verify-worker started")


def sqlite_board(test, *options, program=None):
    """A board on its own SQLite file in a scratch folder; both go when the test ends."""
    scratch = Scratch()
    test.addCleanup(scratch.remove)
    server = Board("sqlite:" + os.path.join(scratch.path, "board.db"), scratch.path, *options,
                   program=program)
    test.addCleanup(server.stop)
    return scratch.path, server


class Postgres:
    """A PostgreSQL cluster of its own in folder, reached through a Unix socket there only."""

    def __init__(self, folder):
        self.folder = folder
        self.data = os.path.join(folder, "pgdata")
        self.socket = os.path.join(folder, "pgsocket")
        os.makedirs(self.socket)
        os.chmod(folder, 0o755)
        run_as = []
        if os.geteuid() == 0:  # initdb refuses root: the cluster belongs to nobody
            nobody = pwd.getpwnam("nobody")
            os.chown(self.socket, nobody.pw_uid, nobody.pw_gid)
            os.mkdir(self.data, 0o700)
            os.chown(self.data, nobody.pw_uid, nobody.pw_gid)
            run_as = ["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"]
        env = dict(scratch_env(folder), LC_ALL="C.UTF-8")
        subprocess.run(run_as + [os.path.join(PG_BIN, "initdb"), "-D", self.data, "-U", "board",
                                 "--auth=trust", "-E", "UTF8", "--no-sync"],
                       check=True, env=env, cwd=folder, stdout=subprocess.DEVNULL)
        self.run_as, self.env = run_as, env
        self.start()
        self.count = 0

    def start(self):
        """Starts the cluster (again, after stop) and waits until it answers."""
        self.process = subprocess.Popen(
            self.run_as + [os.path.join(PG_BIN, "postgres"), "-D", self.data, "-k", self.socket,
                           "-c", "listen_addresses=", "-c", "fsync=off", "-c", "max_connections=100"],
            env=self.env, cwd=self.folder, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            start_new_session=True)
        deadline = time.monotonic() + 120
        while subprocess.run([os.path.join(PG_BIN, "pg_isready"), "-q", "-h", self.socket,
                              "-U", "board", "-d", "postgres"]).returncode != 0:
            assert self.process.poll() is None, "postgres stopped"
            assert time.monotonic() < deadline, "postgres did not start"
            time.sleep(0.1)

    def new_database(self):
        """A fresh database on the cluster; its URL."""
        self.count += 1
        name = "board%d" % self.count
        subprocess.run([os.path.join(PG_BIN, "createdb"), "-h", self.socket, "-U", "board", name],
                       check=True)
        return "postgresql:///%s?host=%s&user=board" % (name, self.socket)

    def sql(self, url, statement):
        """What psql prints for statement on the database at url (unaligned, no headings)."""
        return subprocess.run(["psql", "-X", "-q", "-At", "-d", url, "-c", statement], check=True,
                              stdout=subprocess.PIPE, env=self.env).stdout.decode().strip()

    def stop(self):
        """A fast shutdown: clients (boards still connected) are cut off, not waited for."""
        try:
            os.killpg(self.process.pid, signal.SIGINT)
        except ProcessLookupError:
            pass
        try:
            self.process.wait(30)
        except subprocess.TimeoutExpired:
            os.killpg(self.process.pid, signal.SIGKILL)
            self.process.wait()


class OnPostgres:
    """For a test class whose cases each want a database of their own on one PostgreSQL cluster,
    started once for the class (put it first among the bases)."""

    @classmethod
    def setUpClass(cls):
        cls.pg_scratch = Scratch()
        cls.postgres = Postgres(cls.pg_scratch.sub("pg"))

    @classmethod
    def tearDownClass(cls):
        cls.postgres.stop()
        cls.pg_scratch.remove()

    def database(self):
        return self.postgres.new_database()


class Scratch:
    """A scratch folder (a tmp folder removed at the end) readable by the cluster's user."""

    def __init__(self):
        self.path = tempfile.mkdtemp(prefix="varnox-board-")
        os.chmod(self.path, 0o755)

    def sub(self, name):
        path = os.path.join(self.path, name)
        os.makedirs(path, exist_ok=True)
        return path

    def remove(self):
        shutil.rmtree(self.path, ignore_errors=True)
