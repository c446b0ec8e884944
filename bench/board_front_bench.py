#!/usr/bin/env python3
"""The board's HTTP front under the attacks that once took it down (not tests; figures on standard
output), against the varnox-board of this build or any other (--board PATH, e.g. an older build):

  range   GET /play/page.js (17 KB) with "Range: bytes=0-,0-,..." (2600 ranges, 8 KB): the
          answer's bytes; then four such requests whose answers are never read: the server's memory
          (a larger file multiplies what an older server builds by its size)
  slow    250 idle connections and 250 sending a header line a second, held open: the answer
          time of plain GETs of a board made meanwhile, one new connection each
  proxy   wrk -c64 and -c512 on a cached board read: straight, behind nginx (upstream keep-alive
          as docs/board.md has it, then a connection a request) and nginx serving the same bytes
          as a file, in interleaved rounds (--rounds 3 of --seconds 5); each line gives its median
          rate and ratio to the file, its worst p99 and slowest answer, and the requests failed or
          not answered within 1 s. --beside PATH adds another varnox-board straight (e.g. an
          older build) to each round.

Run after a default and a web build:
  /usr/bin/python3 bench/board_front_bench.py [range] [slow] [proxy] [--board PATH]
      [--beside PATH] [--rounds N] [--seconds N]
"""
import os
import re
import signal
import socket
import statistics
import subprocess
import sys
import threading
import time
import urllib.request

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "board"))
import board_lib  # noqa: E402

WEB = os.path.join(board_lib.ROOT, "build", "web")
RANGES = "bytes=" + ",".join(["0-"] * 2600)
ANSWER_WAIT = 60  # seconds: an answer slower than this is written as "> 30 s"


def memory(server):
    """(resident, peak resident) of the server in MiB."""
    fields = {}
    with open("/proc/%d/status" % server.process.pid) as f:
        for line in f:
            name, _, value = line.partition(":")
            fields[name] = value.strip()
    return tuple(int(fields[name].split()[0]) / 1024 for name in ("VmRSS", "VmHWM"))


def read_answer(conn):
    """The bytes of one answer: its head and as much body as its Content-Length says."""
    data = b""
    while b"\r\n\r\n" not in data:
        chunk = conn.recv(65536)
        if not chunk:
            return data
        data += chunk
    head, _, body = data.partition(b"\r\n\r\n")
    length = 0
    for line in head.split(b"\r\n")[1:]:
        name, _, value = line.partition(b":")
        if name.strip().lower() == b"content-length":
            length = int(value)
    while len(body) < length:
        chunk = conn.recv(1 << 20)
        if not chunk:
            break
        body += chunk
    return head + b"\r\n\r\n" + body


def range_attack(server):
    request = ("GET /play/page.js HTTP/1.1\r\nHost: x\r\nRange: %s\r\n\r\n" % RANGES).encode()
    print("range: request of %d bytes; the file is %d bytes" % (
        len(request), os.path.getsize(os.path.join(WEB, "page.js"))))
    print("  server before: %.0f MiB resident" % memory(server)[0], flush=True)
    with socket.create_connection(("127.0.0.1", server.port), ANSWER_WAIT) as conn:
        conn.sendall(request)
        answer = read_answer(conn)
    print("  one answer read: status %s, %d bytes; server %.0f MiB resident (peak %.0f)" % (
        answer.split(b" ", 2)[1].decode(), len(answer), *memory(server)))
    unread = []
    for _ in range(4):
        conn = socket.create_connection(("127.0.0.1", server.port), ANSWER_WAIT)
        conn.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
        conn.sendall(request)
        unread.append(conn)
    time.sleep(3)
    print("  four answers never read: server %.0f MiB resident (peak %.0f)" % memory(server))
    for conn in unread:
        conn.close()


def answer_time(port):
    started = time.monotonic()
    try:
        with socket.create_connection(("127.0.0.1", port), ANSWER_WAIT) as conn:
            conn.settimeout(ANSWER_WAIT)
            conn.sendall(b"GET /api/v1/boards/1 HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n")
            if not conn.recv(4096).startswith(b"HTTP/1.1 200"):
                return None
    except OSError:
        return None
    return time.monotonic() - started


