"""What the checks of the real quintaro-entry binary share: a scratch folder with a pool, the
invitations, and a server on 127.0.0.1 with a free port, always stopped by its pid."""

import csv
import io
import os
import select
import socket
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from entry_pool import pool_bytes  # noqa: E402

BASE = "http://pool.test/"
ORIGIN = "http://pool.test"


class Folder:
    def __init__(self, binary, players=(), names=("Ann Smith", "Bob Jones", "Carol Diaz"), deadline="2099-03-19T12:00+01:00"):
        self.binary = binary
        self.path = tempfile.mkdtemp(prefix="entry-")
        with open(self.file("CUP"), "wb") as out:
            out.write(pool_bytes(players=players))
        with open(self.file("names.csv"), "w", encoding="utf-8") as out:
            out.write("Name,E-mail\n")
            for k, name in enumerate(names):
                out.write('"%s",p%d@example.org\n' % (name, k + 1))
        done = self.run("invite", "CUP", "names.csv", "--deadline", deadline, "--base-url", BASE)
        assert done.returncode == 0, done.stderr
        rows = list(csv.DictReader(io.StringIO(done.stdout)))
        self.links = {row["name"]: row["link"][len(BASE) - 1:] for row in rows}   # the paths
        self.server = None

    def file(self, name):
        return os.path.join(self.path, name)

    def run(self, *arguments, timeout=30):
        return subprocess.run([self.binary, *arguments], cwd=self.path, capture_output=True, text=True, timeout=timeout)

    def serve(self):
        self.log = open(self.file("server.log"), "w")
        self.server = subprocess.Popen([self.binary, "serve", "CUP", "--listen", "127.0.0.1:0"], cwd=self.path,
                                       stdout=subprocess.PIPE, stderr=self.log, text=True)
        ready, _, _ = select.select([self.server.stdout], [], [], 10)
        assert ready, "the server did not say where it listens"
        line = self.server.stdout.readline()
        assert line.startswith("listening on http://127.0.0.1:"), line
        self.port = int(line.rsplit(":", 1)[1].strip().rstrip("/"))
        return self.port

    def rss_kib(self):
        with open("/proc/%d/status" % self.server.pid) as status:
            for line in status:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
        return 0

    def stop(self):
        if self.server and self.server.poll() is None:
            os.kill(self.server.pid, signal.SIGTERM)
            try:
                self.server.wait(10)
            except subprocess.TimeoutExpired:
                os.kill(self.server.pid, signal.SIGKILL)
                self.server.wait(10)
        if self.server:
            self.server.stdout.close()
            self.log.close()
        self.server = None

    def server_log(self):
        with open(self.file("server.log")) as log:
            return log.read()

    def remove(self):
        self.stop()
        shutil.rmtree(self.path, ignore_errors=True)


def raw_exchange(port, data, seconds=5, source="127.0.0.1"):
    """Sends the bytes as they stand and reads until the server closes (or the time is up)."""
    with socket.create_connection(("127.0.0.1", port), timeout=seconds, source_address=(source, 0)) as s:
        s.sendall(data)
        answer = b""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            try:
                piece = s.recv(65536)
            except (ConnectionResetError, socket.timeout):
                break
            if not piece:
                break
            answer += piece
        return answer


def answers(raw):
    """The status codes of the answers in the bytes, one after another, and their header blocks."""
    found = []
    at = 0
    while raw.startswith(b"HTTP/1.1 ", at):
        end = raw.find(b"\r\n\r\n", at)
        if end < 0:
            break
        block = raw[at:end].decode("latin-1")
        found.append((int(block[9:12]), block))
        length = 0
        for line in block.split("\r\n")[1:]:
            name, _, value = line.partition(":")
            if name.lower() == "content-length":
                length = int(value)
        at = end + 4 + length
    return found


def wait_for(condition, seconds=10, what="a state"):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if condition():
            return
        time.sleep(0.02)
    raise AssertionError("timed out waiting for " + what)


GOOD_PICKS = ["LIONS", "BEARS", "HAWKS", "SHARKS", "TIGERS", "LIONS", "EAGLES", "HAWKS", "TIGERS", "BEARS", "LIONS"]


def picks_form(picks=GOOD_PICKS, guess="40"):
    from urllib.parse import urlencode
    fields = [("pick_%d" % (g + 1), pick) for g, pick in enumerate(picks) if pick]
    if guess:
        fields.append(("guess", guess))
    return urlencode(fields)
