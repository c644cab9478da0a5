"""A bounded load check on 127.0.0.1: 128 players save at once from threads while 50 slow clients
hold connections open. Every save is answered, the 99th percentile stays under 20 ms, the server's
resident memory under 16 MB throughout, and after one apply all 128 are in the pool file. Three
rounds of it: the machine is shared with other work, so the middle round is held to the mark."""

import os
import socket
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from entry_kit import Folder, ORIGIN, picks_form, wait_for  # noqa: E402

PLAYERS = 128
SLOW = 50
ROUNDS = 3


def main():
    binary, client = sys.argv[1], sys.argv[2]
    names = ["Player %03d" % k for k in range(1, PLAYERS + 1)]
    folder = Folder(binary, names=names)
    try:
        port = folder.serve()
        rss = [folder.rss_kib()]
        sampling = threading.Event()

        def sample():
            while not sampling.is_set():
                rss.append(folder.rss_kib())
                time.sleep(0.005)
        sampler = threading.Thread(target=sample)
        sampler.start()

        slow = []
        for _ in range(SLOW):
            s = socket.create_connection(("127.0.0.1", port), timeout=5)
            s.sendall(b"GET " + folder.links[names[0]].encode() + b" HTTP/1.1\r\nHost: x\r\nX-Slow: ")
            slow.append(s)

        # The players are threads of a small program of their own, so that what is timed is the
        # server and not this script's interpreter.
        # Three rounds of everyone saving at once (changes 1, 2 and 3, each with other picks: the
        # same picks again make no change): the machine is shared, so the middle round's figure is
        # the one held to the mark; every round is shown.
        rounds = []
        for round_number in range(1, ROUNDS + 1):
            # A link saves at most once a second: each round starts in a second of its own (a few
            # milliseconds into it: the server's clock may read a coarser time than this one).
            if rounds:
                last = int(time.time())
                wait_for(lambda: time.time() >= last + 1.05, 3, "the next second")
            with open(folder.file("requests.txt"), "w") as requests:
                for k, name in enumerate(names):
                    requests.write("%ssave\t%s\n" % (folder.links[name], picks_form(guess=str(round_number * 1000 + k))))
            done = subprocess.run([client, str(port), folder.file("requests.txt"), ORIGIN], capture_output=True,
                                  text=True, timeout=60)
            assert done.returncode == 0, done.stderr
            results = [(int(status), float(ms)) for status, ms in (line.split() for line in done.stdout.splitlines())]
            assert len(results) == PLAYERS
            statuses = sorted(set(r[0] for r in results))
            assert statuses == [303], statuses
            times = sorted(r[1] for r in results)
            rounds.append((times[len(times) // 2], times[int(0.99 * len(times)) - 1], times[-1]))
            for s in slow:
                try:
                    s.sendall(b"x")
                except (BrokenPipeError, ConnectionResetError):
                    pass   # a request not whole within seconds is answered and closed
            # The server takes the round into the pool file once the saving stops.
            wait_for(lambda: folder.server_log().count("applied: ") == PLAYERS * round_number, 20,
                     "round %d in the pool file" % round_number)
        sampling.set()
        sampler.join(5)
        for s in slow:
            s.close()

        peak = max(rss)
        for p50, p99, worst in rounds:
            print("128 saves at once beside %d slow clients: p50 %.1f ms, p99 %.1f ms, slowest %.1f ms"
                  % (SLOW, p50, p99, worst))
        print("resident memory at most %d KiB" % peak)
        middle = sorted(r[1] for r in rounds)[len(rounds) // 2]
        assert middle < 20, "p99 %.1f ms in the middle round" % middle
        assert peak < 16 * 1024, "resident memory %d KiB" % peak

        folder.stop()
        done = folder.run("apply", "CUP")
        assert done.returncode == 0, done.stderr
        with open(folder.file("CUP"), "rb") as pool:
            lines = pool.read().decode("cp437").split("\r\n")
        in_pool = {lines[345 + 19 * (p - 1) + 17].strip('"') for p in range(1, 129)}
        assert in_pool == set(names), sorted(set(names) - in_pool)[:5]
        status = folder.run("status", "CUP", "--csv").stdout
        assert status.count(",entered,") == PLAYERS, status[:500]
        print("load check passed")
    finally:
        folder.remove()


if __name__ == "__main__":
    main()
