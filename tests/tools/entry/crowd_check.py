"""A crowd at the door, on 127.0.0.1 and its loopback neighbours: 1,000 connections, half of them
sending a byte now and then and never finishing a request, half sending nothing, each one opened
again as soon as the server drops it, from 1,000 addresses and then all from one. Beside them a
player opens the link and saves, again and again: every save is answered, within a second.
Usage: crowd_check.py BINARY [SECONDS] (how long the crowd stays; the figures are printed)."""

import os
import resource
import socket
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from entry_kit import Folder, ORIGIN, picks_form  # noqa: E402

CROWD = 1000
LIMIT = 1.0


def crowd_address(k, one_address):
    return "127.0.0.9" if one_address else "127.0.%d.%d" % (1 + k // 250, 1 + k % 250)


class Crowd:
    def __init__(self, port, one_address):
        self.port, self.one_address = port, one_address
        self.sockets = [None] * CROWD
        self.opened = 0

    def keep_up(self, link):
        """Every member connected; the slow half sends one more byte."""
        for k in range(CROWD):
            s = self.sockets[k]
            if s is not None:
                try:
                    if k % 2 == 0:
                        s.send(b"x")
                    else:
                        s.recv(1, socket.MSG_PEEK | socket.MSG_DONTWAIT)   # a close shows as b""
                        s.close()
                        s = None
                except BlockingIOError:
                    pass   # idle and still open
                except OSError:
                    s.close()
                    s = None
            if s is None:
                try:
                    s = socket.socket()
                    s.setblocking(False)
                    s.bind((crowd_address(k, self.one_address), 0))
                    s.connect_ex(("127.0.0.1", self.port))
                    self.opened += 1
                except OSError:
                    s = None
                self.sockets[k] = s
                if s is not None and k % 2 == 0:
                    try:
                        s.send(b"GET " + link.encode() + b" HTTP/1.1\r\nHost: x\r\nX-Slow: ")
                    except OSError:
                        pass

    def close(self):
        for s in self.sockets:
            if s is not None:
                s.close()


def timed_save(port, link, guess):
    body = picks_form(guess=guess).encode()
    data = (b"POST " + link.encode() + b"save HTTP/1.1\r\nHost: 127.0.0.1\r\nOrigin: " + ORIGIN.encode() +
            b"\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: " + str(len(body)).encode() +
            b"\r\n\r\n" + body)
    started = time.monotonic()
    with socket.create_connection(("127.0.0.1", port), timeout=10) as s:
        s.sendall(data)
        answer = s.recv(100)
    return time.monotonic() - started, answer[:12]


def main():
    binary = sys.argv[1]
    seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 8
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    resource.setrlimit(resource.RLIMIT_NOFILE, (min(hard, 4096), hard))
    folder = Folder(binary)
    try:
        port = folder.serve()
        bob = folder.links["Bob Jones"]
        for one_address in (False, True):
            crowd = Crowd(port, one_address)
            times = []
            guess = 100 if one_address else 1
            ends = time.monotonic() + seconds
            while time.monotonic() < ends:
                crowd.keep_up(bob)
                took, status = timed_save(port, folder.links["Ann Smith"], str(guess))
                assert status == b"HTTP/1.1 303", status
                times.append(took)
                guess += 1
                # One save a second is what a link may make (a few milliseconds into the next
                # second: the server's clock may read a coarser time than this one).
                second = int(time.time())
                while time.time() < second + 1.05:
                    crowd.keep_up(bob)
                    time.sleep(0.05)
            crowd.close()
            times.sort()
            print("%s: %d saves beside %d slow and idle connections (%d opened): median %.0f ms, slowest %.0f ms"
                  % ("one address" if one_address else "1,000 addresses", len(times), CROWD, crowd.opened,
                     1000 * times[len(times) // 2], 1000 * times[-1]))
            assert times[-1] < LIMIT, "a save took %.2f s" % times[-1]
        print("crowd check passed")
    finally:
        folder.remove()


if __name__ == "__main__":
    main()