def slow_attack(server):
    idle = [socket.create_connection(("127.0.0.1", server.port)) for _ in range(250)]
    slow = [socket.create_connection(("127.0.0.1", server.port)) for _ in range(250)]
    stop = threading.Event()

    def drip():
        for conn in slow:
            conn.sendall(b"GET / HTTP/1.1\r\n")
        line = 0
        while not stop.wait(1):
            line += 1
            for conn in slow:
                try:
                    conn.sendall(b"X-Slow-%d: 1\r\n" % line)
                except OSError:
                    pass

    dripping = threading.Thread(target=drip)
    dripping.start()
    time.sleep(2)
    times = []
    for _ in range(10):
        times.append(answer_time(server.port))
        print("  a GET: %s" % ("%.1f ms" % (times[-1] * 1000) if times[-1] is not None
                               else "no answer in %d s" % ANSWER_WAIT), flush=True)
        time.sleep(0.5)
    stop.set()
    dripping.join()
    for conn in idle + slow:
        conn.close()
    answered = [t for t in times if t is not None]
    print("slow: 250 idle and 250 slow connections held; 10 plain GETs: %d answered, "
          "median %s, slowest %s" % (
              len(answered),
              "%.1f ms" % (statistics.median(answered) * 1000) if answered else "-",
              "%.1f ms" % (max(answered) * 1000) if len(answered) == len(times) else "> %d s" % ANSWER_WAIT), flush=True)


NGINX_CONF = """worker_processes 4;
pid {dir}/nginx.pid;
error_log {dir}/error.log;
daemon off;
events {{ worker_connections 4096; }}
http {{
  access_log off;
  client_body_temp_path {dir}/tmp; proxy_temp_path {dir}/tmp; fastcgi_temp_path {dir}/tmp;
  uwsgi_temp_path {dir}/tmp; scgi_temp_path {dir}/tmp;
  types {{ application/json json; }}
  upstream kept {{ server 127.0.0.1:{board}; keepalive 256; }}
  server {{ listen 127.0.0.1:{static}; root {dir}/html; }}
  server {{
    listen 127.0.0.1:{kept};
    location / {{ proxy_pass http://kept; proxy_http_version 1.1; proxy_set_header Connection "";
                 proxy_set_header Host $host; proxy_set_header X-Real-IP $remote_addr; }}
  }}
  server {{
    listen 127.0.0.1:{fresh};
    location / {{ proxy_pass http://127.0.0.1:{board}; proxy_set_header Host $host;
                 proxy_set_header X-Real-IP $remote_addr; }}
  }}
}}
"""


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def wrk(url, connections, seconds):
    """(answers a second, p99 in ms, the slowest answer in ms, requests failed or not answered
    within 1 s)."""
    out = subprocess.run(["wrk", "-t4", "-c%d" % connections, "-d%ds" % seconds, "--timeout", "1s",
                          "--latency", url], stdout=subprocess.PIPE, text=True, check=True).stdout
    lines = [l.strip() for l in out.splitlines()]
    rate = float(next(l.split()[1] for l in lines if l.startswith("Requests/sec")))
    p99 = milliseconds(next(l.split()[1] for l in lines if l.startswith("99%")))
    slowest = milliseconds(next(l.split()[3] for l in lines if l.startswith("Latency")))
    errors = next((l for l in lines if l.startswith("Socket errors")), "")
    failed = sum(int(n) for n in re.findall(r"\d+", errors))
    failed += sum(int(l.split()[-1]) for l in lines if l.startswith("Non-2xx"))
    return rate, p99, slowest, failed


def milliseconds(text):
    """wrk's "812.00us", "1.19ms" or "2.01s" in milliseconds."""
    number, unit = re.fullmatch(r"([\d.]+)(us|ms|s)", text).groups()
    return float(number) * {"us": 0.001, "ms": 1, "s": 1000}[unit]


