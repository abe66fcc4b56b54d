#!/usr/bin/env python3
"""The packet server under hostile clients, with its memory measured.

Starts parcelo_server on 127.0.0.1 (a free port, an empty packet list in a scratch folder) and runs
four phases against it, each bounded in time:

  idle     300 connections that never send a byte, held open together
  slow     100 connections that send an envelope header one byte at a time
  claims   connections whose header announces huge payloads (up to the reader's limit and beyond)
           and then sends a part of it
  cycles   1000 connections opened and closed at once

After each phase it prints the server's resident memory (VmRSS) and its peak so far (VmHWM), and at
the end the peak against the goal. Exit status 0 when the peak stays within the goal, 1 when not,
2 when the server cannot be started.

usage: packet_server_hostile.py [BUILD_DIR] [--goal-mb N]   (BUILD_DIR default build/dev)
"""
import os
import select
import socket
import struct
import subprocess
import sys
import tempfile
import time

MAGIC = 0xDABAFBEF
HEADER = 28
MAX_PAYLOAD = 64 * 1024 * 1024  # the reader's default limit


def header(length, crc=0, kind=2):
    return struct.pack("<7I", MAGIC, 0, 0, kind, 0, length, crc)


def memory(pid):
    values = {}
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            key, _, rest = line.partition(":")
            if key in ("VmRSS", "VmHWM"):
                values[key] = int(rest.split()[0]) / 1024.0
    return values.get("VmRSS", 0.0), values.get("VmHWM", 0.0)


def connect(port):
    s = socket.create_connection(("127.0.0.1", port), timeout=5)
    s.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 0, 0))
    return s


def close_all(sockets):
    for s in sockets:
        try:
            s.close()
        except OSError:
            pass


def phase_idle(port):
    sockets = [connect(port) for _ in range(300)]
    time.sleep(2.0)
    close_all(sockets)


def phase_slow(port):
    sockets = [connect(port) for _ in range(100)]
    data = header(16)
    deadline = time.monotonic() + 5.0
    for i in range(HEADER - 1):  # never the whole header
        if time.monotonic() > deadline:
            break
        for s in sockets:
            try:
                s.send(data[i:i + 1])
            except OSError:
                pass
        time.sleep(0.1)
    close_all(sockets)


def phase_claims(port):
    # Each claim announces a payload and sends a part of it as fast as the server takes it.
    sizes = [MAX_PAYLOAD, MAX_PAYLOAD - 1, 48 << 20, 40 << 20, 33 << 20, 31 << 20, 16 << 20, 4 << 20, 1 << 20,
             256 << 10, 0xFFFFFFFF, MAX_PAYLOAD + 1]
    chunk = b"\xA5" * (256 << 10)
    sockets = []
    for round_ in range(10):
        for size in sizes:
            s = connect(port)
            s.setblocking(False)
            try:
                s.send(header(size))
            except OSError:
                pass
            sockets.append((s, min(size, 2 << 20)))
        # Feed every claim up to its part, for a bounded time.
        deadline = time.monotonic() + 2.0
        pending = list(sockets)
        while pending and time.monotonic() < deadline:
            _, writable, _ = select.select([], [s for s, _ in pending], [], 0.2)
            still = []
            for s, left in pending:
                if s in writable and left > 0:
                    try:
                        left -= s.send(chunk[:left])
                    except OSError:
                        left = 0
                if left > 0:
                    still.append((s, left))
            pending = still
        close_all(s for s, _ in sockets)
        sockets = []


def phase_cycles(port):
    for _ in range(1000):
        try:
            connect(port).close()
        except OSError:
            pass


def main():
    args = sys.argv[1:]
    goal = 64.0
    if "--goal-mb" in args:
        at = args.index("--goal-mb")
        goal = float(args[at + 1])
        del args[at:at + 2]
    build = args[0] if args else "build/dev"
    server_program = os.path.join(build, "servers/parcelo_server/parcelo_server")
    if not os.access(server_program, os.X_OK):
        print(f"error: {server_program} is missing (build the target parcelo_server)", file=sys.stderr)
        return 2
    with tempfile.TemporaryDirectory() as scratch:
        config = os.path.join(scratch, "parcelo.ini")
        with open(config, "w") as f:
            f.write("[header]\npacket_count=0\n")
        server = subprocess.Popen([server_program, "--config", config, "--port", "0"], stdout=subprocess.DEVNULL,
                                  stderr=subprocess.PIPE, text=True)
        try:
            port = 0
            deadline = time.monotonic() + 20
            while time.monotonic() < deadline:
                line = server.stderr.readline()
                if not line:
                    break
                if "listening on port " in line:
                    port = int(line.split("listening on port ")[1].split()[0])
                    break
            if not port:
                print("error: the server did not start", file=sys.stderr)
                return 2
            # The server's log is drained so that it never blocks on a full pipe.
            drain = subprocess.Popen(["cat"], stdin=server.stderr, stdout=subprocess.DEVNULL)
            rss, peak = memory(server.pid)
            print(f"start:  rss {rss:6.1f} MB, peak {peak:6.1f} MB")
            for name, phase in (("idle", phase_idle), ("slow", phase_slow), ("claims", phase_claims),
                                ("cycles", phase_cycles)):
                began = time.monotonic()
                phase(port)
                time.sleep(1.0)
                rss, peak = memory(server.pid)
                print(f"{name + ':':7} rss {rss:6.1f} MB, peak {peak:6.1f} MB ({time.monotonic() - began:.1f} s)")
            time.sleep(3.0)
            rss, peak = memory(server.pid)
            print(f"end:    rss {rss:6.1f} MB, peak {peak:6.1f} MB")
            met = peak <= goal
            print(f"peak {peak:.1f} MB, goal {goal:.0f} MB: {'met' if met else 'MISSED'}")
            return 0 if met else 1
        finally:
            server.terminate()
            try:
                server.wait(timeout=20)
            except subprocess.TimeoutExpired:
                server.kill()
                server.wait()


if __name__ == "__main__":
    sys.exit(main())
