#!/usr/bin/env python3
"""The bytes the real program sends to an 80x25 pseudo-terminal (TERM=xterm-256color): the first
picture of the main menu, and each update for one letter typed into the new pool's name prompt.

A step is complete when its text has arrived and the program is back in its key wait (blocked in
poll), so every byte of the update has been written; each wait has a time-out, none is a fixed
sleep. Prints the counts and the bytes of one key; fails when a key takes more than --key-limit
bytes or the first picture more than --first-limit.

Usage: terminal_bytes.py BINARY [--key-limit N] [--first-limit N]
"""

import argparse
import fcntl
import os
import re
import select
import signal
import struct
import sys
import tempfile
import termios
import time

TIMEOUT_SECONDS = 10
# The poll system calls (x86-64: poll, ppoll; arm64: ppoll) for when the kernel hides wchan.
POLL_CALLS = {"x86_64": {7, 271}, "aarch64": {73}}.get(os.uname().machine, set())
ESCAPE = re.compile(rb"\x1b(\[[0-?]*[ -/]*[@-~]|[()][0-~]|[@-_])")


class Program:
    def __init__(self, binary, workdir):
        self.output = bytearray()
        self.pid, self.master = os.forkpty()
        if self.pid == 0:
            try:
                fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
                os.chdir(workdir)
                env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "TERM": "xterm-256color",
                       "LANG": "C.UTF-8", "HOME": workdir}
                os.execve(binary, [binary], env)
            finally:
                os._exit(127)
        os.set_blocking(self.master, False)

    def read_available(self, seconds):
        ready, _, _ = select.select([self.master], [], [], seconds)
        if not ready:
            return
        try:
            while True:
                chunk = os.read(self.master, 65536)
                if not chunk:
                    break
                self.output += chunk
        except (BlockingIOError, OSError):
            pass

    def in_key_wait(self):
        try:
            with open(f"/proc/{self.pid}/stat") as stat:
                if stat.read().rsplit(")", 1)[1].split()[0] != "S":
                    return False
            with open(f"/proc/{self.pid}/wchan") as wchan:
                where = wchan.read()
            if where not in ("", "0"):
                return "poll" in where
            with open(f"/proc/{self.pid}/syscall") as syscall:
                return int(syscall.read().split()[0]) in POLL_CALLS
        except (OSError, ValueError, IndexError):
            return False

    def settle(self, arrived, what):
        """Reads until arrived() holds and the program waits for a key with nothing left unread."""
        deadline = time.monotonic() + TIMEOUT_SECONDS
        while time.monotonic() < deadline:
            self.read_available(0.02)
            if arrived() and self.in_key_wait():
                self.read_available(0)
                return
        fail(f"{what} never arrived; the program sent {bytes(self.output[-400:])!r}")

    def type(self, text):
        os.write(self.master, text)

    def end(self):
        try:
            os.kill(self.pid, signal.SIGTERM)
            os.waitpid(self.pid, 0)
        except OSError:
            pass
        os.close(self.master)


def printable(data):
    """The characters the bytes put on the screen, escape sequences left out."""
    return ESCAPE.sub(b"", bytes(data))


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("binary")
    parser.add_argument("--key-limit", type=int, default=0)
    parser.add_argument("--first-limit", type=int, default=0)
    arguments = parser.parse_args()

    with tempfile.TemporaryDirectory() as workdir:
        program = Program(os.path.realpath(arguments.binary), workdir)
        try:
            program.settle(lambda: b"X => Exit this program" in printable(program.output),
                           "the main menu")
            first = len(program.output)
            program.type(b"N")
            program.settle(lambda: b"WHAT IS THE NAME OF THIS POOL => ? "
                           in printable(program.output), "the pool name prompt")
            counts = []
            for letter in b"QWZ":
                start = len(program.output)
                program.type(bytes([letter]))
                program.settle(lambda: bytes([letter]) in printable(program.output[start:]),
                               f"the echo of {chr(letter)}")
                counts.append(len(program.output) - start)
                last = bytes(program.output[start:])
        finally:
            program.end()

    print(f"first picture: {first} bytes")
    print(f"bytes per typed letter: {counts}, the last: {last!r}")
    if arguments.first_limit and first > arguments.first_limit:
        fail(f"the first picture took {first} bytes, more than {arguments.first_limit}")
    if arguments.key_limit and max(counts) > arguments.key_limit:
        fail(f"a typed letter took {max(counts)} bytes, more than {arguments.key_limit}")


if __name__ == "__main__":
    main()
