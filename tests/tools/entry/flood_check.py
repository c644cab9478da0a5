"""One link saving as fast as a machine can send, pipelined, the same picks and changing ones, for a
while (a few seconds here; 60 when measured): the link's saves beyond one a second and the
address's requests beyond its rate are answered 429, the journal stays under a megabyte, the log
says each flood once, another player (from another address) saves beside it, and status, apply,
export and a restart all work at once afterwards. Usage: flood_check.py BINARY [SECONDS]."""

import os
import socket
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from entry_kit import Folder, ORIGIN, answers, picks_form, raw_exchange  # noqa: E402


def save_bytes(link, guess):
    body = picks_form(guess=guess).encode()
    return (b"POST " + link.encode() + b"save HTTP/1.1\r\nHost: 127.0.0.1\r\nOrigin: " + ORIGIN.encode() +
            b"\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: " + str(len(body)).encode() +
            b"\r\n\r\n" + body)


def main():
    binary = sys.argv[1]
    seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 5
    folder = Folder(binary)
    try:
        port = folder.serve()
        ann, bob = folder.links["Ann Smith"], folder.links["Bob Jones"]
        sent = answered = refused = at_the_door = 0
        bob_saves = []
        bob_second = 0
        ends = time.monotonic() + seconds
        k = 0
        while time.monotonic() < ends:
            # Thirty saves at once on one connection: half of them the same picks again.
            batch = b"".join(save_bytes(ann, str(1 + (k + j) % 2 * (k + j))) for j in range(30))
            k += 30
            got = answers(raw_exchange(port, batch, 10))
            sent += 30
            answered += sum(1 for code, _ in got if code == 303)
            refused += sum(1 for code, _ in got if code == 429)
            # Every request answered, or the whole connection refused at the door.
            assert len(got) == 30 or [code for code, _ in got] == [429], got[:3]
            at_the_door += len(got) == 1
            # Another player, once in each second (a few milliseconds into it: the server's clock
            # may read a coarser time than this one).
            if time.time() >= bob_second + 1.05:
                bob_second = int(time.time())
                started = time.monotonic()
                code = answers(raw_exchange(port, save_bytes(bob, str(k // 3000 % 999 + 1)), source="127.0.0.2"))[0][0]
                bob_saves.append((code, time.monotonic() - started))
        journal = os.path.getsize(folder.file("CUP.entries"))
        log = folder.server_log()
        floods = log.count("faster than one a second")
        print("%.0f s of one link's saves: %d sent (%.0f a second), %d answered 303, %d answered 429 (%d batches "
              "of 30 at the door); journal %d bytes, server log %d lines"
              % (seconds, sent, sent / seconds, answered, refused, at_the_door, journal, log.count("\n")))
        assert journal < 1024 * 1024, journal
        assert floods == 1, floods
        assert log.count("come faster than 200 a second") == 1, log
        assert all(code == 303 and took < 1 for code, took in bob_saves), bob_saves
        assert log.count("\n") < 4 * seconds + 50, log.count("\n")

        # Every command at once, also with the server running and after a restart.
        started = time.monotonic()
        status = folder.run("status", "CUP", "--csv")
        assert status.returncode == 0 and "Ann Smith," in status.stdout, status.stderr
        assert time.monotonic() - started < 2
        folder.stop()
        for command in (["apply", "CUP"], ["export", "CUP"], ["status", "CUP"]):
            started = time.monotonic()
            done = folder.run(*command)
            assert done.returncode == 0, (command, done.stderr)
            assert time.monotonic() - started < 2, command
        port = folder.serve()
        got = answers(raw_exchange(port, b"GET " + ann.encode() + b" HTTP/1.1\r\nHost: x\r\n\r\n"))
        assert got and got[0][0] == 200, got
        print("flood check passed")
    finally:
        folder.remove()


if __name__ == "__main__":
    main()