def proxy_attack(server, folder, beside=None, rounds=3, seconds=5):
    """Rounds of every target in turn, so that a loaded machine weighs on each alike; each line
    gives the median rate and ratio to the file over the rounds, and the worst p99 and answer."""
    path = "/api/v1/boards/1?period=all"
    os.makedirs(os.path.join(folder, "html", "api", "v1", "boards"))
    os.makedirs(os.path.join(folder, "tmp"))
    with urllib.request.urlopen(server.url + path) as reply, \
            open(os.path.join(folder, "html", "api", "v1", "boards", "1.json"), "wb") as f:
        f.write(reply.read())
    ports = {"static": free_port(), "kept": free_port(), "fresh": free_port()}
    conf = os.path.join(folder, "nginx.conf")
    with open(conf, "w") as f:
        f.write(NGINX_CONF.format(dir=folder, board=server.port, **ports))
    nginx = subprocess.Popen(["nginx", "-c", conf, "-p", folder], start_new_session=True,
                             stderr=subprocess.DEVNULL)
    try:
        time.sleep(1)
        targets = [("straight", server.url + path)]
        if beside:
            targets.append(("straight, --beside", beside.url + path))
        targets += [("nginx, upstream keepalive", "http://127.0.0.1:%d%s" % (ports["kept"], path)),
                    ("nginx, a connection a request",
                     "http://127.0.0.1:%d%s" % (ports["fresh"], path)),
                    ("nginx, the file", "http://127.0.0.1:%d/api/v1/boards/1.json" % ports["static"])]
        for connections in (64, 512):
            runs = {name: [] for name, _ in targets}
            ratios = {name: [] for name, _ in targets}
            for _ in range(rounds):
                results = [(name, wrk(url, connections, seconds)) for name, url in targets]
                static = results[-1][1][0]
                for name, result in results:
                    runs[name].append(result)
                    ratios[name].append(result[0] / static)
            for name, _ in targets:
                print("proxy -c%d: %-30s %8.0f answers/s (%.2fx the file), p99 %.2f ms, slowest "
                      "%.0f ms, %d failed or over 1 s" % (
                          connections, name, statistics.median(r[0] for r in runs[name]),
                          statistics.median(ratios[name]), max(r[1] for r in runs[name]),
                          max(r[2] for r in runs[name]), sum(r[3] for r in runs[name])), flush=True)
    finally:
        os.killpg(nginx.pid, signal.SIGTERM)
        nginx.wait()


def option(args, name, default):
    """The value after name in args (both removed), or default."""
    if name not in args:
        return default
    at = args.index(name)
    value = args[at + 1]
    del args[at:at + 2]
    return value


def main():
    args = sys.argv[1:]
    program = option(args, "--board", None)
    program = program and os.path.abspath(program)
    other = option(args, "--beside", None)
    other = other and os.path.abspath(other)
    rounds = int(option(args, "--rounds", "3"))
    seconds = int(option(args, "--seconds", "5"))
    which = args or ["range", "slow"]
    scratch = board_lib.Scratch()
    servers = []
    try:
        # Only the range attack needs the web build's files.
        web = ["--web", WEB] if "range" in which else []
        for name, binary in (("main", program), ("beside", other)):
            if name == "main" or binary:
                folder = scratch.sub(name)
                servers.append(board_lib.Board("sqlite:" + os.path.join(folder, "board.db"), folder,
                                               *web, "--workers", "1", program=binary))
        server = servers[0]
        print("board:", program or board_lib.BOARD)
        if other:
            print("beside it:", other)
        print("load average:", " ".join(open("/proc/loadavg").read().split()[:3]), flush=True)
        if "range" in which:
            range_attack(server)
        if "slow" in which:
            slow_attack(server)
        if "proxy" in which:
            proxy_attack(server, scratch.sub("nginx"), servers[1] if other else None, rounds,
                         seconds)
        print("load average:", " ".join(open("/proc/loadavg").read().split()[:3]))
    finally:
        for server in servers:
            server.stop()
        scratch.remove()


if __name__ == "__main__":
    main()
